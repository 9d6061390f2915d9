/*
 * Records one audit row per master-data change, timestamped by the database server when it answers
 * and by the local clock otherwise.
 */
#include "shell/AuditTrail.h"

#include <QDateTime>

#include "common/Sql.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

void WriteAuditTrail(const QString& action, const QString& table, const QString& caption)
{
    try {
        const QSqlDatabase db = DbConnection();
        QDateTime when = QDateTime::currentDateTime();
        const QVariant serverTime = Sql::scalar(db, QStringLiteral("select GETDATE()"));
        // An invalid result keeps the local time.
        if (serverTime.isValid())
            when = serverTime.toDateTime();
        Sql::exec(db, QStringLiteral("insert into 事务记录(代号 ,日期,操作,表名,窗体) values(?,?,?,?,?)"),
                  {LoginState.UserCode, when, action, table, caption});
    } catch (...) {
        // The audit trail never interrupts the change it records.
    }
}
