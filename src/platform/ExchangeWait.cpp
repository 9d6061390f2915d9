#include "platform/ExchangeWait.h"
#include "platform/DrivenRun.h"

#include <QApplication>
#include <QDialog>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <optional>
#include <utility>
#include <qpa/qwindowsysteminterface_p.h>

#include "platform/MsgBox.h"
#include "platform/WaitCursor.h"

namespace Exchange {

namespace {

Notice* g_outermost = nullptr;

// The window an owner belongs to: itself or its nearest widget ancestor's
// window, else the window the operator works in.
QWidget* windowOf(const QObject* owner)
{
    for (const QObject* o = owner; o; o = o->parent())
        if (o->isWidgetType())
            return const_cast<QWidget*>(static_cast<const QWidget*>(o))->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

struct Notice::Shown {
    QString what;
    QDeadlineTimer deadline;
    QPointer<QWidget> window;
    QPointer<QFrame> panel;
    QLabel* label = nullptr;
    QTimer tick;
    WaitCursor hourglass;

    QString text() const
    {
        const qint64 ms = qMax<qint64>(deadline.remainingTime(), 0);
        return what + QStringLiteral("，还剩 %1 秒").arg((ms + 999) / 1000);
    }
    void show()
    {
        if (!window)
            return;
        if (!panel) {
            panel = new QFrame(window);
            panel->setObjectName(QStringLiteral("ExchangeNotice"));
            panel->setFrameStyle(QFrame::Box | QFrame::Plain);
            panel->setAutoFillBackground(true);
            panel->setBackgroundRole(QPalette::ToolTipBase);
            auto* layout = new QHBoxLayout(panel);
            layout->setContentsMargins(10, 4, 10, 4);
            label = new QLabel(panel);
            label->setObjectName(QStringLiteral("ExchangeNoticeText"));
            label->setForegroundRole(QPalette::ToolTipText);
            layout->addWidget(label);
        }
        label->setText(text());
        // Room for the text at its longest (the seconds only grow shorter).
        const QSize want = panel->sizeHint().boundedTo(QSize(window->width() - 8, window->height()));
        panel->setGeometry((window->width() - want.width()) / 2, window->height() - want.height() - 4, want.width(),
                           want.height());
        panel->show();
        panel->raise();
    }
};

Notice::Notice(const QObject* owner, const QString& what, int deadlineMs)
{
    if (g_outermost)
        return;
    g_outermost = this;
    shown_ = std::make_unique<Shown>();
    shown_->what = what;
    shown_->deadline = QDeadlineTimer(qMax(deadlineMs, 0));
    shown_->window = windowOf(owner);
    QObject::connect(&shown_->tick, &QTimer::timeout, [s = shown_.get()] { s->show(); });
    shown_->tick.start(200);
    shown_->show();
}

Notice::~Notice()
{
    if (!shown_)
        return;
    delete shown_->panel;
    g_outermost = nullptr;
}

void Notice::restartDeadline(int ms)
{
    if (shown_) {
        shown_->deadline = QDeadlineTimer(qMax(ms, 0));
        shown_->show();
    }
}

QString Notice::text() const { return shown_ ? shown_->text() : QString(); }

Wait::Wait(const QObject* owner, const QString& what) : owner_(owner), what_(what)
{
    if (owner)
        ownerConnection_ = QObject::connect(owner, &QObject::destroyed, [this] {
            ownerGone_ = true;
            owner_ = nullptr;
            finish(End::Abandoned);
        });
}

Wait::~Wait() { QObject::disconnect(ownerConnection_); }

End Wait::wait(int deadlineMs)
{
    if (ownerGone_)
        return End::Abandoned;
    if (answeredEarly_) {
        answeredEarly_ = false;
        return End::Answered;
    }
    std::unique_ptr<Notice> notice;
    if (!what_.isEmpty())
        notice = std::make_unique<Notice>(owner_, what_, deadlineMs);
    notice_ = notice.get();
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [this] { finish(End::DeadlinePassed); });
    loop_ = &loop;
    deadline_ = &deadline;
    ended_ = false;
    deadline.start(qMax(deadlineMs, 0));
    // A loop left without finish() was left from outside: the program is
    // quitting. So is one that returns at once because it already was.
    loop.exec();
    loop_ = nullptr;
    deadline_ = nullptr;
    notice_ = nullptr;
    const End end = ended_ ? end_ : End::Abandoned;
    ended_ = false;
    return end;
}

void Wait::finish(End end)
{
    if (!loop_ || ended_)
        return;
    ended_ = true;
    end_ = end;
    loop_->quit();
}

void Wait::answer()
{
    if (loop_)
        finish(End::Answered);
    else
        answeredEarly_ = true;
}

void Wait::restartDeadline(int ms)
{
    if (deadline_ && !ended_) {
        deadline_->start(qMax(ms, 0));
        if (notice_)
            notice_->restartDeadline(ms);
    }
}

namespace {
QList<InFlight*> g_inFlight;
QList<DrivenRun*> g_driven;
// The runs ended with a close refused during them, not yet told: the title
// of the window that ran each, and what it drove.
QList<QPair<QString, QString>> g_refusedDriving;

bool within(const QObject* o, const QObject* window)
{
    for (; o; o = o->parent())
        if (o == window)
            return true;
    return false;
}
} // namespace

DrivenRun::DrivenRun(const QWidget* runner, const QString& what) : runner_(runner), what_(what)
{
    if (runner)
        g_driven << this;
}

DrivenRun::~DrivenRun()
{
    g_driven.removeOne(this);
    if (closeRefused_ && runner_) {
        const QPair<QString, QString> told(runner_->windowTitle(), what_);
        if (!g_refusedDriving.contains(told))
            g_refusedDriving << told;
    }
}

QString DrivenRefusedText(const QString& title, const QString& what)
{
    return QStringLiteral("[%1]操作%2期间不能关闭窗口或退出，刚才的关闭未执行；操作已结束，需要时请再关闭").arg(title, what);
}

bool refusedWhileDriving()
{
    for (DrivenRun* run : std::as_const(g_driven))
        if (run->runner()) {
            // No box: it would take the focus from the program being driven.
            run->refuseClose();
            return true;
        }
    return false;
}

void tellClosesRefused()
{
    for (const auto& [title, what] : std::exchange(g_refusedDriving, {}))
        MsgBox::show(DrivenRefusedText(title, what), MsgBox::OKOnly, MsgBox::Information);
}

InFlight::InFlight(const QObject* owner, const QString& what, const QString& whenLeft)
    : owner_(owner), what_(what), whenLeft_(whenLeft)
{
    g_inFlight << this;
}

InFlight::~InFlight() { g_inFlight.removeOne(this); }

QString LeaveQuestion(const QString& what, const QString& whenLeft)
{
    return what + QStringLiteral("正在等待对方答复。现在关闭，其结果记为未知：") + whenLeft +
           QStringLiteral("。选[否]继续等待答复；仍要关闭吗？");
}

bool mayLeave(const QObject* window)
{
    // A run driving another program is never let go half way: nothing asked.
    if (refusedWhileDriving())
        return false;
    QList<InFlight*> asked;
    for (InFlight* f : std::as_const(g_inFlight))
        if (!f->letGo_ && (!window || within(f->owner_, window)))
            asked << f;
    if (asked.isEmpty())
        return true;
    // Asked once for them all, about the first.
    if (MsgBox::show(LeaveQuestion(asked.first()->what_, asked.first()->whenLeft_), MsgBox::YesNoDefaultNo, MsgBox::Question) != MsgBox::Yes)
        return false;
    for (InFlight* f : std::as_const(g_inFlight))
        if (asked.contains(f))
            f->letGo_ = true;
    // Their waits end; none of them is gone yet (each ends its own wait).
    for (InFlight* f : std::as_const(asked))
        if (f->whenLetGo_)
            f->whenLetGo_();
    return true;
}

namespace {
// A request in flight in the window, not let go.
bool inFlightIn(const QObject* window)
{
    for (const InFlight* f : std::as_const(g_inFlight))
        if (!f->letGo() && within(f->owner(), window))
            return true;
    return false;
}
} // namespace

class OwnerCloses::Filter : public QObject {
public:
    explicit Filter(QWidget* owner) : owner_(owner)
    {
        auto* dialog = qobject_cast<QDialog*>(owner);
        dialog_ = dialog != nullptr;
        modal_ = dialog && dialog->isModal();
        if (owner)
            owner->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != owner_)
            return false;
        if (event->type() == QEvent::KeyPress)
            return dialog_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        if (event->type() != QEvent::Close)
            return false;
        if (inFlightIn(watched) && !mayLeave(watched)) {
            event->ignore();
            return true;
        }
        if (!modal_)
            return false;
        // The dialog's run stands on the request (let go, it may still be
        // carried): it closes once that run has ended.
        event->ignore();
        if (!putOff_.contains(owner_))
            putOff_ << owner_;
        return true;
    }
    QPointer<QWidget> owner_;
    bool dialog_ = false;
    bool modal_ = false;
    QList<QPointer<QWidget>> putOff_;
};

OwnerCloses::OwnerCloses(QWidget* owner) : filter_(std::make_unique<Filter>(owner)) {}

OwnerCloses::~OwnerCloses() = default;

QList<QPointer<QWidget>> OwnerCloses::putOff() const { return filter_->putOff_; }

// The window system's close of a window that a modal dialog blocks (the ✕
// of the main window under it) never reaches the window: Qt drops it. While
// a dialog with a request in flight runs over its windows, such a close is
// handed to the window as a close of its own, so that it asks as a close
// anywhere else does. Every other event goes on as Qt handles it.
namespace {
class BlockedCloses : public QWindowSystemEventHandler {
public:
    explicit BlockedCloses(QList<QPointer<QWidget>> windows) : windows_(std::move(windows))
    {
        installed_ = QWindowSystemInterfacePrivate::eventHandler == nullptr;
        if (installed_)
            QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
    }
    ~BlockedCloses() override
    {
        if (installed_)
            QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this);
    }
    BlockedCloses(const BlockedCloses&) = delete;
    BlockedCloses& operator=(const BlockedCloses&) = delete;

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Close) {
            QWindow* window = static_cast<QWindowSystemInterfacePrivate::CloseEvent*>(event)->window;
            for (const QPointer<QWidget>& w : windows_)
                if (window && w && w->isWindow() && w->windowHandle() == window && QGuiApplication::modalWindow() &&
                    QGuiApplication::modalWindow() != window) {
                    w->close();
                    return true;
                }
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }

private:
    QList<QPointer<QWidget>> windows_;
    bool installed_ = false;
};
} // namespace

