#include "shell/Offices.h"

#include <QSqlQuery>

#include "common/Sql.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

QStringList OfficeEntries()
{
    const QSqlDatabase db = DbConnection();
    // The department code is matched as the suite's server matches it
    // (letter case and trailing blanks ignored); the embedded schema does the same.
    QSqlQuery q = SpecialAuditRight
        ? Sql::exec(db, QStringLiteral("SELECT GYD_DH, GYD_Name FROM 设置管理处 ORDER BY GYD_dh"))
        : Sql::exec(db,
                    QStringLiteral("SELECT GYD_DH, GYD_Name FROM 设置管理处 WHERE 对应部门代号 = ? ORDER BY GYD_dh"),
                    {Sql::code(LoginState.DeptCode)});
    QStringList out;
    while (q.next())
        out << Sql::text(q, 0) + QLatin1Char(' ') + Sql::text(q, 1);
    return out;
}
