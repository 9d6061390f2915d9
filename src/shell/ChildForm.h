#pragma once
// The base of every screen shown inside the main window. The main window
// creates the screen, puts it in a child window, calls Form_Load() and shows
// it; tests construct the screen and call Form_Load() themselves.
#include <QWidget>

class ChildForm : public QWidget {
    Q_OBJECT
public:
    explicit ChildForm(QWidget* parent = nullptr);
    // Runs once, after the screen is in its child window.
    virtual void Form_Load() {}
    // Runs each time the screen's child window becomes the active one.
    virtual void Form_Activate() {}
    // Closes the screen and its child window.
    void Unload();
    // A fixed-size screen: its child window has no minimise and maximise
    // buttons and cannot be resized.
    virtual bool FixedSize() const { return false; }
    // False for a screen without a control box: its child window's title
    // bar has no system menu and no close button.
    virtual bool ControlBox() const { return true; }
};

// Opens the screen of a menu entry in the main window, or brings it to the
// front when it is open; nothing while there is no main window. A screen
// opens another through this, without the main window's header.
void OpenScreenOfMenu(const QString& menuName);
