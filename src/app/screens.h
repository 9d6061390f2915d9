#pragma once
// Wires every built screen into the main window's menus.
void RegisterScreens();
