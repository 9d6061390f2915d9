/*
 * Reads, with bound department codes, the names of a department's post holders and whether it has
 * closed its books on or after a given day.
 */
#include "shell/Departments.h"

#include <QSqlQuery>

#include "common/Sql.h"

namespace Departments {

QStringList staff(const QSqlDatabase& db, const QString& deptCode)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 员工档案.姓名"
                                           " FROM 岗位信息new INNER JOIN 员工档案 ON 岗位信息new.工号 = 员工档案.工号"
                                           " WHERE 岗位信息new.职能部门代号 = ?"
                                           " ORDER BY 岗位信息new.岗位代号"),
                            {Sql::code(deptCode)});
    QStringList out;
    while (q.next())
        out << Sql::text(q, 0);
    return out;
}

bool periodClosed(const QSqlDatabase& db, const QString& deptCode, const QDate& day)
{
    // Any 封帐 row dated on or after the day counts, so a later closing also closes earlier days.
    return Sql::exists(db, QStringLiteral("SELECT 1 FROM 封帐 WHERE 职能部门代号 = ? AND 封帐日期 >= ?"),
                       {Sql::code(deptCode), day});
}

} // namespace Departments
