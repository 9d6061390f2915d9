#include "ledger/Repricing.h"

#include <QHash>
#include <QSqlQuery>

#include "common/Dialect.h"
#include "common/Sql.h"

namespace Ledger {

RepricePlan planReprice(const QList<RepricedRow>& rows, const Decimal& newAmount)
{
    RepricePlan plan;
    // What each month bills through difference rows written before.
    QHash<QString, Decimal> earlier;
    for (const RepricedRow& r : rows)
        if (r.difference)
            earlier[r.month] += r.amount;
    for (int i = 0; i < rows.size(); ++i) {
        const RepricedRow& r = rows[i];
        if (r.difference)
            continue;
        if (!r.received && !r.preIssued)
            plan.reprice << r.id;
        else
            plan.differences << RepricedDifference{i, newAmount - (r.amount + earlier.value(r.month))};
    }
    return plan;
}

QList<RepricedRow> itemMonthsFrom(const QSqlDatabase& db, const Payer& payer, const QString& itemCode,
                                  const QString& fromMonth)
{
    const QString payerColumn = payer.kind == Payer::Registration ? QStringLiteral("DJ_ID") : QStringLiteral("CW_ID");
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT ZJ_ID, ZJ_CNY, ZJ_JE, ZJ_SKRQ, ZJ_BDRQ, 发票号码, 交易订单号 FROM WYZJ") +
                                Dialect::lockedRead(Dialect::kindOf(db)) + QStringLiteral(" WHERE ") + payerColumn +
                                QStringLiteral(" = ? AND ZJ_LX = ? AND ZJ_CNY >= ? ORDER BY ZJ_CNY, ZJ_ID"),
                            {payer.id, Sql::code(itemCode), fromMonth});
    QList<RepricedRow> rows;
    while (q.next()) {
        RepricedRow row;
        row.id = q.value(0).toLongLong();
        row.month = Sql::text(q, 1);
        row.amount = Decimal::fromSql(q.value(2));
        row.received = !q.value(3).isNull() && !Sql::text(q, 3).isEmpty();
        row.difference = !q.value(4).isNull() && !Sql::text(q, 4).isEmpty();
        row.preIssued = !row.received && !Sql::text(q, 5).trimmed().isEmpty() && Sql::text(q, 6).trimmed().isEmpty();
        rows << row;
    }
    return rows;
}

Result repriceFrom(const QSqlDatabase& db, const Payer& payer, const QString& itemCode, const QString& fromMonth,
                   const Decimal& newAmount, const QDate& made)
{
    const QList<RepricedRow> rows = itemMonthsFrom(db, payer, itemCode, fromMonth);
    const RepricePlan plan = planReprice(rows, newAmount);
    QHash<qint64, Decimal> read;
    for (const RepricedRow& row : rows)
        read.insert(row.id, row.amount);
    for (qint64 id : plan.reprice)
        if (Result refused = reprice(db, payer, {id, read.value(id)}, newAmount))
            return refused;
    for (const RepricedDifference& d : plan.differences)
        if (Result refused = addDifference(db, payer, {rows[d.source].id, std::nullopt}, {d.amount, made}))
            return refused;
    return std::nullopt;
}

} // namespace Ledger
