#include "platform/WindowDriver.h"

#include "platform/ExchangeWait.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/XdoWindows.h"

namespace KeyNotation {

namespace {
const QHash<QString, QString>& namedKeys()
{
    static const QHash<QString, QString> keys{
        {QStringLiteral("ENTER"), QStringLiteral("Return")},   {QStringLiteral("TAB"), QStringLiteral("Tab")},
        {QStringLiteral("ESC"), QStringLiteral("Escape")},     {QStringLiteral("ESCAPE"), QStringLiteral("Escape")},
        {QStringLiteral("BACKSPACE"), QStringLiteral("BackSpace")}, {QStringLiteral("BS"), QStringLiteral("BackSpace")},
        {QStringLiteral("BKSP"), QStringLiteral("BackSpace")}, {QStringLiteral("DELETE"), QStringLiteral("Delete")},
        {QStringLiteral("DEL"), QStringLiteral("Delete")},     {QStringLiteral("INSERT"), QStringLiteral("Insert")},
        {QStringLiteral("INS"), QStringLiteral("Insert")},     {QStringLiteral("HOME"), QStringLiteral("Home")},
        {QStringLiteral("END"), QStringLiteral("End")},        {QStringLiteral("UP"), QStringLiteral("Up")},
        {QStringLiteral("DOWN"), QStringLiteral("Down")},      {QStringLiteral("LEFT"), QStringLiteral("Left")},
        {QStringLiteral("RIGHT"), QStringLiteral("Right")},    {QStringLiteral("PGUP"), QStringLiteral("Prior")},
        {QStringLiteral("PGDN"), QStringLiteral("Next")},      {QStringLiteral("F1"), QStringLiteral("F1")},
        {QStringLiteral("F2"), QStringLiteral("F2")},          {QStringLiteral("F3"), QStringLiteral("F3")},
        {QStringLiteral("F4"), QStringLiteral("F4")},          {QStringLiteral("F5"), QStringLiteral("F5")},
        {QStringLiteral("F6"), QStringLiteral("F6")},          {QStringLiteral("F7"), QStringLiteral("F7")},
        {QStringLiteral("F8"), QStringLiteral("F8")},          {QStringLiteral("F9"), QStringLiteral("F9")},
        {QStringLiteral("F10"), QStringLiteral("F10")},        {QStringLiteral("F11"), QStringLiteral("F11")},
        {QStringLiteral("F12"), QStringLiteral("F12")},
    };
    return keys;
}

const QString kSpecial = QStringLiteral("+^%~(){}[]");
} // namespace

QString Stroke::xdoSequence() const
{
    QString seq;
    if (ctrl)
        seq += QStringLiteral("ctrl+");
    if (alt)
        seq += QStringLiteral("alt+");
    if (shift)
        seq += QStringLiteral("shift+");
    if (!keysym.isEmpty())
        return seq + keysym;
    if (character.isLetterOrNumber() && character.unicode() < 128)
        return seq + ((ctrl || alt) ? character.toLower() : character);
    // Any other character by its Unicode keysym name ("U002B").
    return seq + QStringLiteral("U%1").arg(character.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

// The key in braces at i ("{ENTER}", "{a 3}", "{}}"): its stroke, how often
// it is pressed, and where the closing brace stands; false when the braces
// hold no key.
bool bracedKey(const QString& notation, int i, Stroke* key, int* repeat, int* close)
{
    // "{}}" quotes a closing brace.
    *close = int(notation.indexOf(QLatin1Char('}'), i + 2));
    if (*close < 0)
        return false;
    QString inner = notation.mid(i + 1, *close - i - 1);
    *repeat = 1;
    const int blank = int(inner.lastIndexOf(QLatin1Char(' ')));
    if (blank > 0) {
        bool ok = false;
        *repeat = inner.mid(blank + 1).toInt(&ok);
        if (!ok || *repeat < 0 || *repeat > 255)
            return false;
        inner = inner.left(blank);
    }
    if (inner.size() == 1)
        key->character = inner[0];
    else if (namedKeys().contains(inner.toUpper()))
        key->keysym = namedKeys().value(inner.toUpper());
    else
        return false;
    return true;
}

bool parse(const QString& notation, QList<Stroke>* out)
{
    QList<Stroke> strokes;
    bool shift = false, ctrl = false, alt = false; // pending for the next key or group
    bool gShift = false, gCtrl = false, gAlt = false; // held by the open group
    bool inGroup = false;
    auto push = [&](Stroke s) {
        s.shift = shift || gShift;
        s.ctrl = ctrl || gCtrl;
        s.alt = alt || gAlt;
        strokes << s;
        shift = ctrl = alt = false;
    };
    for (int i = 0; i < notation.size(); ++i) {
        const QChar c = notation[i];
        if (c == QLatin1Char('+')) { shift = true; continue; }
        if (c == QLatin1Char('^')) { ctrl = true; continue; }
        if (c == QLatin1Char('%')) { alt = true; continue; }
        if (c == QLatin1Char('(')) {
            if (inGroup)
                return false;
            inGroup = true;
            gShift = shift; gCtrl = ctrl; gAlt = alt;
            shift = ctrl = alt = false;
            continue;
        }
        if (c == QLatin1Char(')')) {
            if (!inGroup)
                return false;
            inGroup = false;
            gShift = gCtrl = gAlt = false;
            continue;
        }
        if (c == QLatin1Char('~')) {
            Stroke s;
            s.keysym = QStringLiteral("Return");
            push(s);
            continue;
        }
        if (c == QLatin1Char('{')) {
            Stroke s;
            int repeat = 0, close = 0;
            if (!bracedKey(notation, i, &s, &repeat, &close))
                return false;
            const bool sh = shift, ct = ctrl, al = alt;
            for (int r = 0; r < repeat; ++r) {
                shift = sh; ctrl = ct; alt = al;
                push(s);
            }
            shift = ctrl = alt = false;
            i = close;
            continue;
        }
        if (c == QLatin1Char('}') || c == QLatin1Char('[') || c == QLatin1Char(']'))
            return false;
        Stroke s;
        s.character = c;
        push(s);
    }
    if (inGroup)
        return false;
    *out = strokes;
    return true;
}

QString quote(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (kSpecial.contains(c))
            out += QLatin1Char('{') + c + QLatin1Char('}');
        else
            out += c;
    }
    return out;
}

} // namespace KeyNotation

namespace {

bool hasX11Display()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && !qgetenv("DISPLAY").isEmpty();
}

// The X11 driver through libxdo. Each call opens its own connection, so a
// display that goes away is a failing step, never a crash.
class XdoWindowDriver final : public WindowDriver {
public:
    bool available() const override { return hasX11Display(); }

