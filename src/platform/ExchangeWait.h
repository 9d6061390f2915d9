#pragma once
// Waiting for an outside party (the whitelist gateway; the payment and
// e-invoice services, the VAT program's result file and the tax-control
// program wait the same way) without blocking the window: the wait runs a
// local event loop, so every window keeps painting and handling input.
// Whatever could change what the end of the wait writes is the screen's to
// hold meanwhile.
//
// A wait ends in one of three ways:
// - Answered: the party's handler called answer();
// - DeadlinePassed: the time allowed ran out;
// - Abandoned: the wait's owner was destroyed, or the program is quitting
//   (QCoreApplication::exit leaves every running event loop, and a loop
//   started after it returns at once). An abandoned wait is a failure and
//   never an answer: the waiter writes nothing that says it succeeded. For
//   a request that moves money or issues an invoice it is not a refusal
//   either: the outcome is unknown (InFlight below).
//
// A wait that says what it waits for shows it, with the seconds left, in a
// small panel at the foot of the waiting window, and the hourglass (a
// Notice); an exchange made of many short waits (a run of steps, a file
// watched) puts one Notice around them all.
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QEventLoop;
class QObject;
class QTimer;
class QWidget;

namespace Exchange {

enum class End { Answered, DeadlinePassed, Abandoned };

// What the operator sees while an exchange waits: what is waited for and
// the whole seconds left until its deadline, counting down, in a small panel
// ("ExchangeNotice", its text "ExchangeNoticeText") laid at the foot of the
// waiting window, and the hourglass. Notices nest: only the outermost shows,
// so an exchange made of short waits shows its whole time.
class Notice {
public:
    // owner: the waiting window or an object inside it; with none, the
    // active window shows the panel (no window: the hourglass only).
    Notice(const QObject* owner, const QString& what, int deadlineMs);
    ~Notice();
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;

    // Moves the deadline to ms from now.
    void restartDeadline(int ms);
    // What the panel says now: what, then "，还剩 12 秒".
    QString text() const;

private:
    struct Shown;
    std::unique_ptr<Shown> shown_; // none while an outer notice shows
};

class Wait {
public:
    // owner: what the wait belongs to (a client, a window); nullptr for a
    // wait that only the program's quitting abandons. what: what is waited
    // for, shown while the wait runs (a Notice); empty shows nothing.
    explicit Wait(const QObject* owner = nullptr, const QString& what = {});
    ~Wait();
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

    // Waits until answer(), the deadline (ms from now), the owner's end or
    // the program's quitting, whichever comes first. An answer given before
    // the wait began ends it at once. A wait can be run again afterwards.
    End wait(int deadlineMs);
    // Ends the wait in progress as answered; with none in progress, the
    // next one ends as answered as soon as it begins.
    void answer();
    // Moves the deadline of the wait in progress to ms from now.
    void restartDeadline(int ms);
    bool isWaiting() const { return loop_ != nullptr; }
    // True once the owner has been destroyed.
    bool ownerGone() const { return ownerGone_; }

private:
    void finish(End end);

    QMetaObject::Connection ownerConnection_;
    const QObject* owner_;
    QString what_;
    Notice* notice_ = nullptr;
    bool ownerGone_ = false;
    bool answeredEarly_ = false;
    QEventLoop* loop_ = nullptr;
    QTimer* deadline_ = nullptr;
    bool ended_ = false;
    End end_ = End::Abandoned;
};

// What becomes of a request left in its wait, as the close question says
// it of a party that may still answer by itself.
inline const QString LateStillRecorded = QStringLiteral("程序运行期间迟到的答复仍会记录，否则须核对对方记录后处理");

// A request that moves money or issues an invoice, from the moment it is
// sent until its answer is in. Its outcome belongs to the party: closing its
// window, logging off or quitting asks first (mayLeave), and unless the
// operator insists the wait goes on. Left anyway, the wait ends as
// abandoned and the request's outcome is unknown, never failed.
class InFlight {
public:
    // owner: the window waiting, or an object inside it. what: the request,
    // as the question names it ("扫码支付", "电子发票"). whenLeft: what
    // becomes of it left (LeaveQuestion).
    InFlight(const QObject* owner, const QString& what, const QString& whenLeft = LateStillRecorded);
    ~InFlight();
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

