#pragma once
// A window driving another program by its keys and mouse (a tax-control
// run, the operator's word on what came of it included). Such a run cannot
// be let go half way: nothing would stop the keys already on their way. So
// while one lives, neither its window, nor a window under it, nor the
// program closes, and nothing is asked: each close is refused without a
// word, for a box would take the focus from the program being driven and
// stop the run. Once the run has ended, its runner says once that a close
// was refused (tellClosesRefused: DrivenRefusedText).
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
    // A close (or the program's end) was refused during the run.
    void refuseClose() { closeRefused_ = true; }

private:
    QPointer<const QWidget> runner_;
    QString what_;
    bool closeRefused_ = false;
};

// What the operator is told once a run has ended during which a close was
// refused: the window titled so was driving the program what.
QString DrivenRefusedText(const QString& title, const QString& what);
// While a run drives another program: the close is refused, silently (told
// once the run has ended), and true; false when none does.
bool refusedWhileDriving();
// Says once, for the runs ended since it was last called, that a close was
// refused during them (DrivenRefusedText); nothing when none was. Called by
// the one that ran them once they are over, with no transaction open.
void tellClosesRefused();

} // namespace Exchange
