/*
 * Reads a post's menu rights by joining its granted group rows to the group privilege table.
 */
#include "shell/MenuRights.h"

#include <QSqlQuery>

#include "common/Sql.h"

namespace MenuRights {

QList<QPair<QString, bool>> ofPost(const QSqlDatabase& db, const QString& postCode)
{
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral("SELECT DISTINCT 岗位权限设置.id , 岗位权限设置.组代号, 岗位权限设置.岗位代号, 岗位权限设置.授权, "
                       "GroupPrivilege.FormName, GroupPrivilege.Popedom"
                       " FROM  岗位权限设置 INNER JOIN GroupPrivilege ON 岗位权限设置.组代号 = GroupPrivilege.GroupID"
                       " Where 授权 = 1 AND 岗位代号 = ? ORDER BY GroupPrivilege.Popedom"),
        {Sql::code(postCode)});
    QList<QPair<QString, bool>> rights;
    while (q.next())
        rights.append({Sql::text(q, 4), q.value(5).toInt() != 0});
    return rights;
}

} // namespace MenuRights
