#pragma once
// A year of one office on one embedded file, driven through the stores by two
// desks on two connections: the monthly generation, cashier collections (cash,
// scan, pre-issue, prepaid months) from listings that go stale, discounts
// applied, fee rows ended, settlements with their ticket, refund voucher and
// clearing, owner settlements, cancellations and voided numbers. After every
// step the ledger's rules are checked over the whole database; a rule broken
// for the first time is a finding, with the seed, the step and the action.
//
// Each action a desk takes is one small function over one store call (the
// Act namespace in OfficeYear.cpp): when a store's signature changes, that
// function is the one place to adapt.
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace OfficeYear {

struct Options {
    quint32 seed = 1;
    int registrations = 8; // parkers at the start of the year
    int ownerships = 3;    // ownership periods billed to their owners
    int stepsPerMonth = 40;
    int months = 12;
    int firstMonth = 202401;
    int checkEvery = 1; // the rules are checked after every n-th step (and at each month's end)
    bool trace = false; // every step is printed (qInfo) with its outcome
    // The server's road: the desks' write transactions take no lock at their
    // start and read what the other desk committed meanwhile (one shared
    // cache, reading uncommitted), and now and then, just before a desk
    // updates or deletes inside its transaction, the other desk takes a step:
    // only the state guards of each write keep the two apart.
    bool serverRoad = false;
    int interleavePercent = 30; // of those updates and deletes
    // Damage done to the database for a test of the rules: tried after each
    // step from step plantFrom on, until it finds something to damage (true).
    int plantFrom = 0;
    std::function<bool(const QSqlDatabase&)> plant;
};

// The options of a run: scale 1 is the small office of the test; scale k has
// k times its parkers, owners and steps.
Options scaled(quint32 seed, int scale);
// TOLVANE_SIM_SCALE as a positive whole number; 1 when unset or not one.
int scaleFromEnvironment();
// TOLVANE_SIM_TRACE set (to anything but 0): print every step.
bool traceFromEnvironment();
// The seeds to run: TOLVANE_SIM_SEED alone, else 1 to TOLVANE_SIM_SEEDS (a
// sweep; "a-b" for the seeds a to b), else 1 to `byDefault`.
QList<quint32> seedsFromEnvironment(quint32 byDefault);

// A broken rule: which rule, on what (a ticket, month, voucher or account),
// and the figures.
struct Violation {
    QString rule;
    QString subject;
    QString detail;
    QString text() const { return rule + QStringLiteral(": ") + subject + QStringLiteral(" (") + detail + QLatin1Char(')'); }
};

// The rules, each a name of its own.
namespace Rule {
inline const QString CollectedWithoutTicket = QStringLiteral("collected month without exactly one issued, unvoided ticket");
inline const QString TicketAmount = QStringLiteral("ticket amount differs from the sum of its months");
inline const QString ScanTwice = QStringLiteral("scan payment carried by no month");
inline const QString PaymentRecordedTwice = QStringLiteral("payment the service made recorded other than once");
inline const QString ScanCollectedOtherwise = QStringLiteral("month paid by scan collected by another method");
inline const QString RefundTwice = QStringLiteral("refund voucher differs from the months it refunds");
inline const QString SettledOpenMonth = QStringLiteral("settled account with an open month");
inline const QString NumberTwice = QStringLiteral("number twice in a book");
inline const QString InexactAmount = QStringLiteral("amount not exact to the fen");
inline const QString CollectedWithoutMethod = QStringLiteral("collected month without a method");
inline const QString FeeRowEndedTwice = QStringLiteral("fee row ended although another desk had ended it");
inline const QString WhitelistEnd = QStringLiteral("whitelist end date is not the end of the latest paid month of the garage item");
inline const QString TicketLines = QStringLiteral("ticket lines differ from the ticket's amount");
inline const QString TicketLineItem = QStringLiteral("ticket line names an item none of its months bills");
inline const QString BilledTwice = QStringLiteral("month and item billed twice to one payer");
inline const QString DifferenceSum = QStringLiteral("month billed with its differences other than its discounted fee");
inline const QString ShareLine = QStringLiteral("shares of a ticket's months differ from its line");
inline const QString SettledTwice = QStringLiteral("registration settled again after another desk settled it");
inline const QString ScanChargedRefused = QStringLiteral("scan charged and its recording refused");
inline const QString HeldMonthTaken = QStringLiteral("month held by a request without its outcome taken meanwhile");
inline const QString OrphanNotListed = QStringLiteral("request of a program gone not listed at once");
inline const QString ListedInItsWait = QStringLiteral("request listed at another desk while its wait goes on");
} // namespace Rule

// The rules over the whole database, read on db.
QList<Violation> check(const QSqlDatabase& db);

struct Finding {
    quint32 seed = 0;
    int step = 0;    // 1-based over the year
    QString month;   // YYYYMM of the step
    QString desk;    // "A" or "B"
    QString action;  // what the desk did, with its registration
    Violation violation;
    QString text() const;
};

struct Result {
    QList<Finding> findings; // each (rule, subject) once, in the order found
    QMap<QString, int> done;    // actions written, by kind
    QMap<QString, int> refused; // actions refused (nothing written), by kind
    int steps = 0;
    int planted = 0; // the step after which the damage was planted; 0 when none
    int interleaved = 0; // steps taken between a desk's read and its write
    QMap<QString, int> moneyByMonth; // actions that moved money written, by month (YYYYMM)
};

// Runs the year on a new embedded database at path (created with the full
// schema and the office's rows) with two desks on their own connections.
Result run(const QString& path, const Options& o);

} // namespace OfficeYear