    bool windowExists(const QString& title) override { return find(title, true) != 0; }

    bool safeExecutable(const QString& path) override
    {
        if (path.isEmpty() || !QFileInfo(path).isAbsolute())
            return false;
        struct stat st{};
        const QByteArray native = QFile::encodeName(path);
        if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        if (st.st_mode & (S_IWGRP | S_IWOTH))
            return false;
        return ::access(native.constData(), X_OK) == 0;
    }

    bool startProgram(const QString& path) override
    {
        if (!safeExecutable(path))
            return false;
        return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
    }

    bool activate(const QString& title) override
    {
        const Window w = find(title, false);
        return w && withXdo([&](xdo_t* x) { return XdoWindows::activate(x, w); });
    }

    bool isActive(const QString& title) override
    {
        return withXdo([&](xdo_t* x) {
            const Window w = XdoWindows::active(x);
            return w && XdoWindows::titleOf(x, w) == title;
        });
    }

    bool cursorTo(int px, int py) override
    {
        return withXdo([&](xdo_t* x) { return xdo_move_mouse(x, px, py, 0) == XDO_SUCCESS; });
    }
    bool moveBy(int dx, int dy) override
    {
        return withXdo([&](xdo_t* x) { return xdo_move_mouse_relative(x, dx, dy) == XDO_SUCCESS; });
    }
    bool leftDown() override
    {
        return withXdo([&](xdo_t* x) { return xdo_mouse_down(x, CURRENTWINDOW, 1) == XDO_SUCCESS; });
    }
    bool leftUp() override
    {
        return withXdo([&](xdo_t* x) { return xdo_mouse_up(x, CURRENTWINDOW, 1) == XDO_SUCCESS; });
    }
    bool click() override
    {
        return withXdo([&](xdo_t* x) { return xdo_click_window(x, CURRENTWINDOW, 1) == XDO_SUCCESS; });
    }

