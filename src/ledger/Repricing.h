#pragma once
// A fee item's months re-priced from a start month on, as a discount of
// the item takes effect: worked out on plain rows, then written through
// the ledger's transitions in the caller's transaction.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "common/Decimal.h"
#include "ledger/LedgerMonths.h"

namespace Ledger {

// A receivable row of the item from the start month on.
struct RepricedRow {
    qint64 id = 0;           // ZJ_ID
    QString month;           // ZJ_CNY
    Decimal amount;          // ZJ_JE
    bool received = false;   // ZJ_SKRQ set
    bool difference = false; // ZJ_BDRQ set: a difference row of an earlier re-pricing
    bool preIssued = false;  // unreceived with its ticket issued: the ticket keeps its amount
};
struct RepricedDifference {
    int source = 0; // index of the received row it is taken from
    Decimal amount; // what the month bills more (negative: less)
};
struct RepricePlan {
    QList<qint64> reprice;                  // unreceived month rows that take the new amount
    QList<RepricedDifference> differences;  // one per received or pre-issued month row
};
// Unreceived month rows take the new amount. A received month row, and a
// pre-issued one (its ticket stands for its amount), keeps its amount and
// gets a difference row: the new amount less what that month bills already
// (its row and the difference rows written for it before).
// Difference rows themselves are never re-priced.
RepricePlan planReprice(const QList<RepricedRow>& rows, const Decimal& newAmount);

// The payer's rows of the item (ZJ_LX) from the month (YYYYMM) on, by month,
// read under the write lock: held against a collection at another desk
// until the caller's transaction ends.
QList<RepricedRow> itemMonthsFrom(const QSqlDatabase& db, const Payer& payer, const QString& itemCode,
                                  const QString& fromMonth);

// The payer's item re-priced from the month on as planReprice says, each
// month as it was read (a month paid, settled or removed meanwhile is
// refused); difference rows are dated made. The first refusal is returned
// and the caller abandons its transaction with it.
Result repriceFrom(const QSqlDatabase& db, const Payer& payer, const QString& itemCode, const QString& fromMonth,
                   const Decimal& newAmount, const QDate& made);

} // namespace Ledger
