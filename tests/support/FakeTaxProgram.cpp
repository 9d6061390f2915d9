/*
 * Stands in for a tax program's invoice window: login, invoice and red-letter fields, the next
 * normal and negative numbers, a choice of how to print, and a log of what arrived. An
 * application-wide event filter takes the key presses aimed at this window and maps them: Ctrl+N
 * or Ctrl+R start a normal or red-letter invoice, F9 prints as the chosen answer says, Ctrl+C
 * copies the number just printed, Tab moves within the current field group, and Enter in 密码 logs
 * in. Printing remembers the number, advances it at the same width and logs the filled fields.
 * Every log line also goes to onLog; typed characters gather into one line that is handed on only
 * when the next note ends it.
 */
#include "support/FakeTaxProgram.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The band at the top of the screen that the window leaves free: the title
// and menu bar of the main window beside it.
constexpr int MenuBand = 80;

// Non-empty fields only, as name=text joined by a full-width semicolon: 付款人 "王" and 项目1 "停车费" give
// "付款人=王；项目1=停车费".
QString FilledFields(const QList<QLineEdit*>& fields)
{
    QStringList filled;
    for (const QLineEdit* e : fields)
        if (!e->text().isEmpty())
            filled << e->objectName() + QLatin1Char('=') + e->text();
    return filled.join(QStringLiteral("；"));
}

} // namespace

FakeTaxWindow::FakeTaxWindow()
{
    setWindowTitle(Title);
    auto* layout = new QVBoxLayout(this);
    // The fields scroll, so the window fits a screen lower than itself.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* pane = new QWidget(scroll);
    auto* form = new QFormLayout(pane);
    // Each field is named by its label, which is the name FilledFields reports, and joins the
    // group whose order Tab follows.
    auto field = [&](const QString& name, QList<QLineEdit*>& fields) {
        auto* e = new QLineEdit(pane);
        e->setObjectName(name);
        form->addRow(name, e);
        fields << e;
        return e;
    };
    field(QStringLiteral("用户名"), login_);
    field(QStringLiteral("密码"), login_)->setEchoMode(QLineEdit::Password);
    field(QStringLiteral("付款人"), invoice_);
    // Three item lines, 项目1 to 金额3: twelve fields between 付款人 and 备注.
    for (int n = 1; n <= 3; ++n)
        for (const QString& f : {QStringLiteral("项目"), QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("金额")})
            field(f + QString::number(n), invoice_);
    field(QStringLiteral("备注"), invoice_);
    field(QStringLiteral("原发票代码"), redLetter_);
    field(QStringLiteral("原发票号码"), redLetter_);
    // The number boxes belong to no group, so neither Tab nor newInvoice reaches them.
    number_ = new QLineEdit(QStringLiteral("00012345"), pane);
    form->addRow(QStringLiteral("下一张发票号码"), number_);
    negative_ = new QLineEdit(QStringLiteral("00050001"), pane);
    form->addRow(QStringLiteral("下一张负数发票号码"), negative_);
    answer_ = new QComboBox(pane);
    answer_->addItems({QStringLiteral("按时打印"), QStringLiteral("迟到（复制号码之后才打印）"), QStringLiteral("一次打印两张"),
                       QStringLiteral("不打印")});
    form->addRow(QStringLiteral("打印方式"), answer_);
    // Only the operator's mouse changes these: the keys the steps send stay
    // in the fields.
    for (QWidget* w : {static_cast<QWidget*>(number_), static_cast<QWidget*>(negative_)})
        w->setFocusPolicy(Qt::ClickFocus);
    answer_->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(pane);
    layout->addWidget(scroll, 3);
    layout->addWidget(new QLabel(QStringLiteral("收到的按键和打印的发票："), this));
    log_ = new QListWidget(this);
    log_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(log_, 1);
    resize(520, 860);
    login_.first()->setFocus();
    // App-wide because a key reaches the focus widget before this window; the destructor removes
    // the filter.
    qApp->installEventFilter(this);
}

FakeTaxWindow::~FakeTaxWindow() { qApp->removeEventFilter(this); }

void FakeTaxWindow::setAnswer(Answer answer) { answer_->setCurrentIndex(int(answer)); }

void FakeTaxWindow::placeAtTheRight()
{
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect room = s->availableGeometry();
    // The frame around the window is the window manager's: leave room for it.
    const int frame = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int top = room.top() + MenuBand;
    const int roomBelow = room.bottom() + 1 - top - 2 * frame;
    // Shrunk no lower than its minimum size hint, so on a very low screen the window can still
    // reach past the bottom.
    if (height() > roomBelow)
        resize(width(), qMax(minimumSizeHint().height(), roomBelow));
    move(qMax(room.left(), room.right() + 1 - width() - frame), top + frame);
}

bool FakeTaxWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // A key goes to the window and then to its focus widget: taken once, there.
    QWidget* focus = QApplication::focusWidget();
    // Keys for other windows, the main program's included, pass untouched.
    if (watched != (focus ? focus : this) || (focus && focus->window() != this))
        return false;
    const auto* k = static_cast<const QKeyEvent*>(event);
    return key(k->key(), k->modifiers(), k->text());
}

