#pragma once
// The main window with every screen registered, at the size of a large
// desktop, shown. The caller owns it.
#include "app/screens.h"
#include "shell/MDIForm1.h"

inline MDIForm1* ShowMainWindow()
{
    RegisterScreens();
    auto* main = new MDIForm1;
    main->resize(1600, 1000);
    main->show();
    return main;
}
