/*
 * Stands in for the outside tax program behind WindowDriver: a Qt window with the program's fields
 * and next invoice numbers, driven through the same calls a window driver gets. windowExists
 * records a title, startProgram opens the window under it, and typeText and sendKeys fill fields
 * and start new or negative invoices. F9 prints according to the chosen Answer and advances the
 * invoice number in its box. The mouse calls only append to the log list, and Ctrl+C copies the
 * last printed number into the driver's own clipboard string.
 */
#include "tools/SimulatedTaxProgram.h"

#include <QComboBox>
#include <QFormLayout>
#include <QTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include "shell/MDIForm1.h"

class SimulatedTaxWindow : public QWidget {
public:
    explicit SimulatedTaxWindow(const QString& title)
    {
        setWindowTitle(title);
        auto* layout = new QVBoxLayout(this);
        // The fields scroll, so the window fits a screen lower than itself.
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* fieldsPane = new QWidget(scroll);
        auto* form = new QFormLayout(fieldsPane);
        // Sixteen fields in all: index 0 user name, 1 password, 2 payer, then item, price,
        // quantity and amount for three lines, and a remark last.
        QStringList names{QStringLiteral("用户名"), QStringLiteral("密码"), QStringLiteral("付款人")};
        for (int n = 1; n <= 3; ++n)
            for (const QString& f : {QStringLiteral("项目"), QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额")})
                names << f + QString::number(n);
        names << QStringLiteral("备注");
        for (const QString& n : names) {
            auto* e = new QLineEdit(fieldsPane);
            form->addRow(n, e);
            fields << e;
        }
        fields[1]->setEchoMode(QLineEdit::Password);
        number = new QLineEdit(QStringLiteral("00012345"), fieldsPane);
        form->addRow(QStringLiteral("下一张发票号码"), number);
        negative = new QLineEdit(QStringLiteral("00050001"), fieldsPane);
        form->addRow(QStringLiteral("下一张负数发票号码"), negative);
        answer = new QComboBox(fieldsPane);
        // The combo's index is taken as the Answer value in both directions, so its items must
        // stay in the Answer enum's order.
        answer->addItems({QStringLiteral("按时打印"), QStringLiteral("迟到（复制号码之后才打印）"), QStringLiteral("一次打印两张"),
                          QStringLiteral("不打印")});
        form->addRow(QStringLiteral("打印方式"), answer);
        scroll->setWidget(fieldsPane);
        // The fields take three parts of the height and the log one.
        layout->addWidget(scroll, 3);
        log = new QListWidget(this);
        layout->addWidget(log, 1);
        resize(560, 860);
    }
    QList<QLineEdit*> fields;
    QLineEdit* number;
    QLineEdit* negative;
    QComboBox* answer;
    QListWidget* log;
    int field = 0;
    bool red = false;
    // Holds only the last number printed; the list all keeps every print, with red ones prefixed.
    QString printed; // since the last new invoice
    QStringList all;
};

namespace {

// At the right edge of the screen, below the main window's menu bar, so that
// it covers none of the menus (a new window would open at the screen's corner).
void PlaceBesideMenus(QWidget* w)
{
    MDIForm1* main = MDIForm1::instance();
    // With no main window the primary screen is used; with no screen at all the window keeps Qt's
    // own placement.
    QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    int top = room.top();
    if (main && main->isVisible())
        top = qMax(top, main->menuBar()->mapToGlobal(QPoint(0, main->menuBar()->height())).y());
    // The frame around the window is the window manager's: leave room for it.
    const int frame = w->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // Height left below the menus, less a frame above and below: a screen of 1080 rows with the
    // menu bar ending at 60 and frames of 30 leaves 1080 - 60 - 60 = 960, so a window of 860 keeps
    // its size.
    const int roomBelow = room.bottom() + 1 - top - 2 * frame;
    if (w->height() > roomBelow)
        w->resize(w->width(), qMax(w->minimumSizeHint().height(), roomBelow));
    // On a screen 1920 wide a window of 560 goes to x 1920 - 560 - 30 = 1330, but never left of
    // the screen's left edge.
    w->move(qMax(room.left(), room.right() + 1 - w->width() - frame), top + frame);
}

} // namespace

class SimulatedTaxDriver::Impl {
public:
    QPointer<SimulatedTaxWindow> window;
    Answer answer = Answer::InTime;
};

SimulatedTaxDriver::SimulatedTaxDriver() : d_(std::make_unique<Impl>())
{
    // Index 0 is the default already and -1 means the name is not listed, so only a later listed
    // name changes the answer.
    const int asked = AnswerNames.indexOf(qEnvironmentVariable("TOLVANE_SIMULATED_TAX_ANSWER"));
    if (asked > 0)
        d_->answer = Answer(asked);
}

void SimulatedTaxDriver::setAnswer(Answer answer)
{
    d_->answer = answer;
    // Setting the combo fires its index signal, which stores the same answer again through the
    // connection made in startProgram.
    if (d_->window)
        d_->window->answer->setCurrentIndex(int(answer));
}

SimulatedTaxDriver::Answer SimulatedTaxDriver::answer() const { return d_->answer; }

QStringList SimulatedTaxDriver::printed() const { return d_->window ? d_->window->all : QStringList(); }
SimulatedTaxDriver::~SimulatedTaxDriver()
{
    // A window closed by the user deleted itself and left the QPointer null, so delete then does
    // nothing.
    delete d_->window;
}

QWidget* SimulatedTaxDriver::window() const { return d_->window; }

void SimulatedTaxDriver::note(const QString& op)
{
    if (d_->window) {
        d_->window->log->addItem(op);
        d_->window->log->scrollToBottom();
    }
}

bool SimulatedTaxDriver::windowExists(const QString& title)
{
    // The title is kept for the next startProgram, which opens its window under it, so
    // windowExists is asked before the program is started.
    title_ = title;
    return d_->window && d_->window->windowTitle() == title;
}

bool SimulatedTaxDriver::safeExecutable(const QString&) { return true; }

bool SimulatedTaxDriver::startProgram(const QString& path)
{
    // Starting again replaces any open window; it closes and deletes itself on close through
    // WA_DeleteOnClose.
    delete d_->window;
    d_->window = new SimulatedTaxWindow(title_);
    d_->window->setAttribute(Qt::WA_DeleteOnClose);
    d_->window->answer->setCurrentIndex(int(d_->answer));
    // The window is the context, so the connection ends with it; the index is bounded to the four
    // answers.
    QObject::connect(d_->window->answer, &QComboBox::currentIndexChanged, d_->window,
                     [this](int i) { d_->answer = Answer(qBound(0, i, 3)); });
    PlaceBesideMenus(d_->window);
    d_->window->show();
    note(QStringLiteral("启动 ") + path);
    return true;
}

bool SimulatedTaxDriver::activate(const QString& title)
{
    // The title is not compared; any open window is raised.
    if (!d_->window)
        return false;
    d_->window->raise();
    note(QStringLiteral("激活"));
    return true;
}

// The modal dialog keeps the real focus; the simulated program takes the
// steps all the same as long as its window is open.
bool SimulatedTaxDriver::isActive(const QString& title) { return d_->window && d_->window->windowTitle() == title; }

bool SimulatedTaxDriver::cursorTo(int x, int y)
{
    note(QStringLiteral("鼠标移到 %1,%2").arg(x).arg(y));
    return true;
}
bool SimulatedTaxDriver::moveBy(int dx, int dy)
{
    note(QStringLiteral("鼠标移动 %1,%2").arg(dx).arg(dy));
    return true;
}
bool SimulatedTaxDriver::leftDown() { note(QStringLiteral("左键按下")); return true; }
bool SimulatedTaxDriver::leftUp() { note(QStringLiteral("左键放开")); return true; }
bool SimulatedTaxDriver::click() { note(QStringLiteral("单击")); return true; }

bool SimulatedTaxDriver::typeText(const QString& text, bool secret)
{
    SimulatedTaxWindow* w = d_->window;
    if (!w)
        return false;
    // Text goes to the field under the Tab count; an index with no field yields null and the text
    // is only logged.
    QLineEdit* e = w->fields.value(w->field);
    if (e)
        e->insert(text);
    note(QStringLiteral("输入 ") + (secret ? QStringLiteral("<password>") : text));
    return true;
}

bool SimulatedTaxDriver::sendKeys(const QString& notation)
{
    SimulatedTaxWindow* w = d_->window;
    QList<KeyNotation::Stroke> strokes;
    // Notation that does not parse is refused before anything is logged or done.
    if (!w || !KeyNotation::parse(notation, &strokes))
        return false;
    note(QStringLiteral("按键 ") + notation);
    for (const KeyNotation::Stroke& s : strokes) {
        const QString key = s.keysym.isEmpty() ? QString(s.character).toLower() : s.keysym;
        // Ctrl+N and Ctrl+R start an invoice: every field from the payer on is cleared while user
        // name and password stay, typing goes to the payer again, and Ctrl+R marks it as a
        // negative one.
        if (s.ctrl && (key == QLatin1String("n") || key == QLatin1String("r"))) {
            for (QLineEdit* e : w->fields.mid(2))
                e->clear();
            w->field = 2;
            w->red = key == QLatin1String("r");
            w->printed.clear();
            if (w->red)
                note(QStringLiteral("红字发票"));
        } else if (s.ctrl && key == QLatin1String("c")) {
            // Copies the number printed since the last new invoice, empty if none, into the
            // driver's own clipboard string.
            clipboard_ = w->printed;
        } else if (key == QLatin1String("F9")) {
            switch (d_->answer) {
            case Answer::InTime: print(); break;
            case Answer::Twice: print(); print(); break;
            // The window is the timer's context, so a late print is dropped if the window is gone
            // by then.
            case Answer::Late: QTimer::singleShot(LateMs, w, [this] { print(); }); break;
            case Answer::Never: note(QStringLiteral("未打印")); break;
            }
        } else if (key == QLatin1String("Tab")) {
            // Enter confirms the field it is typed in; Tab moves on.
            w->field = qMin(w->field + 1, int(w->fields.size()) - 1);
        }
    }
    return true;
}

void SimulatedTaxDriver::print()
{
    SimulatedTaxWindow* w = d_->window;
    if (!w)
        return;
    // A negative invoice takes its number from the negative box and advances that box; an ordinary
    // one uses the other.
    QLineEdit* box = w->red ? w->negative : w->number;
    const QString printed = box->text();
    w->printed = printed;
    w->all << (w->red ? QStringLiteral("红") : QString()) + printed;
    note((w->red ? QStringLiteral("已打印负数发票 ") : QStringLiteral("已打印发票 ")) + printed);
    bool ok = false;
    const qint64 next = printed.toLongLong(&ok);
    if (ok)
        box->setText(QStringLiteral("%1").arg(next + 1, printed.size(), 10, QLatin1Char('0')));
}

bool SimulatedTaxDriver::clearClipboard()
{
    clipboard_.clear();
    return true;
}

QString SimulatedTaxDriver::clipboardText() { return clipboard_; }

void InstallSimulatedTaxProgramIfAsked()
{
    if (qEnvironmentVariable("TOLVANE_SIMULATED_TAX") != QLatin1String("1"))
        return;
    // Lives as long as the program: its window must not outlive the application object.
    static SimulatedTaxDriver* driver = new SimulatedTaxDriver;
    // Only when the environment variable is exactly "1"; otherwise the installed driver is left as
    // it is.
    WindowDriver::install(driver);
}