class ParentCloses::Filter : public QObject {
public:
    explicit Filter(QWidget* dialog) : dialog_(dialog)
    {
        QList<QPointer<QWidget>> under;
        for (QWidget* w = dialog->parentWidget(); w; w = w->parentWidget()) {
            w->installEventFilter(this);
            under << w;
        }
        blocked_.emplace(under);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close || !watched->isWidgetType() || !dialog_)
            return false;
        // The dialog's run stands on this window: whatever the answer, it
        // does not close under it now.
        event->ignore();
        if (!mayLeave(dialog_))
            return true;
        auto* w = static_cast<QWidget*>(watched);
        if (!putOff_.contains(w))
            putOff_ << w;
        return true;
    }
    QPointer<QWidget> dialog_;
    QList<QPointer<QWidget>> putOff_;
    std::optional<BlockedCloses> blocked_;
};

ParentCloses::ParentCloses(QWidget* dialog) : filter_(std::make_unique<Filter>(dialog)) {}

ParentCloses::~ParentCloses() = default;

QList<QPointer<QWidget>> ParentCloses::putOff() const { return filter_->putOff_; }

void closeWindows(const QList<QPointer<QWidget>>& windows)
{
    for (const QPointer<QWidget>& w : windows)
        if (w)
            w->close();
}

