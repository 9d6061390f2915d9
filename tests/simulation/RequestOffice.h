#pragma once
// An office of outside requests on one embedded file: three desks, each its
// own connection and its own program run, send scans, e-invoices, wallet
// payments, tax prints and refunds and VAT files to the parties' real
// adaptors (only their carriers faked), while the parties answer in time,
// late, never or twice (the tax program prints, its number read or not, or
// not right; prints are recorded by their callers, located, red-lettered,
// set aside), desks are killed at a wait and
// started again, windows close, operators read the book and give findings
// from the parties' records as they stood some steps earlier, cash is
// collected and the clock moves on; another desk acts between a desk's
// statements. After every step an oracle checks the journal, the holds, the
// book, the months and the ticket books against what each party made.
#include <QMap>
#include <QString>
#include <QStringList>

namespace RequestOffice {

struct Options {
    quint32 seed = 1;
    int steps = 60;
    int registrations = 4;
    int interleavePercent = 25; // of a desk's first writes in a transaction
    // Of a desk's write transactions: another desk acts before one of its
    // later writes, on its connection, inside its transaction.
    int insidePercent = 30;
    bool trace = false; // every step printed as it is taken
};

// The options of a run: scale k has k times the steps and payers.
Options scaled(quint32 seed, int scale);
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