    const QString& what() const { return what_; }
    // The window waiting, or an object inside it (none once gone).
    const QObject* owner() const { return owner_; }
    // True once the operator chose to leave it.
    bool letGo() const { return letGo_; }
    // Called once the operator chooses to leave it (the wait for it ends).
    void whenLetGo(std::function<void()> f) { whenLetGo_ = std::move(f); }

private:
    friend bool mayLeave(const QObject* window);
    QPointer<const QObject> owner_;
    QString what_;
    QString whenLeft_;
    bool letGo_ = false;
    std::function<void()> whenLetGo_;
};

// The window a request is in flight in (its owner), while the request's run
// stands: its close asks the close question first (mayLeave), and Esc, which
// would close a dialog without a word, does nothing. Refused, nothing
// closes. Insisted on, the requests in flight in it are let go; a window
// closes then as it would have, but a modal dialog, whose run stands on the
// request, has its close put off until its run has ended (putOff(),
// closeWindows), asked or not. A window with nothing in flight in it any
// more (let go) closes unasked.
class OwnerCloses {
public:
    explicit OwnerCloses(QWidget* owner);
    ~OwnerCloses();
    OwnerCloses(const OwnerCloses&) = delete;
    OwnerCloses& operator=(const OwnerCloses&) = delete;

    // The owner, when its close was put off.
    QList<QPointer<QWidget>> putOff() const;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

// Whether what is closing may go while requests are in flight in it
// (window: a window or an object inside one, whose requests are those of
// its window; nullptr: every request, the program is ending). With none
// (or only those let go already) true at once; else the operator is asked,
// and true only when he insists, which lets those requests go. The box's
// default is to keep waiting (Enter answers [否]). Called by the request
// host's guards above and by the program's end, never by a screen. While a
// run drives another program (DrivenRun) nothing is asked: refused, told once
// the run has ended (tellClosesRefused).
bool mayLeave(const QObject* window = nullptr);
// The question mayLeave asks about a request: what it is, and what becomes
// of it left (after "其结果记为未知：").
QString LeaveQuestion(const QString& what, const QString& whenLeft = LateStillRecorded);

// A request in flight in a modal dialog: the windows under the dialog (its
// parent, that one's window, the main window) stand below the dialog's run
// and cannot go while it runs, and their own close handlers may not know of
// the request. While this lives, closing one of them asks the close question
// about the requests in flight in the dialog (mayLeave): refused, nothing
// closes; insisted on, those requests are let go and that close is put off,
// for the dialog to carry out once its run has ended (closeWindows).
class ParentCloses {
public:
    explicit ParentCloses(QWidget* dialog);
    ~ParentCloses();
    ParentCloses(const ParentCloses&) = delete;
    ParentCloses& operator=(const ParentCloses&) = delete;

    // The windows whose close was put off, in the order they were closed.
    QList<QPointer<QWidget>> putOff() const;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};
// Closes each window of the list that is still there (closes put off).
void closeWindows(const QList<QPointer<QWidget>>& windows);

// A modal dialog's run stands on the windows under it (its parent, that
// one's window, the main window): while it runs they do not close, and the
// program does not end. A close of one of them (the window system's ✕ of the
// main window too) says why and closes nothing, and so does the program's
// end (mayEnd); with a request in flight in the dialog, its close question
// is asked instead (ParentCloses, mayLeave). Installed once as the
// application starts, for as long as it lives.
class ModalRuns {
public:
    ModalRuns();
    ~ModalRuns();
    ModalRuns(const ModalRuns&) = delete;
    ModalRuns& operator=(const ModalRuns&) = delete;

private:
    class Guard;
    std::unique_ptr<Guard> guard_;
};
// The modal dialog running over window (one whose parents hold it), or
// none.
QWidget* modalOver(const QWidget* window);
// Why a window under the modal dialog titled so cannot close now.
QString UnderModalText(const QString& title);
// Whether the program may end now, asked from the window `from` (the main
// window's 退出; none: a dialog of its own, as the login's 取消): not while a
// modal dialog runs over that window with no request in flight in it (said
// why); else as mayLeave().
bool mayEnd(const QWidget* from = nullptr);

// The wait of a statement for a database another desk holds: the database
// layer calls step() again and again while the lock is held. Meanwhile the
// windows paint and timers run, but the operator's keys and clicks stay
// queued until the statement is done (nothing can start another statement
// in the middle of this one), and a Notice says that the database is busy,
// with the seconds left until the deadline.
class DatabaseBusy {
public:
    explicit DatabaseBusy(int deadlineMs);
    ~DatabaseBusy();
    DatabaseBusy(const DatabaseBusy&) = delete;
    DatabaseBusy& operator=(const DatabaseBusy&) = delete;

    // Lets the windows paint for up to ms (never past the deadline): false
    // once the deadline has passed, the program is quitting or there is no
    // application object to run a loop in, and the statement is to give up.
    bool step(int ms);
    // What the notice says, before the seconds left.
    static const QString& what();

private:
    struct Shown;
    std::unique_ptr<Shown> shown_;
};

// A pause of ms with the windows painting: true when it ran its time,
// false when it was abandoned (owner destroyed, program quitting) and the
// caller is to stop what it was doing.
bool pause(int ms, const QObject* owner = nullptr);

} // namespace Exchange
