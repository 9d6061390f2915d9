#include "platform/WindowActivator.h"

#include <QRegularExpression>

extern "C" {
#include <xdo.h>
}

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
    const QByteArray pattern = ("^" + QRegularExpression::escape(title)).toUtf8();
    xdo_search_t search{};
    search.winname = pattern.constData();
    search.searchmask = SEARCH_NAME;
    search.require = xdo_search_t::SEARCH_ANY;
    search.max_depth = -1;
    Window* found = nullptr;
    unsigned int count = 0;
    bool ok = false;
    if (xdo_search_windows(xdo, &search, &found, &count) == XDO_SUCCESS && count > 0) {
        // Prefer the window whose title is exactly the one asked for.
        Window chosen = found[0];
        for (unsigned int i = 0; i < count; ++i) {
            unsigned char* name = nullptr;
            int len = 0, type = 0;
            if (xdo_get_window_name(xdo, found[i], &name, &len, &type) == XDO_SUCCESS && name) {
                const bool exact = QString::fromUtf8(reinterpret_cast<const char*>(name), len) == title;
                XFree(name);
                if (exact) {
                    chosen = found[i];
                    break;
                }
            }
        }
        ok = xdo_activate_window(xdo, chosen) == XDO_SUCCESS;
    }
    if (found)
        free(found);
    xdo_free(xdo);
    return ok;
}
