#pragma once
// Shows a screen and loads it, as the main window does when the screen's menu
// entry opens it.
template <class Screen>
Screen& ShowLoaded(Screen& screen)
{
    screen.show();
    screen.Form_Load();
    return screen;
}
