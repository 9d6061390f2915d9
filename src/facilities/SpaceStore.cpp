/*
 * Database reads and writes for the parking-space screen. Each function takes the connection and
 * runs parameterised SQL through the Sql helpers. The listings read rows in query order into plain
 * lists, and the category functions each write one row. setFee, copy and settleOwner put several
 * statements inside one Sql::Transaction and reach commit only after every step has succeeded.
 * settleOwner checks the plan against the months it was classified from, applies each month's
 * action, stamps the period's 结账日期, then checks again for new months before committing.
 */
#include "facilities/SpaceStore.h"

#include <QSqlQuery>

#include "common/Sql.h"
#include "platform/VbRuntime.h"
#include "ledger/LedgerMonths.h"
#include "ledger/SettlementRules.h"

namespace SpaceStore {

QStringList vehicleTypes(const QSqlDatabase& db)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 车型 FROM 车型"));
    QStringList out;
    while (q.next())
        out << Sql::text(q, 0);
    return out;
}

QList<SpaceMap::SpaceRow> spaces(const QSqlDatabase& db, const QString& office, const QString& garage)
{
    // Only rows with Sc = 0 are listed. The LEFT JOIN keeps a space whose 产权类别 matches no
    // category, with a null colour in the fourth column. The bound values go in placeholder order:
    // garage, then office.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT s.ID, s.车位编号, s.车位名称, c.颜色 FROM 车位说明表 s "
                                           "LEFT JOIN 车位产权类别 c ON c.类别 = s.产权类别 "
                                           "WHERE s.Sc = 0 AND s.车库编号 = ? AND s.管理处 = ? ORDER BY s.ID"),
                            {garage, office});
    QList<SpaceMap::SpaceRow> out;
    while (q.next())
        out.append({q.value(0).toLongLong(), Sql::text(q, 1), Sql::text(q, 2), q.value(3)});
    return out;
}

std::optional<QSqlRecord> space(const QSqlDatabase& db, const QString& office, const QString& garage,
                                const QString& number)
{
    // The number is passed through Sql::code before it is compared. When several listed rows share
    // the number, ORDER BY ID makes the lowest ID the one returned.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT * FROM 车位说明表 WHERE 车位编号 = ? AND Sc = 0 AND 车库编号 = ? AND 管理处 = ? ORDER BY ID"),
                            {Sql::code(number), garage, office});
    // No matching row gives nullopt. The screen treats that as a space with no saved row.
    if (!q.next())
        return std::nullopt;
    return q.record();
}

QList<Category> categories(const QSqlDatabase& db)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ID, 类别, 颜色, 显示 FROM 车位产权类别 ORDER BY ID"));
    QList<Category> out;
    while (q.next())
        out << Category{q.value(0).toLongLong(), Sql::text(q, 1), quint32(q.value(2).toLongLong()), q.value(3)};
    return out;
}

void addCategory(const QSqlDatabase& db, const QString& name, quint32 colour, int shown)
{
    // The colour is widened to qint64 before it is bound, so 0xFFFFFFFF is stored as 4294967295
    // rather than as -1.
    Sql::insertRow(db, QStringLiteral("车位产权类别"),
                   {{QStringLiteral("类别"), name}, {QStringLiteral("颜色"), qint64(colour)}, {QStringLiteral("显示"), shown}});
}

void updateCategory(const QSqlDatabase& db, qint64 id, const QString& name, quint32 colour, int shown)
{
    Sql::updateRow(db, QStringLiteral("车位产权类别"),
                   {{QStringLiteral("类别"), name}, {QStringLiteral("颜色"), qint64(colour)}, {QStringLiteral("显示"), shown}},
                   QStringLiteral("ID = ?"), {id});
}

void removeCategory(const QSqlDatabase& db, qint64 id)
{
    Sql::exec(db, QStringLiteral("DELETE FROM 车位产权类别 WHERE ID = ?"), {id});
}

void setFee(const QSqlDatabase& db, const QString& office, const QString& garage, const QList<qint64>& ids,
            const Decimal& fee)
{
    // If any update throws, commit is never reached.
    Sql::Transaction tx(db);
    // One prepared statement is reused for every ID. The office and garage conditions leave
    // untouched any ID that belongs to another garage.
    Sql::Statement update(db, QStringLiteral("UPDATE 车位说明表 SET 收费标准 = ? WHERE ID = ? AND 管理处 = ? AND 车库编号 = ?"));
    for (qint64 id : ids)
        update.run({fee.rounded(2).toSql(), id, office, garage});
    tx.commit();
}