bool FakeTaxWindow::key(int key, Qt::KeyboardModifiers mods, const QString& text)
{
    // A modifier pressed alone is neither logged nor taken.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
        return false;
    const bool ctrl = mods & Qt::ControlModifier;
    const QString name = QStringLiteral("按键 ") + QKeySequence(QKeyCombination(mods & ~Qt::KeypadModifier, Qt::Key(key))).toString();
    if (ctrl && (key == Qt::Key_N || key == Qt::Key_R)) {
        note(name);
        newInvoice(key == Qt::Key_R);
    } else if (ctrl && key == Qt::Key_C) {
        note(name);
        copy();
    } else if (key == Qt::Key_F9) {
        note(name);
        printAsAsked();
    } else if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        note(name);
        tab();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter confirms the field it is typed in; in 密码 it logs in.
        note(name);
        if (QApplication::focusWidget() == login_.last()) {
            note(QStringLiteral("已登录 ") + login_.first()->text());
            invoice_.first()->setFocus();
        }
    } else if (!ctrl && !(mods & Qt::AltModifier) && !text.isEmpty() && text.at(0).isPrint()) {
        // Printable text without Ctrl or Alt is logged as typing and passed on, so the field
        // inserts it.
        typed(text);
        return false; // the field takes it
    } else {
        // Any other key is logged and then left to the widget.
        note(name);
        return false;
    }
    return true;
}

void FakeTaxWindow::newInvoice(bool red)
{
    // Both groups are cleared and the last printed number forgotten, so a Ctrl+C right after a new
    // invoice copies nothing.
    for (const QList<QLineEdit*>* f : {&invoice_, &redLetter_})
        for (QLineEdit* e : *f)
            e->clear();
    red_ = red;
    printed_.clear();
    (red ? redLetter_ : invoice_).first()->setFocus();
    note(red ? QStringLiteral("新的红字发票") : QStringLiteral("新的发票"));
}

void FakeTaxWindow::tab()
{
    auto* focus = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // Tab moves to the next field of the group holding focus and stops at its last field, with no
    // wrap: Tab in 备注 stays in 备注; focus outside every group goes to the first field of the
    // current kind.
    for (const QList<QLineEdit*>* f : {&login_, &invoice_, &redLetter_}) {
        const int at = int(f->indexOf(focus));
        if (at >= 0) {
            f->value(qMin(at + 1, int(f->size()) - 1))->setFocus();
            return;
        }
    }
    (red_ ? redLetter_ : invoice_).first()->setFocus();
}

void FakeTaxWindow::copy()
{
    if (printed_.isEmpty()) {
        note(QStringLiteral("没有刚打印的发票，未复制"));
        return;
    }
    QApplication::clipboard()->setText(printed_);
    note(QStringLiteral("已复制发票号码 ") + printed_);
}

void FakeTaxWindow::printAsAsked()
{
    switch (Answer(answer_->currentIndex())) {
    case Answer::InTime: print(); break;
    // Twice takes two numbers, 00012345 then 00012346, and printed_ ends on the second.
    case Answer::Twice: print(); print(); break;
    case Answer::Late:
        note(QStringLiteral("稍后打印"));
        // The late print runs on the event loop and reads red_ when it fires; a Ctrl+C before then
        // copies the earlier printed_, empty after a new invoice.
        QTimer::singleShot(lateMs, this, [this] { print(); });
        break;
    case Answer::Never: note(QStringLiteral("未打印")); break;
    }
}

void FakeTaxWindow::print()
{
    // Red invoices draw from the negative numbers, normal ones from number_.
    QLineEdit* box = red_ ? negative_ : number_;
    const QString number = box->text();
    printed_ = number;
    note((red_ ? PrintedRedPrefix : PrintedPrefix) + number + QStringLiteral("：") +
         FilledFields((red_ ? redLetter_ : invoice_)));
    bool ok = false;
    // The next number keeps the width with leading zeros, 00012345 to 00012346, and 00099999
    // becomes 00100000; text that is not a number stays as it is.
    const qint64 next = number.toLongLong(&ok);
    if (ok)
        box->setText(QStringLiteral("%1").arg(next + 1, number.size(), 10, QLatin1Char('0')));
}

void FakeTaxWindow::typed(const QString& text)
{
    // The first character of a run opens a row; later ones rewrite it.
    if (typing_.isEmpty())
        log_->addItem(QString());
    // What goes into 密码 is not shown.
    typing_ += QApplication::focusWidget() == login_.last() ? QString(text.size(), QLatin1Char('*')) : text;
    log_->item(log_->count() - 1)->setText(QStringLiteral("输入 ") + typing_);
    log_->scrollToBottom();
}

void FakeTaxWindow::endTyping()
{
    if (typing_.isEmpty())
        return;
    const QString line = QStringLiteral("输入 ") + typing_;
    typing_.clear();
    // onLog gets the whole typed run once, when it ends, not each character.
    if (onLog)
        onLog(line);
}

void FakeTaxWindow::note(const QString& line)
{
    // The typed run is handed on first, so onLog sees lines in the order they happened.
    endTyping();
    log_->addItem(line);
    log_->scrollToBottom();
    if (onLog)
        onLog(line);
}
