#pragma once
// A window driving another program by its keys and mouse (a tax-control
// run, the operator's word on what came of it included). Such a run cannot
// be let go half way: nothing would stop the keys already on their way. So
// while one lives, neither its window, nor a window under it, nor the
// program closes, and nothing is asked: each close is refused with one
// message naming the window that runs it (DrivingText).
#include <QPointer>
#include <QString>
#include <QWidget>


namespace Exchange {

class DrivenRun {
public:
    // runner: the window running it (none: nothing is guarded); what: the
    // program it drives, as the operator knows it.
    DrivenRun(const QWidget* runner, const QString& what);
    ~DrivenRun();
    DrivenRun(const DrivenRun&) = delete;
    DrivenRun& operator=(const DrivenRun&) = delete;

    const QWidget* runner() const { return runner_; }
    const QString& what() const { return what_; }

private:
    QPointer<const QWidget> runner_;
    QString what_;
};

// Why nothing closes now: the window titled so is driving the program what.
QString DrivingText(const QString& title, const QString& what);
// While a run drives another program: says so (DrivingText) and returns
// true, the close to be refused; false when none does.
bool refusedWhileDriving();

} // namespace Exchange
