/*
 * Times the showings: due answers each interval once, and paint only repaints.
 */
#include "platform/ProgressPace.h"

#include <QCoreApplication>
#include <QEventLoop>

ProgressPace::ProgressPace(int intervalMs) : intervalMs_(intervalMs) { timer_.start(); }

bool ProgressPace::due()
{
    // first_ makes the first call due at once. With 40 ms, a later call at 25 ms returns false.
    if (!first_ && timer_.elapsed() < intervalMs_)
        return false;
    first_ = false;
    timer_.restart();
    return true;
}

void ProgressPace::paint() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
