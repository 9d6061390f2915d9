// A seeded office of outside requests: three desks, the parties' real
// adaptors with their carriers faked, kills, late, missing and doubled
// answers, stale findings, and an oracle after every step.
//
// Run it alone with
//   build/tests/test_simulation --gtest_filter='RequestOffice*'
// TOLVANE_SIM_SEED=n one seed only, TOLVANE_SIM_SEEDS=n the seeds 1 to n (the
// sweep; a-b the seeds a to b), TOLVANE_SIM_SCALE=k k times the steps and payers,
// TOLVANE_SIM_TRACE=1 every step printed.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "simulation/OfficeYear.h"
#include "simulation/RequestOffice.h"

namespace {

QList<quint32> seeds()
{
    return OfficeYear::seedsFromEnvironment(120);
}

TEST(RequestOffice, EveryThingAPartyMadeIsOnOneRowAndNothingIsHeldTwice)
{
    const int scale = OfficeYear::scaleFromEnvironment();
    QMap<QString, int> roads;
    int failing = 0;
    for (const quint32 seed : seeds()) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        RequestOffice::Options o = RequestOffice::scaled(seed, scale);
        o.trace = OfficeYear::traceFromEnvironment();
        const RequestOffice::Result r = RequestOffice::run(dir.path() + "/office.db", o);
        for (auto k = r.roads.cbegin(); k != r.roads.cend(); ++k)
            roads[k.key()] += k.value();
        if (r.findings.isEmpty())
            continue;
        ++failing;
        ADD_FAILURE() << "seed " << seed << ": " << r.findings.join("\n  ").toStdString() << "\nsteps:\n  "
                      << r.steps.join("\n  ").toStdString() << "\nreplay: TOLVANE_SIM_SEED=" << seed
                      << (scale > 1 ? " TOLVANE_SIM_SCALE=" + std::to_string(scale) : std::string())
                      << " build/tests/test_simulation --gtest_filter='RequestOffice*'";
        if (failing >= 3)
            break; // the first few say enough
    }
    // The seeds reached every road, so a sound office means something (one
    // seed replayed alone need not).
    if (seeds().size() > 1) {
        for (const char* road : {"request", "late answer", "read book", "finding", "settle", "cash", "kill", "clock"})
            EXPECT_GT(roads.value(road), 0) << road;
        // Each party's own roads.
        for (const char* road : {"wallet request", "wallet late answer", "wallet finding", "wallet settle",
                                 "tax print: printed", "tax print: printed, its number not read", "tax print: printed not right",
                                 "tax print: not printed", "tax print: killed at the print", "tax print record", "tax print finding",
                                 "tax print settle", "tax refund: red-lettered", "tax refund: red-lettered, not done",
                                 "tax refund confirm", "tax refund: print handed over", "tax refund finding",
                                 "tax print book red letter", "vat file request", "vat file late answer", "vat file locate",
                                 "vat file export again", "vat file finding", "vat file settle"})
            EXPECT_GT(roads.value(road), 0) << road;
        // Another desk acted inside a desk's write, on its connection.
        EXPECT_GT(roads.value("inside a write"), 0);
    }
}

} // namespace
