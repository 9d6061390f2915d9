#pragma once
// The pace of a long run's progress display: bars are set and the windows
// painted a few dozen times a second, not once per item, so a run over
// thousands of rows neither spends its time repainting nor looks hung.
// Painting between items handles no user input: clicks and keys wait until
// the run is over, so nothing the run depends on changes under it.
#include <QElapsedTimer>

class ProgressPace {
public:
    // At most one showing per interval.
    explicit ProgressPace(int intervalMs = 40);

    // True when the last showing is at least the interval ago (and the
    // first time): the caller sets its bars, then calls paint().
    bool due();
    // Paints what changed and handles the window system's requests, user
    // input left queued.
    static void paint();

private:
    QElapsedTimer timer_;
    int intervalMs_;
    bool first_ = true;
};
