#pragma once
// Finding another program's top-level window by its title through libxdo and
// bringing it to the front: the one way the window activator and the window
// driver share. Include it only where libxdo is used, after the Qt headers
// (it brings in the X11 headers and their macros).
#include <QString>

extern "C" {
#include <xdo.h>
}

namespace XdoWindows {

// The title of window w; empty when it has none.
QString titleOf(xdo_t* x, Window w);

// The window titled exactly title, or else (unless exactOnly) the first one
// whose title begins with it; 0 when there is none or title is empty.
Window findByTitle(xdo_t* x, const QString& title, bool exactOnly);

// Brings window w to the front with the focus; without a window manager by
// raising it and giving it the focus directly.
bool activate(xdo_t* x, Window w);

// Binds each character of text that the keyboard map lacks to a spare
// keycode, all of them before any is typed, and leaves them bound for the
// texts after it (the spare keycodes bound longest ago are taken again once
// none is left). libxdo binds such a character for the moment of its key
// only: a program that reads the map when it gets to the key (Qt, Wine)
// finds the binding undone and loses the character. A connection opened
// afterwards types text with every character in its map.
void bindMissing(xdo_t* x, const QString& text);

// The top-level window that is active: the window manager's, or without
// one the window that holds the focus; 0 when there is none.
Window active(xdo_t* x);

} // namespace XdoWindows
