// A year of an office with two desks through the stores, at office scale:
// 20 times the test's office (160 parkers, 60 ownership periods, 800 steps a
// month). Reports the year's real time, the steps and actions written or
// refused, and the findings of the ledger's rules (checked every 50 steps and
// at each month's end). TOLVANE_SIM_SCALE overrides the scale.
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "simulation/OfficeYear.h"

namespace {

void OfficeYearOfTwoDesks(benchmark::State& state)
{
    const int scale = qEnvironmentVariableIsSet("TOLVANE_SIM_SCALE") ? OfficeYear::scaleFromEnvironment() : 20;
    OfficeYear::Result last;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        OfficeYear::Options o = OfficeYear::scaled(1, scale);
        o.checkEvery = 50;
        state.ResumeTiming();
        last = OfficeYear::run(dir.path() + "/office.db", o);
    }
    int done = 0, refused = 0;
    for (int n : last.done)
        done += n;
    for (int n : last.refused)
        refused += n;
    state.counters["steps"] = last.steps;
    state.counters["written"] = done;
    state.counters["refused"] = refused;
    state.counters["findings"] = double(last.findings.size());
}
BENCHMARK(OfficeYearOfTwoDesks)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
