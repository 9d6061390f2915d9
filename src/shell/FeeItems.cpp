/*
 * Lists active parking fee items and keeps a registration's fee items in 车位收费项目表, where a row with
 * Null 终止日期 is in force. start inserts a row, and the end functions set 终止日期 only on rows still in
 * force. switchTo ends and then starts, so one code can change amount or start date.
 */
#include "shell/FeeItems.h"

#include <QSqlQuery>

#include "common/Sql.h"

namespace FeeItems {

QStringList parking(const QSqlDatabase& db)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT DH, XM FROM SETUPSFXM WHERE 收费类别 = ? AND 终止日期 IS NULL ORDER BY DH"),
                            {QStringLiteral("停车收费")});
    QStringList out;
    while (q.next())
        out << Sql::code(Sql::text(q, 0)) + QLatin1Char(' ') + Sql::text(q, 1);
    return out;
}

qint64 start(const QSqlDatabase& db, qint64 registrationId, const QString& code, const Decimal& amount,
             const QDate& startsOn)
{
    return Sql::insert(db,
                       QStringLiteral("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期) VALUES (?, ?, ?, ?)"),
                       {registrationId, Sql::code(code), amount.toSql(), startsOn});
}

bool inForce(const QSqlDatabase& db, qint64 registrationId, const QString& code)
{
    return Sql::exists(db, QStringLiteral("SELECT ID FROM 车位收费项目表 WHERE 登记ID = ? AND 项目代号 = ? AND 终止日期 IS NULL"),
                       {registrationId, Sql::code(code)});
}

int endInForce(const QSqlDatabase& db, qint64 registrationId, const QString& code, const QVariant& endedOn)
{
    return Sql::exec(db,
                     QStringLiteral("UPDATE 车位收费项目表 SET 终止日期 = ? WHERE 项目代号 = ? AND 登记ID = ? AND 终止日期 IS NULL"),
                     {endedOn, Sql::code(code), registrationId})
        .numRowsAffected();
}

int endAllInForce(const QSqlDatabase& db, qint64 registrationId, const QVariant& endedOn)
{
    return Sql::exec(db, QStringLiteral("UPDATE 车位收费项目表 SET 终止日期 = ? WHERE 登记ID = ? AND 终止日期 IS NULL"),
                     {endedOn, registrationId})
        .numRowsAffected();
}

bool end(const QSqlDatabase& db, qint64 registrationId, qint64 id, const QVariant& endedOn)
{
    // This is true only when exactly one row changed; an already ended row or an id of another
    // registration gives false.
    return Sql::exec(db,
                     QStringLiteral("UPDATE 车位收费项目表 SET 终止日期 = ? WHERE ID = ? AND 登记ID = ? AND 终止日期 IS NULL"),
                     {endedOn, id, registrationId})
               .numRowsAffected() == 1;
}

qint64 switchTo(const QSqlDatabase& db, qint64 registrationId, const QString& code, const Decimal& amount,
                const QVariant& endedOn, const QDate& startsOn)
{
    // The count is ignored, so switching works when nothing was in force. Ending comes first, so
    // the new row is not ended along with the old one.
    endInForce(db, registrationId, code, endedOn);
    return start(db, registrationId, code, amount, startsOn);
}

} // namespace FeeItems
