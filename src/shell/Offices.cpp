#include "shell/Offices.h"

#include <QSqlQuery>

#include "common/Sql.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

QStringList OfficeEntries()
{
    QSqlQuery q = SpecialAuditRight
        ? Sql::exec(DbConnection(), QStringLiteral("SELECT GYD_DH, GYD_Name FROM 设置管理处 ORDER BY GYD_dh"))
        : Sql::exec(DbConnection(), QStringLiteral("SELECT GYD_DH, GYD_Name FROM 设置管理处 WHERE 对应部门代号 = ? ORDER BY GYD_dh"),
                    {LoginState.DeptCode});
    QStringList out;
    while (q.next())
        out << Sql::text(q, 0) + QLatin1Char(' ') + Sql::text(q, 1);
    return out;
}
