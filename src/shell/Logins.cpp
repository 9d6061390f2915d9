/*
 * Queries the staff tables for the login: whether an employee holds a post, whether a password
 * matches, and which posts an employee may log in with. The post queries join post assignments to
 * the employee record and require both the leaving date and the post-leaving date to be null, so
 * only current employees in current posts count.
 */
#include "shell/Logins.h"

#include <QSqlQuery>

#include "common/Sql.h"
#include "platform/Errors.h"

namespace Logins {

bool holdsActivePost(const QSqlDatabase& db, const QString& user, const QString& post)
{
    // Both codes are trimmed here, whereas the other queries pass the user code as given.
    return Sql::exists(db,
                       QStringLiteral("SELECT 岗位员工new.员工代号 FROM 岗位员工new"
                                      " INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号"
                                      " WHERE 岗位员工new.员工代号 = ? AND 岗位员工new.岗位代号 = ?"
                                      " AND 员工档案.离职日期 IS NULL AND 岗位员工new.离岗日期 IS NULL"),
                       {Sql::code(user.trimmed()), Sql::code(post.trimmed())});
}

bool passwordMatches(const QSqlDatabase& db, const QString& user, const QString& password)
{
    // The password is trimmed before the comparison, so blanks typed around it are ignored.
    return Sql::exists(db, QStringLiteral("Select * From 员工档案 Where 工号 = ? and 帐号密码 = ?"),
                       {Sql::code(user), Sql::code(password.trimmed())});
}

QList<Post> activePosts(const QSqlDatabase& db, const QString& user)
{
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral("Select 员工档案.姓名,职能部门类别.部门类别代号,职能部门类别.部门类别名称,岗位类别.岗位类别编号,岗位类别名称,"
                       " 职能部门new.职能部门编号 , 职能部门new.职能部门名称, 岗位信息new.岗位代号, 岗位信息new.岗位名称,"
                       " 岗位员工new.主要岗位 From 岗位员工new"
                       " Inner joIn 岗位信息new on 岗位员工new.岗位代号 = 岗位信息new.岗位代号"
                       " Inner joIn 职能部门new on 岗位信息new.职能部门代号 = 职能部门new.职能部门编号"
                       " Inner joIn 岗位类别 on 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
                       " Inner joIn 职能部门类别 on 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号"
                       " Inner joIn 员工档案 on 岗位员工new.员工代号 = 员工档案.工号"
                       " Where 岗位员工new.员工代号 = ?"
                       " and 员工档案.离职日期 is null AND (岗位员工new.离岗日期 IS NULL)"),
        {Sql::code(user)});
    // Rejects a Null column instead of letting it become an empty string in the login fields.
    auto notNull = [&q](int column) {
        const QVariant v = q.value(column);
        if (v.isNull())
            throw Err::InvalidUseOfNull();
        return v.toString();
    };
    QList<Post> out;
    while (q.next()) {
        Post p;
        LoginStateFields& r = p.fields;
        // The user code is kept as the caller passed it, not as the table stores it.
        r.UserCode = user;
        r.UserName = notNull(0);
        r.DeptCode = notNull(5);
        r.DeptName = notNull(6);
        r.PostCode = notNull(7);
        r.PostName = notNull(8);
        r.DeptCategoryCode = notNull(1);
        r.DeptCategoryName = notNull(2);
        r.PostCategoryCode = notNull(3);
        r.PostCategoryName = notNull(4);
        // The main-post flag is true for any non-zero value; Null is rejected like the text
        // columns.
        if (q.value(9).isNull())
            throw Err::InvalidUseOfNull();
        p.main = q.value(9).toInt() != 0;
        out << p;
    }
    return out;
}

} // namespace Logins
