#include "platform/ExchangeWait.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace Exchange {

Wait::Wait(const QObject* owner)
{
    if (owner)
        ownerConnection_ = QObject::connect(owner, &QObject::destroyed, [this] {
            ownerGone_ = true;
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
    if (deadline_ && !ended_)
        deadline_->start(qMax(ms, 0));
}

bool pause(int ms, const QObject* owner)
{
    Wait w(owner);
    return w.wait(ms) == End::DeadlinePassed;
}

} // namespace Exchange
