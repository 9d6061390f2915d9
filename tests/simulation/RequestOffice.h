#pragma once
// An office of outside requests on one embedded file: three desks, each its
// own connection and its own program run, send scans and e-invoices to the
// parties' real adaptors (only their carriers faked), while the parties
// answer in time, late, never or twice, desks are killed at a wait and
// started again, windows close, operators read the book and give findings
// from the parties' records as they stood some steps earlier, cash is
// collected and the clock moves on; another desk acts between a desk's
// statements. After every step an oracle checks the journal, the holds, the
// book and the months against what each party made.
#include <QMap>
#include <QString>
#include <QStringList>

namespace RequestOffice {

struct Options {
    quint32 seed = 1;
    int steps = 60;
    int registrations = 4;
    int interleavePercent = 25; // of a desk's first writes in a transaction
    // Roads whose faults are known and being mended elsewhere run only
    // when asked for (TOLVANE_SIM_ROADS=all, or a list of their names):
    // numbers typed in full width (wide), the parties' records read some
    // steps ago (stale), a made finding given on a row that has ended since
    // the operator read it (ended).
    bool wideNumbers = false;
    bool staleRecords = false;
    bool endedRows = false;
    bool trace = false; // every step printed as it is taken
};

// The options of a run: scale k has k times the steps and payers.
Options scaled(quint32 seed, int scale);
// The roads TOLVANE_SIM_ROADS turns on, set in `o`; what it named, for the
// replay line.
QString roadsFromEnvironment(Options& o);

struct Result {
    // Each step as "step desk party road: what came of it".
    QStringList steps;
    // What the oracle saw broken (empty: sound), the step it saw it after.
    QStringList findings;
    // How often each road was taken, so a sound run means something.
    QMap<QString, int> roads;
};

Result run(const QString& path, const Options& o);

} // namespace RequestOffice
