#pragma once
// Driving another program's window with the mouse and the keyboard (the
// tax-control invoicing program): find it by title, start it, move and
// click the mouse, type, send key notation, clear and read the clipboard.
// The X11 implementation uses libxdo; where there is no X11 display
// (Wayland, offscreen) available() is false and unavailableMessage() says so.
#include <QList>
#include <QString>

class QObject;

class WindowDriver {
public:
    virtual ~WindowDriver() = default;

    virtual bool available() const = 0;

    // A top-level window titled exactly title exists.
    virtual bool windowExists(const QString& title) = 0;
    // path names an existing regular executable file that only its owner may
    // change (not writable by group or others), given as an absolute path.
    virtual bool safeExecutable(const QString& path) = 0;
    // Starts the program (no shell, no arguments), minimized where the
    // desktop allows it. False when it could not be started.
    virtual bool startProgram(const QString& path) = 0;
    // Brings the window titled title (exactly, else beginning with it) to the front.
    virtual bool activate(const QString& title) = 0;
    // The window that has the focus is titled exactly title.
    virtual bool isActive(const QString& title) = 0;

    virtual bool cursorTo(int x, int y) = 0;
    virtual bool moveBy(int dx, int dy) = 0;
    virtual bool leftDown() = 0;
    virtual bool leftUp() = 0;
    // One click where the cursor is.
    virtual bool click() = 0;

    // Types text as it stands: no character has a key meaning. A secret is
    // never written to any log.
    virtual bool typeText(const QString& text, bool secret = false) = 0;
    // Sends keys in the key notation ("+" Shift, "^" Ctrl, "%" Alt, "~" Enter,
    // parentheses group, braces name a key or quote a character).
    virtual bool sendKeys(const QString& notation) = 0;

    // Waits ticks of 250 ms through the shared pause (the windows keep
    // painting); false when the wait was abandoned (owner gone, quitting).
    virtual bool waitTicks(int ticks, const QObject* owner);

    virtual bool clearClipboard() = 0;
    virtual QString clipboardText() = 0;

    // The driver the program uses (the X11 one unless a test installed
    // another; not owned).
    static WindowDriver& current();
    static void install(WindowDriver* driver);

    static QString unavailableMessage();
};

namespace KeyNotation {

// One key press: a named key (its X keysym name, "Return") or one
// character, with the modifiers held.
struct Stroke {
    bool shift = false, ctrl = false, alt = false;
    QString keysym; // a named key; empty for a character
    QChar character;
    // "ctrl+shift+Return" style, for the X11 key sequence.
    QString xdoSequence() const;
    bool operator==(const Stroke&) const = default;
};
// Parses the notation into key presses; false on a malformed text (an
// unclosed brace or parenthesis, an unknown key name).
bool parse(const QString& notation, QList<Stroke>* out);
// text quoted so that the notation reads it back as plain characters.
QString quote(const QString& text);

} // namespace KeyNotation
