// Qt's headers first: the X11 headers that XdoWindows.h brings in define
// macros (Status, Bool) that Qt's own must not see.
#include <QList>
#include <QRegularExpression>
#include <cstdlib>

#include "platform/XdoWindows.h"

#include <X11/Xatom.h>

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

namespace {

// A window manager that keeps the active window (libxdo asks it only after
// checking, and tells the terminal at every step when there is none).
bool keepsActiveWindow(xdo_t* x)
{
    Display* d = x->xdpy;
    const Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
    const Atom wanted = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(d, DefaultRootWindow(d), supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == wanted;
    }
    if (data)
        XFree(data);
    return found;
}

} // namespace

namespace {

// The keycodes bound by bindMissing, the one used longest ago first.
QList<KeyCode>& boundHere()
{
    static QList<KeyCode> codes;
    return codes;
}

KeySym keysymOf(char32_t c) { return c < 0x100 ? KeySym(c) : KeySym(0x01000000 | c); }

} // namespace

void bindMissing(xdo_t* x, const QString& text)
{
    Display* d = x->xdpy;
    int low = 0, high = 0, per = 0;
    XDisplayKeycodes(d, &low, &high);
    KeySym* map = XGetKeyboardMapping(d, KeyCode(low), high - low + 1, &per);
    if (!map)
        return;
    auto holding = [&](KeySym s) {
        for (int code = low; code <= high; ++code)
            for (int level = 0; level < per; ++level)
                if (map[(code - low) * per + level] == s)
                    return code;
        return 0;
    };
    QList<KeyCode>& bound = boundHere();
    QList<KeySym> missing;
    // ASCII is on every keyboard map.
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80)
            continue;
        const int code = holding(keysymOf(c));
        if (code && bound.removeAll(KeyCode(code)) > 0)
            bound << KeyCode(code); // used now
        else if (!code && !missing.contains(keysymOf(c)))
            missing << keysymOf(c);
    }
    for (KeySym s : missing) {
        int code = 0;
        for (int c = high; c >= low && !code; --c) {
            bool empty = !bound.contains(KeyCode(c));
            for (int level = 0; level < per; ++level)
                empty = empty && map[(c - low) * per + level] == NoSymbol;
            code = empty ? c : 0;
        }
        if (!code && bound.size() > missing.size())
            code = bound.takeFirst();
        if (!code)
            break;
        bound.removeAll(KeyCode(code));
        bound << KeyCode(code);
        XChangeKeyboardMapping(d, code, 1, &s, 1);
    }
    XFree(map);
    XSync(d, False);
}

bool activate(xdo_t* x, Window w)
{
    if (keepsActiveWindow(x) && xdo_activate_window(x, w) == XDO_SUCCESS)
        return true;
    xdo_raise_window(x, w);
    return xdo_focus_window(x, w) == XDO_SUCCESS;
}

Window active(xdo_t* x)
{
    Window w = 0;
    if (keepsActiveWindow(x) && xdo_get_active_window(x, &w) == XDO_SUCCESS && w)
        return w;
    w = 0;
    return xdo_get_focused_window_sane(x, &w) == XDO_SUCCESS ? w : 0;
}

} // namespace XdoWindows
