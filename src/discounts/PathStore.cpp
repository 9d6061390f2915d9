/*
 * Reads and writes the approval path table 停车费优惠签报审批路径设置 and its step table 停车费优惠签报审批路径设置详细,
 * passing every outside value as a bound parameter through the Sql helpers. Steps point to their
 * path by its 编号, not its ID, so the path code must be known before any step write.
 * Multi-statement writes run inside one Sql::Transaction, and every refusal or "gone" case returns
 * before commit(). The department and post readers only gather rows; ApprovalRules::DepartmentTree
 * builds the tree from departments and parent links.
 */
#include "discounts/PathStore.h"

#include <QSqlQuery>

#include "common/Sql.h"
#include "platform/Errors.h"

namespace PathStore {

using namespace ApprovalRules;

namespace {

// Shown in place of a holder's name when a step's post has no employee name and when a post's
// current employee has none.
const QString kNoHolder = QStringLiteral("岗位无人");

Path pathFrom(const QSqlQuery& q)
{
    // Columns are read by position, so every SELECT passed here must list ID, 编号, 名称, 大于, 小于 in
    // that order.
    return Path{q.value(0).toLongLong(), Sql::text(q, 1), Sql::text(q, 2), Decimal::fromSql(q.value(3)).toPlain(),
                Decimal::fromSql(q.value(4)).toPlain()};
}

// The other paths' ranges, for the overlap check.
QList<PathRange> rangesBut(const QSqlDatabase& db, qint64 id)
{
    QList<PathRange> out;
    // addPath passes 0 so saved paths are compared, while updatePath passes its own id so a path
    // is not checked against its old range.
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 编号, 大于, 小于 FROM 停车费优惠签报审批路径设置 WHERE ID <> ?"), {id});
    // A path with either bound Null is left out, so it never causes an overlap refusal.
    while (q.next())
        if (!q.value(1).isNull() && !q.value(2).isNull())
            out << PathRange{Sql::text(q, 0), Decimal::fromSql(q.value(1)), Decimal::fromSql(q.value(2))};
    return out;
}

// A refusal carries no id and no code, only the outcome and the text to show.
SaveResult refused(Saved why, const QString& message) { return SaveResult{why, 0, {}, message}; }

} // namespace

QList<Path> paths(const QSqlDatabase& db)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ID, 编号, 名称, 大于, 小于 FROM 停车费优惠签报审批路径设置 ORDER BY 编号"));
    QList<Path> out;
    while (q.next())
        out << pathFrom(q);
    return out;
}

std::optional<Path> pathOf(const QSqlDatabase& db, qint64 id)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ID, 编号, 名称, 大于, 小于 FROM 停车费优惠签报审批路径设置 WHERE ID = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return pathFrom(q);
}

SaveResult addPath(const QSqlDatabase& db, const QString& typedCode, const QString& name, const QString& above,
                   const QString& upTo)
{
    Sql::Transaction tx(db);
    // The range is checked before a code is chosen, so a bad range never uses up a serial.
    const RangeCheck check = CheckRange(above, upTo, rangesBut(db, 0));
    if (check != RangeCheck::Ok)
        return refused(Saved::BadRange, RangeMessage(check));
    // The AutoCode comparison uses the untrimmed text, while blank is judged after trimming.
    const bool automatic = typedCode.trimmed().isEmpty() || typedCode == AutoCode;
    QString code = typedCode.trimmed();
    qint64 serial = 0;
    const auto taken = [&](const QString& c) {
        return Sql::exists(db, QStringLiteral("SELECT ID FROM 停车费优惠签报审批路径设置 WHERE 编号 = ?"), {c});
    };
    if (automatic) {
        // MAX is Null on an empty table, so the first serial is 1. Typed codes are stored with
        // serial 0 and never raise MAX; if serial 5 gives a code someone typed earlier, the loop
        // tries 6, then 7, until one is free.
        serial = Sql::scalar(db, QStringLiteral("SELECT MAX(流水号) FROM 停车费优惠签报审批路径设置")).toLongLong() + 1;
        code = PathCode(serial);
        while (taken(code))
            code = PathCode(++serial);
    } else if (taken(code)) {
        return refused(Saved::Exists, code + QStringLiteral("已经存在，请输入新的编号"));
    }
    SaveResult r;
    r.id = Sql::insert(db,
                       QStringLiteral("INSERT INTO 停车费优惠签报审批路径设置 (编号, 名称, 大于, 小于, 流水号) VALUES (?, ?, ?, ?, ?)"),
                       {code, name, PercentValue(above)->toSql(), PercentValue(upTo)->toSql(), serial});
    tx.commit();
    r.outcome = Saved::Yes;
    r.code = code;
    return r;
}

