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
//   never an answer: the waiter writes nothing that says it succeeded.
#include <QMetaObject>
#include <QPointer>

class QEventLoop;
class QObject;
class QTimer;

namespace Exchange {

enum class End { Answered, DeadlinePassed, Abandoned };

class Wait {
public:
    // owner: what the wait belongs to (a client, a window); nullptr for a
    // wait that only the program's quitting abandons.
    explicit Wait(const QObject* owner = nullptr);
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
    bool ownerGone_ = false;
    bool answeredEarly_ = false;
    QEventLoop* loop_ = nullptr;
    QTimer* deadline_ = nullptr;
    bool ended_ = false;
    End end_ = End::Abandoned;
};

// A pause of ms with the windows painting: true when it ran its time,
// false when it was abandoned (owner destroyed, program quitting) and the
// caller is to stop what it was doing.
bool pause(int ms, const QObject* owner = nullptr);

} // namespace Exchange
