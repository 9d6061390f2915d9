// The holds of outside requests; see Holds.h.
#include "ledger/Holds.h"

#include "common/Sql.h"

namespace Ledger::Holds {

QString kindText(Kind k)
{
    // A value outside the two cases yields "".
    switch (k) {
    case Kind::Month: return QStringLiteral("月份");
    case Kind::Ticket: return QStringLiteral("票据");
    }
    return {};
}

void take(const QSqlDatabase& db, Kind kind, const QList<qint64>& ids, qint64 requestId, const While& guard)
{
    // The NOT EXISTS clause makes a second take of an object that is already held leave its first
    // holder in place.
    Sql::Statement insert(db, QStringLiteral("INSERT INTO 外部请求占用 (类别, 对象ID, 请求ID) SELECT ?, ?, ?"
                                             " WHERE NOT EXISTS (SELECT 1 FROM 外部请求占用 WHERE 类别 = ? AND 对象ID = ?)") +
                                  (guard.sql.isEmpty() ? QString() : QStringLiteral(" AND ") + guard.sql));
    const QString k = kindText(kind);
    for (const qint64 id : ids)
        insert.run(QVariantList{k, id, requestId, k, id} + guard.values);
}

qint64 holderOf(const QSqlDatabase& db, Kind kind, qint64 id)
{
    // When no row exists the scalar is null, and it converts to 0, meaning not held.
    return Sql::scalar(db, QStringLiteral("SELECT 请求ID FROM 外部请求占用 WHERE 类别 = ? AND 对象ID = ?"),
                       {kindText(kind), id})
        .toLongLong();
}

qint64 holderOfAny(const QSqlDatabase& db, Kind kind, const QList<qint64>& ids)
{
    // Objects are checked in the order given, and the first holder is returned. For example, with
    // ids {5, 7} and only 7 held by request 12, the result is 12.
    for (const qint64 id : ids)
        if (const qint64 holder = holderOf(db, kind, id))
            return holder;
    return 0;
}

QHash<qint64, qint64> all(const QSqlDatabase& db, Kind kind)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 对象ID, 请求ID FROM 外部请求占用 WHERE 类别 = ?"), {kindText(kind)});
    QHash<qint64, qint64> held;
    while (q.next())
        held.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
    return held;
}

QList<qint64> heldBy(const QSqlDatabase& db, Kind kind, qint64 requestId)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 对象ID FROM 外部请求占用 WHERE 类别 = ? AND 请求ID = ? ORDER BY 对象ID"),
                            {kindText(kind), requestId});
    QList<qint64> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

void pass(const QSqlDatabase& db, Kind kind, const QList<qint64>& ids, qint64 from, qint64 to)
{
    // The 请求ID = from condition leaves untouched any object held by a request other than from.
    Sql::Statement update(db, QStringLiteral("UPDATE 外部请求占用 SET 请求ID = ? WHERE 类别 = ? AND 对象ID = ? AND 请求ID = ?"));
    const QString k = kindText(kind);
    for (const qint64 id : ids)
        update.run({to, k, id, from});
}

void release(const QSqlDatabase& db, qint64 requestId)
{
    // Holds of both kinds are removed at once.
    Sql::exec(db, QStringLiteral("DELETE FROM 外部请求占用 WHERE 请求ID = ?"), {requestId});
}

QString heldByOther(const QString& idColumn)
{
    // idColumn is spliced in as text. With "WYZJ.ZJ_ID", the clause takes two values: the kind,
    // then the acting request. An acting request of 0 makes any holder count as another.
    return QStringLiteral("EXISTS (SELECT 1 FROM 外部请求占用 WHERE 类别 = ? AND 对象ID = %1 AND 请求ID <> ?)").arg(idColumn);
}

QString notHeld(const QString& idColumn) { return QStringLiteral(" AND NOT ") + heldByOther(idColumn); }

QString holderColumn(const QString& idColumn)
{
    // For an object that is not held, the subquery gives null.
    return QStringLiteral("(SELECT 请求ID FROM 外部请求占用 WHERE 类别 = ? AND 对象ID = %1)").arg(idColumn);
}

} // namespace Ledger::Holds