namespace {
bool holds(const QObject* window, const QWidget* dialog)
{
    for (const QObject* o = dialog->parent(); o; o = o->parent())
        if (o == window)
            return true;
    return false;
}
} // namespace

QWidget* modalOver(const QWidget* window)
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !window || dialog == window)
        return nullptr;
    return holds(window, dialog) ? dialog : nullptr;
}

QString UnderModalText(const QString& title)
{
    return QStringLiteral("[%1]尚未关闭，现在不能关闭本窗口或退出，请先关闭[%1]").arg(title);
}

bool mayEnd(const QWidget* from)
{
    if (refusedWhileDriving())
        return false;
    if (QWidget* dialog = from ? modalOver(from) : nullptr; dialog && !inFlightIn(dialog)) {
        MsgBox::show(UnderModalText(dialog->windowTitle()), MsgBox::OKOnly, MsgBox::Information);
        return false;
    }
    return mayLeave();
}

namespace {
// A run driving another program from the window or a window over it.
bool drivenOver(const QWidget* window)
{
    for (const DrivenRun* run : std::as_const(g_driven))
        if (const QWidget* runner = run->runner(); runner && (runner == window || holds(window, runner)))
            return true;
    return false;
}
} // namespace

// The closes of the windows under a running modal dialog: said why and
// refused (a close of its own window is the window system's, blocked by Qt:
// handed to the window as a close of its own first).
class ModalRuns::Guard : public QObject, public QWindowSystemEventHandler {
public:
    Guard()
    {
        QCoreApplication::instance()->installEventFilter(this);
        installed_ = QWindowSystemInterfacePrivate::eventHandler == nullptr;
        if (installed_)
            QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
    }
    ~Guard() override
    {
        if (installed_)
            QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close || !watched->isWidgetType())
            return false;
        QWidget* dialog = modalOver(static_cast<QWidget*>(watched));
        if (!dialog)
            return false;
        // A run driving another program stands on the windows under it,
        // whatever box of its run is open over them: refused, nothing asked.
        if (drivenOver(static_cast<QWidget*>(watched))) {
            event->ignore();
            refusedWhileDriving();
            return true;
        }
        // With a request in flight in the dialog, its close question is
        // asked (ParentCloses).
        if (inFlightIn(dialog))
            return false;
        event->ignore();
        MsgBox::show(UnderModalText(dialog->windowTitle()), MsgBox::OKOnly, MsgBox::Information);
        return true;
    }
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override
    {
        if (event->type == QWindowSystemInterfacePrivate::Close) {
            QWindow* window = static_cast<QWindowSystemInterfacePrivate::CloseEvent*>(event)->window;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (window && w->windowHandle() == window && modalOver(w)) {
                    w->close();
                    return true;
                }
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }

private:
    bool installed_ = false;
};

