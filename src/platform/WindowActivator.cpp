#include "platform/WindowActivator.h"

#include "platform/XdoWindows.h"

namespace {
XdoWindowActivator g_xdo;
WindowActivator* g_current = &g_xdo;
} // namespace

WindowActivator& WindowActivator::current() { return *g_current; }
void WindowActivator::install(WindowActivator* a) { g_current = a ? a : &g_xdo; }

bool XdoWindowActivator::activateByTitle(const QString& title)
{
    xdo_t* xdo = xdo_new(nullptr);
    if (!xdo)
        return false;
    const Window w = XdoWindows::findByTitle(xdo, title, false);
    const bool ok = w && XdoWindows::activate(xdo, w);
    xdo_free(xdo);
    return ok;
}
