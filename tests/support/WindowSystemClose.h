#pragma once
// The close of a top-level window as the window system asks for it (the ✕ of
// its title bar): queued among Qt's window-system events and handled by the
// next turn of the event loop, as a close from the desktop is, so that a
// window a modal dialog blocks is treated as Qt treats it there.
class QWidget;

void CloseFromWindowSystem(QWidget* window);
