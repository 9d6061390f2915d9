/*
 * Sets the global SpecialAuditRight from 专项审核权限表 for the department and post logged in with, so it
 * must run after LoginState holds them; only rows of 类型 'Tolvane' for that pair grant the right.
 */
#include "shell/SpecialAudit.h"

#include "common/Sql.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

void LoadSpecialAuditRight()
{
    try {
        SpecialAuditRight = Sql::exists(DbConnection(),
                                        QStringLiteral("SELECT     ID, 类型, 部门代号, 岗位代号 From 专项审核权限表"
                                                       " WHERE     (部门代号 = ?) AND (岗位代号 = ?) AND (类型 = 'Tolvane')"),
                                        {LoginState.DeptCode, LoginState.PostCode});
    } catch (const AppError&) {
        // A right that cannot be read is not held.
        SpecialAuditRight = false;
    }
}