SaveResult updatePath(const QSqlDatabase& db, qint64 id, const QString& name, const QString& above, const QString& upTo)
{
    Sql::Transaction tx(db);
    const RangeCheck check = CheckRange(above, upTo, rangesBut(db, id));
    if (check != RangeCheck::Ok)
        return refused(Saved::BadRange, RangeMessage(check));
    QSqlQuery q = Sql::exec(db, QStringLiteral("UPDATE 停车费优惠签报审批路径设置 SET 名称 = ?, 大于 = ?, 小于 = ? WHERE ID = ?"),
                            {name, PercentValue(above)->toSql(), PercentValue(upTo)->toSql(), id});
    // No row changed means the path was deleted meanwhile; the refusal carries an empty message.
    if (q.numRowsAffected() != 1)
        return refused(Saved::Gone, QString());
    tx.commit();
    SaveResult r;
    r.outcome = Saved::Yes;
    r.id = id;
    return r;
}

bool deletePath(const QSqlDatabase& db, qint64 id)
{
    Sql::Transaction tx(db);
    // An invalid QVariant here means no path has this ID.
    const QVariant code = Sql::scalar(db, QStringLiteral("SELECT 编号 FROM 停车费优惠签报审批路径设置 WHERE ID = ?"), {id});
    if (!code.isValid())
        return false;
    // Steps are matched by code, so they are removed first while the code is still known.
    Sql::exec(db, QStringLiteral("DELETE FROM 停车费优惠签报审批路径设置详细 WHERE 编号 = ?"), {code});
    Sql::exec(db, QStringLiteral("DELETE FROM 停车费优惠签报审批路径设置 WHERE ID = ?"), {id});
    tx.commit();
    return true;
}

QList<Step> steps(const QSqlDatabase& db, const QString& pathCode)
{
    // Inner joins leave out steps whose department or post no longer exists; the employee join is
    // outer, so a post without a holder still lists. ID breaks ties in 序.
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral("SELECT s.ID, s.序, s.部门, f.职能部门名称, s.岗位, p.岗位名称, e.姓名 "
                       "FROM 停车费优惠签报审批路径设置详细 s "
                       "INNER JOIN 岗位信息new p ON p.岗位代号 = s.岗位 "
                       "INNER JOIN 职能部门new f ON f.职能部门编号 = s.部门 "
                       "LEFT JOIN 员工档案 e ON e.工号 = p.工号 "
                       "WHERE s.编号 = ? ORDER BY s.序, s.ID"),
        {pathCode});
    QList<Step> out;
    while (q.next()) {
        const QString holder = Sql::text(q, 6);
        out << Step{q.value(0).toLongLong(), q.value(1).toInt(), Sql::text(q, 2) + QLatin1Char(' ') + Sql::text(q, 3),
                    Sql::text(q, 4) + QLatin1Char(' ') + Sql::text(q, 5), holder.isEmpty() ? kNoHolder : holder};
    }
    return out;
}

bool addStep(const QSqlDatabase& db, qint64 pathId, const QString& dept, const QString& post)
{
    Sql::Transaction tx(db);
    const QVariant code = Sql::scalar(db, QStringLiteral("SELECT 编号 FROM 停车费优惠签报审批路径设置 WHERE ID = ?"), {pathId});
    if (!code.isValid())
        return false;
    // MAX is Null for a path without steps, giving order 1; otherwise the new step comes after the
    // current last.
    const int order = Sql::scalar(db, QStringLiteral("SELECT MAX(序) FROM 停车费优惠签报审批路径设置详细 WHERE 编号 = ?"), {code}).toInt() + 1;
    Sql::exec(db, QStringLiteral("INSERT INTO 停车费优惠签报审批路径设置详细 (编号, 部门, 岗位, 序) VALUES (?, ?, ?, ?)"),
              {code, Sql::code(dept), Sql::code(post), order});
    tx.commit();
    return true;
}

bool updateStep(const QSqlDatabase& db, qint64 stepId, const QString& dept, const QString& post)
{
    // A single statement with no transaction; the step keeps its place, and false means the step
    // is gone.
    QSqlQuery q = Sql::exec(db, QStringLiteral("UPDATE 停车费优惠签报审批路径设置详细 SET 部门 = ?, 岗位 = ? WHERE ID = ?"),
                            {Sql::code(dept), Sql::code(post), stepId});
    return q.numRowsAffected() == 1;
}

