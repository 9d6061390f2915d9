/*
 * Lets a line edit's key presses be vetted as single key codes. OnKeyPress gives the box a
 * KeyPressFilter that turns each press into a code, passes it by reference to the handler, and
 * then acts on what comes back: the same code lets the press through, 0 drops it, and any other
 * code is replayed as a new press. NumericKeyFilter and DigitsOnlyKeyFilter decide from such
 * codes.
 */
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/MsgBox.h"
#include "platform/ScreenRoutines.h"

namespace {

// The codes handlers see: Backspace, Enter and Ctrl+C/V/X as their control-character values, minus
// and point as their ASCII characters.
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kMinus = 45;
constexpr int kPoint = 46;
constexpr int kCtrlC = 3;
constexpr int kCtrlV = 22;
constexpr int kCtrlX = 24;

bool isDigit(int keyAscii) { return keyAscii >= '0' && keyAscii <= '9'; }

// The key code a key press types, or 0 when it types no character (Tab,
// arrows, function keys, other Ctrl combinations).
int keyAsciiOf(const QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Ctrl held together with Alt falls through to whatever text the press types.
    const bool ctrl = mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier);
    if (ctrl) {
        switch (e->key()) {
        case Qt::Key_C: return kCtrlC;
        case Qt::Key_V: return kCtrlV;
        case Qt::Key_X: return kCtrlX;
        default: return 0;
        }
    }
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kEnter;
    case Qt::Key_Backspace: return kBackspace;
    default: break;
    }
    const QString text = e->text();
    if (text.isEmpty())
        return 0;
    // Only the first UTF-16 unit counts: control characters and DEL give 0, so the widget handles
    // them unfiltered.
    const char16_t c = text.front().unicode();
    return c >= 32 && c != 127 ? c : 0;
}

// A key press that types keyAscii, for a handler that replaced the key.
QKeyEvent keyEventFor(int keyAscii)
{
    switch (keyAscii) {
    case kBackspace: return QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    case kEnter: return QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    case kCtrlC: return QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    case kCtrlV: return QKeyEvent(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    case kCtrlX: return QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier);
    // For example, a handler turning 'a' (97) into 'A' (65) replays Key_unknown carrying the text
    // "A".
    default: return QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(char16_t(keyAscii))));
    }
}

class KeyPressFilter final : public QObject {
public:
    KeyPressFilter(QLineEdit* box, std::function<void(int&)> handler) : QObject(box), handler_(std::move(handler)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // replaying_ keeps the replacement sent below from going through the handler a second
        // time.
        if (replaying_ || event->type() != QEvent::KeyPress)
            return false;
        const int typed = keyAsciiOf(static_cast<QKeyEvent*>(event));
        if (typed == 0)
            return false;
        int keyAscii = typed;
        handler_(keyAscii);
        if (keyAscii == typed)
            return false;
        if (keyAscii != 0) {
            QKeyEvent replacement = keyEventFor(keyAscii);
            replaying_ = true;
            // sendEvent delivers at once, so replaying_ is set only for the replacement's
            // delivery.
            QCoreApplication::sendEvent(watched, &replacement);
            replaying_ = false;
        }
        return true;
    }

private:
    std::function<void(int&)> handler_;
    bool replaying_ = false;
};

} // namespace

int NumericKeyFilter(int keyAscii, const QLineEdit* box)
{
    if (isDigit(keyAscii) || keyAscii == kBackspace || keyAscii == kEnter || keyAscii == kMinus)
        return keyAscii;
    if (keyAscii == kPoint)
        return box->text().contains(QLatin1Char('.')) ? 0 : keyAscii;
    return 0;
}

int DigitsOnlyKeyFilter(int keyAscii, const QLineEdit*)
{
    if (isDigit(keyAscii) || keyAscii == kBackspace || keyAscii == kEnter)
        return keyAscii;
    // Every refused key, Ctrl+C/V/X included, shows this message before it is dropped.
    MsgBox::show(QStringLiteral("只能输入数字"));
    return 0;
}

void OnKeyPress(QLineEdit* box, std::function<void(int& keyAscii)> handler)
{
    // Each call adds one more filter, and Qt runs the most recently installed filter first.
    box->installEventFilter(new KeyPressFilter(box, std::move(handler)));
}
