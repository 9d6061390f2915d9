/*
 * Reads and writes the 车辆分组信息 rows of one registration through Sql::exec. Active plates are the
 * rows with no 取消日期, and unsent plates are the rows with 上传 = 0. save and markSent each put their
 * writes in one Sql::Transaction that is committed only after the last statement.
 */
#include "registration/VehicleGroupStore.h"

#include <QSqlQuery>

#include "common/Sql.h"

namespace VehicleGroupStore {

QList<Plate> activePlates(const QSqlDatabase& db, qint32 registrationId)
{
    QSqlQuery q = Sql::exec(
        db, QStringLiteral("SELECT ID, 牌照 FROM 车辆分组信息 WHERE 登记ID = ? AND 取消日期 IS NULL ORDER BY ID"),
        {registrationId});
    QList<Plate> out;
    while (q.next())
        out << Plate{q.value(0).toLongLong(), Sql::text(q, 1)};
    return out;
}

void save(const QSqlDatabase& db, qint32 registrationId, const SavePlan& plan, const QDate& today)
{
    Sql::Transaction tx(db);
    // Removals are written before inserts, and both leave 上传 at 0 so that the next upload sends
    // them.
    for (const qint64 id : plan.removals)
        Sql::exec(db, QStringLiteral("UPDATE 车辆分组信息 SET 取消日期 = ?, 上传 = 0 WHERE ID = ?"), {today, id});
    for (const QString& plate : plan.inserts)
        Sql::exec(db, QStringLiteral("INSERT INTO 车辆分组信息 (登记ID, 牌照, 上传) VALUES (?, ?, 0)"),
                  {registrationId, plate});
    tx.commit();
}

QList<Unsent> unsentPlates(const QSqlDatabase& db, qint32 registrationId)
{
    QSqlQuery q = Sql::exec(
        db, QStringLiteral("SELECT ID, 牌照, 取消日期 FROM 车辆分组信息 WHERE 登记ID = ? AND 上传 = 0 ORDER BY ID"),
        {registrationId});
    QList<Unsent> out;
    while (q.next())
        out << Unsent{q.value(0).toLongLong(), Sql::text(q, 1), !q.value(2).isNull()};
    return out;
}

void markSent(const QSqlDatabase& db, const QList<qint64>& ids)
{
    Sql::Transaction tx(db);
    for (const qint64 id : ids)
        Sql::exec(db, QStringLiteral("UPDATE 车辆分组信息 SET 上传 = 1 WHERE ID = ?"), {id});
    tx.commit();
}

} // namespace VehicleGroupStore
