#include "shell/AuditRight.h"

#include "common/Sql.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

void LoadSpecialAuditRight()
{
    try {
        // The codes are matched as the suite's server matches them (letter
        // case and trailing blanks ignored); the embedded schema does the same.
        const QSqlDatabase db = DbConnection();
        SpecialAuditRight = Sql::exists(db,
                                        QStringLiteral("SELECT     ID, 类型, 部门代号, 岗位代号 From 专项审核权限表"
                                                       " WHERE     (部门代号 = ?) AND (岗位代号 = ?) AND (类型 = 'Tolvane')"),
                                        {Sql::code(LoginState.DeptCode), Sql::code(LoginState.PostCode)});
    } catch (const AppError&) {
        // A right that cannot be read is not held.
        SpecialAuditRight = false;
    }
}
