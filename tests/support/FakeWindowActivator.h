#pragma once
// Records the windows the program asked to activate, instead of the X11 one.
#include <QStringList>

#include "platform/WindowActivator.h"

class FakeWindowActivator final : public WindowActivator {
public:
    FakeWindowActivator() { WindowActivator::install(this); }
    ~FakeWindowActivator() override { WindowActivator::install(nullptr); }
    bool activateByTitle(const QString& title) override
    {
        activated << title;
        return true;
    }
    QStringList activated;
};
