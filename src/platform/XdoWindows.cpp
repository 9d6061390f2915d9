// Qt's headers first: the X11 headers that XdoWindows.h brings in define
// macros (Status, Bool) that Qt's own must not see.
#include <QRegularExpression>
#include <cstdlib>

#include "platform/XdoWindows.h"

namespace XdoWindows {

QString titleOf(xdo_t* x, Window w)
{
    unsigned char* name = nullptr;
    int len = 0, type = 0;
    QString out;
    if (xdo_get_window_name(x, w, &name, &len, &type) == XDO_SUCCESS && name) {
        out = QString::fromUtf8(reinterpret_cast<const char*>(name), len);
        XFree(name);
    }
    return out;
}

Window findByTitle(xdo_t* x, const QString& title, bool exactOnly)
{
    if (title.isEmpty())
        return 0;
    const QByteArray pattern = ("^" + QRegularExpression::escape(title) + (exactOnly ? "$" : "")).toUtf8();
    xdo_search_t search{};
    search.winname = pattern.constData();
    search.searchmask = SEARCH_NAME;
    search.require = xdo_search_t::SEARCH_ANY;
    search.max_depth = -1;
    Window* found = nullptr;
    unsigned int count = 0;
    Window chosen = 0;
    if (xdo_search_windows(x, &search, &found, &count) == XDO_SUCCESS) {
        for (unsigned int i = 0; i < count && !chosen; ++i)
            if (titleOf(x, found[i]) == title)
                chosen = found[i];
        if (!chosen && !exactOnly && count > 0)
            chosen = found[0];
    }
    if (found)
        free(found);
    return chosen;
}

bool activate(xdo_t* x, Window w)
{
    if (xdo_activate_window(x, w) == XDO_SUCCESS)
        return true;
    xdo_raise_window(x, w);
    return xdo_focus_window(x, w) == XDO_SUCCESS;
}

} // namespace XdoWindows
