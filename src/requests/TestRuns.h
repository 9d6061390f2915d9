#pragma once
// The programs a test stands several desks for in one process, each a run
// of its own that ends as its desk is killed: thisRun() asks `current`, and
// gone() asks `gone`, while they are set. Empty: this process alone.
#include <functional>

#include "requests/OutsideRequests.h"

namespace OutsideRequests {

struct Runs {
    std::function<Run()> current;
    std::function<bool(const Run&)> gone;
};
void setRuns(Runs runs);

} // namespace OutsideRequests