    bool typeText(const QString& text, bool) override
    {
        const QByteArray utf8 = text.toUtf8();
        bindMissing(text);
        return withXdo([&](xdo_t* x) { return xdo_enter_text_window(x, CURRENTWINDOW, utf8.constData(), 12000) == XDO_SUCCESS; });
    }

    bool sendKeys(const QString& notation) override
    {
        QList<KeyNotation::Stroke> strokes;
        if (!KeyNotation::parse(notation, &strokes))
            return false;
        QString plain;
        for (const KeyNotation::Stroke& s : strokes)
            plain += s.character;
        bindMissing(plain);
        return withXdo([&](xdo_t* x) {
            for (const KeyNotation::Stroke& s : strokes) {
                const bool plain = !s.shift && !s.ctrl && !s.alt && s.keysym.isEmpty();
                const QByteArray bytes = plain ? QString(s.character).toUtf8() : s.xdoSequence().toUtf8();
                const int rc = plain ? xdo_enter_text_window(x, CURRENTWINDOW, bytes.constData(), 12000)
                                     : xdo_send_keysequence_window(x, CURRENTWINDOW, bytes.constData(), 12000);
                if (rc != XDO_SUCCESS)
                    return false;
            }
            return true;
        });
    }

    bool clearClipboard() override
    {
        if (!QGuiApplication::clipboard())
            return false;
        QGuiApplication::clipboard()->clear();
        return true;
    }
    QString clipboardText() override
    {
        return QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
    }

private:
    // On a connection of its own, so that the one typing afterwards reads
    // the keyboard map with them.
    void bindMissing(const QString& text)
    {
        withXdo([&](xdo_t* x) {
            XdoWindows::bindMissing(x, text);
            return true;
        });
    }

    template <typename F>
    bool withXdo(F f)
    {
        if (!available())
            return false;
        xdo_t* x = xdo_new(nullptr);
        if (!x)
            return false;
        const bool ok = f(x);
        xdo_free(x);
        return ok;
    }

    // The window titled exactly title, or else (unless exactOnly) one
    // beginning with it.
    Window find(const QString& title, bool exactOnly)
    {
        if (title.isEmpty() || !available())
            return 0;
        xdo_t* x = xdo_new(nullptr);
        if (!x)
            return 0;
        const Window w = XdoWindows::findByTitle(x, title, exactOnly);
        xdo_free(x);
        return w;
    }
};

XdoWindowDriver g_xdoDriver;
WindowDriver* g_driver = &g_xdoDriver;

} // namespace

bool WindowDriver::waitTicks(int ticks, const QObject* owner)
{
    for (int i = 0; i < ticks; ++i)
        if (!Exchange::pause(250, owner))
            return false;
    return true;
}

WindowDriver& WindowDriver::current() { return *g_driver; }
void WindowDriver::install(WindowDriver* d) { g_driver = d ? d : &g_xdoDriver; }

QString WindowDriver::unavailableMessage()
{
    return QStringLiteral("本机没有X11图形显示（如Wayland或无显示环境），无法驱动税控发票打印软件");
}
