#include "shell/AuditRight.h"

#include "common/Dialect.h"
#include "common/Sql.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

void LoadSpecialAuditRight()
{
    try {
        // The codes are matched as the suite's server matches them (letter
        // case and trailing blanks ignored), also on the embedded database.
        const QSqlDatabase db = DbConnection();
        SpecialAuditRight = Sql::exists(db,
                                        QStringLiteral("SELECT     ID, 类型, 部门代号, 岗位代号 From 专项审核权限表"
                                                       " WHERE     (")
                                            + Dialect::textEquals(db, QStringLiteral("部门代号")) + QStringLiteral(") AND (")
                                            + Dialect::textEquals(db, QStringLiteral("岗位代号"))
                                            + QStringLiteral(") AND (类型 = 'Tolvane')"),
                                        {LoginState.DeptCode, LoginState.PostCode});
    } catch (const AppError&) {
        // A right that cannot be read is not held.
        SpecialAuditRight = false;
    }
}
