#pragma once
// The holds of outside requests on receivable months and tickets
// (外部请求占用): a month or a ticket an outside request is for is held by
// it from the moment it is recorded until it ends, and no write of the
// ledger touches it meanwhile but one acting for that request. The ledger
// owns the table: it takes and gives back the holds for the journal of
// outside requests, and every guarded write of a month or a ticket checks
// them in the same statement (notHeld()).
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace Ledger::Holds {

enum class Kind { Month, Ticket };
// The kind as stored in 类别 ("月份", "票据"); always bound, never spliced.
QString kindText(Kind k);

// A condition of the request's own row that each hold is written under,
// in the hold's own statement: " AND " and `sql`, taking `values` (its row
// still without an outcome, as another desk may end it between a read and
// the write). Empty: none.
struct While {
    QString sql;
    QVariantList values;
};
// Takes each month or ticket for the request while no other request holds
// it (and `guard` holds); one held meanwhile is left to its holder. Joins
// the caller's transaction.
void take(const QSqlDatabase& db, Kind kind, const QList<qint64>& ids, qint64 requestId, const While& guard = {});
// The request holding it, 0 when none.
qint64 holderOf(const QSqlDatabase& db, Kind kind, qint64 id);
// The first of them held by a request, 0 when none.
qint64 holderOfAny(const QSqlDatabase& db, Kind kind, const QList<qint64>& ids);
// Every one of that kind held, with the request holding it.
QHash<qint64, qint64> all(const QSqlDatabase& db, Kind kind);
// What the request holds of that kind.
QList<qint64> heldBy(const QSqlDatabase& db, Kind kind, qint64 requestId);
// Hands each of them the request `from` holds over to the request `to`
// (one held by another is left as it is). Joins the caller's transaction.
void pass(const QSqlDatabase& db, Kind kind, const QList<qint64>& ids, qint64 from, qint64 to);
// Gives back everything the request holds.
void release(const QSqlDatabase& db, qint64 requestId);

// Whether another request holds `idColumn` (a row of WYZJ or 票据):
// "EXISTS (…)" taking three values after those before it, the kind's text,
// the row's ID when idColumn is "?", and the request the write acts for (0:
// none).
QString heldByOther(const QString& idColumn);
// The guard of every write of a month or a ticket: " AND NOT " and the above.
QString notHeld(const QString& idColumn);
// The request holding the row, as a column of a read: "(SELECT 请求ID …)"
// taking one value, the kind's text.
QString holderColumn(const QString& idColumn);

} // namespace Ledger::Holds
