#pragma once
// Bringing another program's window to the front by its title.
#include <QString>

class WindowActivator {
public:
    virtual ~WindowActivator() = default;
    // Activates a window titled exactly title, or else one whose title
    // begins with it. False when there is none.
    virtual bool activateByTitle(const QString& title) = 0;

    // The activator the program uses (the X11 one unless a test installed
    // another; not owned).
    static WindowActivator& current();
    static void install(WindowActivator* activator);
};

// The X11 implementation through libxdo.
class XdoWindowActivator final : public WindowActivator {
public:
    bool activateByTitle(const QString& title) override;
};
