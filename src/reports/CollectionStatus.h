#pragma once
// The receivable and collection status report worked out on plain values:
// the seven report periods, the grid layout of a period, and the rows built
// from the ledger rows of the three passes (payer rows with their monthly
// amounts, collection marks and totals, then four summary rows with the
// amounts, payer-month counts and collection rates).
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

#include "common/Decimal.h"

namespace CollectionStatus {

// One of the seven periods of the period list.
struct Period {
    QString text;    // "上半年" ...
    int offset = 0;  // months before the period's first month
    int months = 0;  // month columns n
    int firstMonth() const { return offset + 1; }
    int lastMonth() const { return offset + months; }
};
// The periods in list order: 上半年, 下半年, 全年, 第一季度 ... 第四季度.
const QList<Period>& periods();

// The grid's format string for a period.
QString formatString(const Period& p);
// The first and last billing month of the period in a year ("202407").
QString firstMonthOf(int year, const Period& p);
QString lastMonthOf(int year, const Period& p);

// Columns 1 to 5 of a payer row.
struct Payer {
    QString garage;  // garage name (registrations) or garage code (ownerships)
    QString space;   // space number, or "非固定车位[<登记ID>]"
    QString address;
    QString user;
    QString plate;
};
// "非固定车位[<登记ID>]": the space cell of a registration without a fixed space.
QString noFixedSpace(qint64 registrationId);

// One ledger row of the current payer.
struct LedgerRow {
    QString month;       // ZJ_CNY, "YYYYMM"
    Decimal amount;      // ZJ_JE
    QVariant receivedAt; // ZJ_SKRQ; Null (or empty) while unpaid
};

// "#0.00%" of num / den, or "-" when den is zero.
QString rate(Decimal num, Decimal den);

// Builds the report of one run. Payer rows come in the order they are
// started; every ledger row is added to the payer started last.
class Builder {
public:
    Builder(const Period& period, bool showReceiptDate);

    // Starts a new payer row; its month sums start at zero.
    void startPayer(const Payer& payer);
    // Adds one ledger row to the current payer row. Throws AppError 9 when
    // no payer row is started or the month lies outside the period.
    void add(const LedgerRow& row);

    int columns() const { return 2 * period_.months + 8; }
    int payerRows() const { return int(rows_.size()); }
    // The cells of payer row i (0-based); column 0 is i + 1.
    QStringList payerRow(int i) const;
    // The four summary rows, numbered on from the payer rows.
    QList<QStringList> summaryRows() const;

    // Period counters by month index (0 the whole period, 1..n the months).
    Decimal receivable(int k) const { return due_[k]; }        // B
    int duePayerMonths(int k) const { return dueCount_[k]; }     // C
    Decimal collected(int k) const { return got_[k]; }          // D
    int paidPayerMonths(int k) const { return paidCount_[k]; }  // E

private:
    struct Row {
        Payer payer;
        std::array<Decimal, 13> due{};   // the month's receivable so far
        std::array<Decimal, 13> got{};   // the month's collected amount so far
        std::array<bool, 13> billed{};   // the month has a ledger row
        std::array<QString, 13> mark{};  // the month's collection mark
        Decimal totalDue;
        Decimal totalGot;
        bool anyCollected = false;
    };

    Period period_;
    bool showReceiptDate_;
    QList<Row> rows_;
    std::array<Decimal, 13> due_{};
    std::array<Decimal, 13> got_{};
    std::array<int, 13> dueCount_{};
    std::array<int, 13> paidCount_{};
};

} // namespace CollectionStatus
