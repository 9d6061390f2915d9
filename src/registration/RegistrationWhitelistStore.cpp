/*
 * Reads a garage's registrations not yet accepted by the gateway into whitelist rows, and marks
 * one by its id once accepted.
 */
#include "registration/RegistrationWhitelistStore.h"

#include <QSqlQuery>

#include "common/Sql.h"

namespace RegistrationWhitelistStore {

QList<Unsent> unsent(const QSqlDatabase& db, const QString& office, const QString& garage)
{
    // The LEFT JOIN finds the space through its DJ_ID, so a cancelled registration whose space was
    // freed has no s row; the NOT EXISTS sub-query compares plates within the same office and
    // garage.
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral(
            "SELECT r.登记ID, s.ID, s.车位编号, s.车位名称, r.车位编号, r.车位名称, r.车型, r.车主姓名, r.联系电话, "
            "r.地址, r.身份证, r.牌照号, r.登记日期, r.注销日期 "
            "FROM 车位申请登记表 r LEFT JOIN 车位说明表 s ON s.DJ_ID = r.登记ID "
            "WHERE r.管理处 = ? AND r.车库编号 = ? AND r.上传 = 0 "
            "AND (r.注销日期 IS NULL OR NOT EXISTS (SELECT 1 FROM 车位申请登记表 a WHERE a.管理处 = r.管理处 "
            "AND a.车库编号 = r.车库编号 AND a.牌照号 = r.牌照号 AND a.注销日期 IS NULL)) "
            "ORDER BY CASE WHEN r.注销日期 IS NULL THEN 0 ELSE 1 END, r.登记ID"),
        {Sql::code(office), Sql::code(garage)});
    QList<Unsent> out;
    while (q.next()) {
        Unsent u;
        u.id = q.value(0).toInt();
        // s.ID decides where the space comes from: a linked space gives its own columns, else the
        // registration's 车位编号 and 车位名称 are used.
        const bool onSpace = !q.value(1).isNull();
        WhitelistRow& r = u.row;
        r.spaceNumber = onSpace ? q.value(2) : q.value(4);
        r.spaceName = onSpace ? q.value(3) : q.value(5);
        r.vehicleType = q.value(6);
        r.ownerName = q.value(7);
        r.phone = q.value(8);
        r.address = q.value(9);
        r.certificate = q.value(10);
        r.plate = q.value(11);
        r.registrationDate = q.value(12);
        r.cancellationDate = q.value(13);
        out << u;
    }
    return out;
}

void markSent(const QSqlDatabase& db, qint32 registrationId)
{
    // Marks by 登记ID alone, without office or garage.
    Sql::exec(db, QStringLiteral("UPDATE 车位申请登记表 SET 上传 = 1 WHERE 登记ID = ?"), {registrationId});
}

} // namespace RegistrationWhitelistStore