Copied copy(const QSqlDatabase& db, const Ownership::Fields& fields, const Ownership::CopyOptions& options,
            const QList<Ownership::CopyCell>& cells, const Ownership::Context& c)
{
    Sql::Transaction tx(db);
    Copied out;
    // The targets are read inside the same transaction that writes them, so the plan is built from
    // the state it will overwrite.
    out.plan = Ownership::copyPlan(fields, options, Ownership::copyTargets(db, c.office, c.garage, cells), c);
    out.saved = Ownership::writeCopy(db, out.plan);
    tx.commit();
    return out;
}

QList<OwnerSettlement::Month> ownerReceivables(const QSqlDatabase& db, qint64 periodId)
{
    // The months with their state first, then their item's name and receipt date.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT ") + Ledger::monthColumns() +
                                QStringLiteral(", SETUPSFXM.XM, WYZJ.ZJ_SKRQ"
                                               " FROM WYZJ INNER JOIN SETUPSFXM ON WYZJ.ZJ_LX = SETUPSFXM.DH"
                                               " WHERE WYZJ.CW_ID = ? ORDER BY WYZJ.ZJ_LX, WYZJ.ZJ_CNY, WYZJ.ZJ_ID"),
                            Ledger::withMonthColumns({periodId}));
    // The two extra columns come right after the month columns, in the SELECT order: the item name
    // at kMonthColumnCount and the receipt date one after it.
    constexpr int kItem = Ledger::kMonthColumnCount, kReceived = kItem + 1;
    QList<OwnerSettlement::Month> out;
    while (q.next()) {
        const Ledger::Month read = Ledger::monthAt(q);
        OwnerSettlement::Month m;
        m.zjId = read.id;
        m.item = Sql::text(q, kItem);
        m.month = read.month;
        m.amount = read.amount.rounded(2);
        m.received = Vb::ShortDate(q.value(kReceived));
        m.settled = read.settled();
        out << m;
    }
    return out;
}

bool settleOwner(const QSqlDatabase& db, qint64 periodId, const QList<OwnerSettlement::Month>& months,
                 const OwnerSettlement::Plan& plan, const QDate& settlement, bool keepRefunds, const QDateTime& now)
{
    // plan.actions is matched to months by index. A size mismatch, or a plan that still needs
    // collecting, throws before any statement runs.
    if (plan.actions.size() != months.size() || plan.mustCollect())
        throw Err::InvalidProcedureCall();
    const QDate& day = settlement;
    const Ledger::Payer payer = Ledger::Payer::period(periodId);
    const Ledger::SettlementDates dates{settlement, now.date(), now};
    Sql::Transaction t(db, Sql::Transaction::Write);
    // A month billed after the classification would stay open on a settled period.
    QSet<qint64> planned;
    for (const OwnerSettlement::Month& m : months)
        planned.insert(m.zjId);
    // Returning before commit leaves nothing written.
    if (Ledger::unplanned(db, payer, planned))
        return false;
    for (int i = 0; i < months.size(); ++i) {
        const QString& action = plan.actions[i];
        // Each month is identified only by its WYZJ id; the second part is left empty.
        const Ledger::Seen seen{months[i].zjId, std::nullopt};
        Ledger::Result refused;
        // Any other action, and 退款 when keepRefunds is set, writes nothing for that month.
        if (action == Settlement::调整)
            refused = Ledger::adjust(db, payer, seen, dates);
        else if (action == Settlement::删除)
            refused = Ledger::remove(db, payer, seen);
        else if (action == Settlement::退款 && !keepRefunds)
            refused = Ledger::settleRefund(db, payer, seen, dates, now.date());
        // A single refused month ends the whole settlement with false, before commit.
        if (refused)
            return false;
    }
    // The stamp applies only while 结账日期 is still null. If the period is missing or already closed,
    // the count is not 1 and the call returns false.
    if (Sql::updateRow(db, QStringLiteral("车位产权"), {{QStringLiteral("结账日期"), day}},
                       QStringLiteral("ID = ? AND 结账日期 IS NULL"), {periodId}) != 1)
        return false;
    // Once stamped no month is billed to the period; one billed since the
    // check above (another desk's generation) would stay open on it.
    if (Ledger::unplanned(db, payer, planned))
        return false;
    t.commit();
    return true;
}

} // namespace SpaceStore