bool deleteStep(const QSqlDatabase& db, qint64 stepId)
{
    Sql::Transaction tx(db);
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 编号, 序 FROM 停车费优惠签报审批路径设置详细 WHERE ID = ?"), {stepId});
    if (!q.next())
        return false;
    const QString code = Sql::text(q, 0);
    const int order = q.value(1).toInt();
    Sql::exec(db, QStringLiteral("DELETE FROM 停车费优惠签报审批路径设置详细 WHERE ID = ?"), {stepId});
    // Later steps close the gap: with steps 1, 2, 3, 4, deleting 2 turns 3 and 4 into 2 and 3.
    Sql::exec(db, QStringLiteral("UPDATE 停车费优惠签报审批路径设置详细 SET 序 = 序 - 1 WHERE 编号 = ? AND 序 > ?"), {code, order});
    tx.commit();
    return true;
}

bool moveStep(const QSqlDatabase& db, qint64 stepId, bool up)
{
    Sql::Transaction tx(db);
    const QVariant code = Sql::scalar(db, QStringLiteral("SELECT 编号 FROM 停车费优惠签报审批路径设置详细 WHERE ID = ?"), {stepId});
    if (!code.isValid())
        return false;
    // The steps in their listed order; the two exchange places and every
    // step is numbered 1 to n again (older data may share a number).
    QList<qint64> ids;
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ID FROM 停车费优惠签报审批路径设置详细 WHERE 编号 = ? ORDER BY 序, ID"), {code});
    while (q.next())
        ids << q.value(0).toLongLong();
    const qsizetype at = ids.indexOf(stepId);
    const qsizetype other = up ? at - 1 : at + 1;
    // Moving the first step up or the last one down returns false with nothing written.
    if (at < 0 || other < 0 || other >= ids.size())
        return false;
    ids.swapItemsAt(at, other);
    // Prepared once and run per step: for ids [a, b, c] with c moved up, the list becomes [a, c,
    // b] and they get 1, 2 and 3.
    Sql::Statement number(db, QStringLiteral("UPDATE 停车费优惠签报审批路径设置详细 SET 序 = ? WHERE ID = ?"));
    for (qsizetype i = 0; i < ids.size(); ++i)
        number.run({int(i + 1), ids[i]});
    tx.commit();
    return true;
}

QList<DepartmentNode> departmentTree(const QSqlDatabase& db)
{
    QList<Department> depts;
    QSqlQuery d = Sql::exec(db,
                            QStringLiteral("SELECT 职能部门编号, 职能部门名称 FROM 职能部门new "
                                           "WHERE 终止日期 IS NULL OR 终止日期 = '' ORDER BY 显示协调位置, 职能部门编号"));
    while (d.next())
        depts << Department{Sql::text(d, 0), Sql::text(d, 1)};
    QList<Parenthood> rows;
    QSqlQuery p = Sql::exec(db, QStringLiteral("SELECT ID, 职能部门编号, 上级部门编号, 起始日期 FROM 上级部门new"));
    while (p.next())
        rows << Parenthood{p.value(0).toLongLong(), Sql::text(p, 1), Sql::text(p, 2),
                           QDate::fromString(Sql::text(p, 3).left(10), Qt::ISODate)};
    return ApprovalRules::DepartmentTree(depts, rows);
}

QStringList postsOf(const QSqlDatabase& db, const QString& dept)
{
    // The employee joins are inner, so a post with no current employee row is not listed at all,
    // and a post with two current employees appears twice. Sorting by code length first puts "9"
    // before "10".
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 岗位信息new.岗位代号, 岗位信息new.岗位名称, 员工档案.姓名 FROM 岗位信息new "
                                           "INNER JOIN 岗位员工new ON 岗位员工new.岗位代号 = 岗位信息new.岗位代号 "
                                           "INNER JOIN 员工档案 ON 员工档案.工号 = 岗位员工new.员工代号 "
                                           "WHERE 岗位信息new.职能部门代号 = ? "
                                           "AND (岗位信息new.终止日期 IS NULL OR 岗位信息new.终止日期 = '') "
                                           "AND (岗位员工new.离岗日期 IS NULL OR 岗位员工new.离岗日期 = '') "
                                           "ORDER BY LEN(岗位信息new.岗位代号), 岗位信息new.岗位代号"),
                            {Sql::code(dept)});
    QStringList out;
    while (q.next()) {
        const QString name = Sql::text(q, 2);
        out << Sql::text(q, 0) + QLatin1Char(' ') + Sql::text(q, 1) + QLatin1Char('[') + (name.isEmpty() ? kNoHolder : name) +
                   QLatin1Char(']');
    }
    return out;
}

} // namespace PathStore
