#pragma once
// Steps a test arms before a call that opens a modal dialog or waits: the
// answer to the dialog, or a look from inside the wait. Each runs once at most
// and is disarmed when it goes out of scope, so it never reaches a later
// dialog or a later test, nor what it captured once that is gone.
#include <QApplication>
#include <QCoreApplication>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Answers the modal dialog of type T that the next call opens, as soon as it
// is the active modal widget.
template <class T>
class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(T*)> answer) : answer_(std::move(answer))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer_.stop();
            answered_ = true;
            answer_(dialog);
        });
        timer_.start(0);
    }
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;

    // Whether the dialog opened and was answered.
    bool answered() const { return answered_; }

private:
    std::function<void(T*)> answer_;
    QTimer timer_;
    bool answered_ = false;
};

// Runs a step once, ms after it is armed, while the event loop turns: inside
// the wait that the next call starts.
class StepInWait {
public:
    StepInWait(int ms, std::function<void()> step) : step_(std::move(step))
    {
        timer_.setSingleShot(true);
        // Due when asked, never early: steps armed at different times run in
        // the order they were asked for, before a deadline due after them.
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            ran_ = true;
            step_();
        });
        timer_.start(ms);
    }
    StepInWait(const StepInWait&) = delete;
    StepInWait& operator=(const StepInWait&) = delete;

    bool ran() const { return ran_; }

private:
    std::function<void()> step_;
    QTimer timer_;
    bool ran_ = false;
};

// Three steps armed before a wait, due at 5, 10 and 15 ms. Timers run in the
// order they fall due whatever the load, so a wait that handles events runs
// all three before a deadline or an answer due later: ran() is then
// AllInOrder.
class EventsDuring {
public:
    static inline const QList<int> AllInOrder = {1, 2, 3};
    QList<int> ran() const { return ran_; }

private:
    QList<int> ran_;
    const StepInWait first_{5, [this] { ran_ << 1; }};
    const StepInWait second_{10, [this] { ran_ << 2; }};
    const StepInWait third_{15, [this] { ran_ << 3; }};
};

// Runs body inside the program's own event loop, as the program runs a
// handler, and returns once body has run and that loop has ended. A quit
// that body arms (QCoreApplication::exit) ends every wait inside it, as the
// program's quitting does; the loop ends after body in any case.
inline void insideProgram(const std::function<void()>& body)
{
    const StepInWait run(0, [&body] {
        body();
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
}