ModalRuns::ModalRuns() : guard_(std::make_unique<Guard>()) {}

ModalRuns::~ModalRuns() = default;

struct DatabaseBusy::Shown {
    QDeadlineTimer deadline;
    std::optional<Notice> notice;
};

DatabaseBusy::DatabaseBusy(int deadlineMs) : shown_(std::make_unique<Shown>())
{
    shown_->deadline = QDeadlineTimer(qMax(deadlineMs, 0));
    // Only a widget program has windows to paint and a notice to show.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        shown_->notice.emplace(nullptr, what(), qMax(deadlineMs, 0));
}

DatabaseBusy::~DatabaseBusy() = default;

const QString& DatabaseBusy::what()
{
    static const QString text = QStringLiteral("数据库正被其他收费点占用，请稍候");
    return text;
}

bool DatabaseBusy::step(int ms)
{
    const qint64 left = shown_->deadline.remainingTime();
    if (left <= 0)
        return false;
    const int slice = int(qMin<qint64>(qMax(ms, 1), left));
    // Without an application object no event loop can run: the statement
    // gives up at once rather than stop the thread (every program of ours
    // makes one before it opens a database).
    if (!QCoreApplication::instance())
        return false;
    QEventLoop loop;
    QTimer slept;
    slept.setSingleShot(true);
    bool ran = false;
    QObject::connect(&slept, &QTimer::timeout, &loop, [&] {
        ran = true;
        loop.quit();
    });
    slept.start(slice);
    // A loop left before its time was left from outside: the program is
    // quitting, and so is one that returns at once because it already was.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return ran;
}

bool pause(int ms, const QObject* owner)
{
    Wait w(owner);
    return w.wait(ms) == End::DeadlinePassed;
}

} // namespace Exchange
