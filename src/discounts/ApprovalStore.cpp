/*
 * Stores the approval workflow of discount requests. Submitting copies the chosen route into
 * 停车费优惠签报审批路径 and opens one pending row for the first step in 停车费优惠签报审批单. Each approval then opens
 * the row for the next step, or ends the approval at the last one, while a rejection ends it at
 * once. The listing functions read pending rows, decided rows and progress. ApplyApprovedDiscount
 * later re-prices the ledger, once, for an approved request. Every writing function runs inside a
 * Sql::Transaction that is committed only on success. It guards each update with conditions on the
 * current state and checks the affected-row count, so a concurrent change yields Stale or nothing
 * rather than a second write.
 */
#include "discounts/ApprovalStore.h"

#include <QSqlQuery>

#include "common/Months.h"
#include "common/Sql.h"
#include "shell/FeeItems.h"
#include "ledger/LedgerMonths.h"
#include "ledger/Repricing.h"
#include "discounts/DiscountRules.h"
#include "discounts/DiscountStore.h"
#include "platform/Errors.h"

namespace ApprovalStore {

using namespace ApprovalRules;

namespace {

// Used as the guard of submit's stamp update.
const QString kUnsubmitted = QStringLiteral("提交时间 IS NULL AND 作废日期 IS NULL");

SubmitResult refused(Submitted why, const QString& message)
{
    SubmitResult r;
    r.outcome = why;
    r.message = message;
    return r;
}

// The head post of the office's department that is current today, the
// lowest post code first.
std::optional<Step> 查找部门主管(const QSqlDatabase& db, const QString& office, const QDate& today)
{
    // A post counts when its start is empty or on or before today and its end is empty or after
    // today. Ordering by post code means only the first row is taken.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 岗位信息new.岗位代号, 岗位信息new.职能部门代号 FROM 岗位信息new "
                                           "INNER JOIN 设置管理处 ON 岗位信息new.职能部门代号 = 设置管理处.对应部门代号 "
                                           "WHERE 设置管理处.GYD_DH = ? AND 岗位信息new.部门主管 = 1 "
                                           "AND (岗位信息new.起始日期 IS NULL OR 岗位信息new.起始日期 <= ?) "
                                           "AND (岗位信息new.终止日期 IS NULL OR 岗位信息new.终止日期 = '' OR 岗位信息new.终止日期 > ?) "
                                           "ORDER BY 岗位信息new.岗位代号"),
                            {Sql::code(office), today, today});
    if (!q.next())
        return std::nullopt;
    // The head's department is column 1 and its post is column 0.
    return Step{0, Sql::text(q, 1), Sql::text(q, 0)};
}

QList<ListedRow> listRows(QSqlQuery& q, bool withComment)
{
    QList<ListedRow> out;
    while (q.next()) {
        ListedRow r;
        r.rowId = q.value(0).toLongLong();
        r.order = q.value(1).toInt();
        r.office = Sql::text(q, 2);
        r.officeName = Sql::text(q, 3);
        // Columns 4, 5, 7 and 6 are read in that order (编号, 车位, 登记人, 车牌号), which differs from the
        // select order.
        r.head = {Sql::text(q, 4), Sql::text(q, 5), Sql::text(q, 7), Sql::text(q, 6)};
        // Column 8 exists in kListColumns, but pending does not read it.
        if (withComment)
            r.comment = Sql::text(q, 8);
        out.append(std::move(r));
    }
    return out;
}

const QString kListColumns = QStringLiteral(
    "SELECT 停车费优惠签报审批单.ID, 停车费优惠签报审批单.序, 停车费优惠签报记录.管理处, 设置管理处.GYD_Name, "
    "停车费优惠签报记录.编号, 停车费优惠签报记录.车位, 停车费优惠签报记录.车牌号, 停车费优惠签报记录.登记人, "
    "停车费优惠签报审批单.审批意见 "
    "FROM 停车费优惠签报审批单 INNER JOIN 停车费优惠签报记录 ON 停车费优惠签报审批单.编号 = 停车费优惠签报记录.编号 "
    "LEFT JOIN 设置管理处 ON 停车费优惠签报记录.管理处 = 设置管理处.GYD_DH ");

// Marks the row decided while it is still pending for the post.
bool decideRow(const QSqlDatabase& db, const Decision& d, bool agreed)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("UPDATE 停车费优惠签报审批单 SET 审批意见 = ?, 审批时间 = ?, 审批结果 = ?, 审批人 = ?, 审批人代号 = ? "
                                           "WHERE ID = ? AND 审批时间 IS NULL AND 岗位 = ?"),
                            {d.comment, d.now, agreed ? 1 : 0, d.userName, Sql::code(d.userCode), d.rowId, Sql::code(d.post)});
    // Zero rows are affected when the row is already decided or the post does not match, so
    // deciding the same row twice reports Stale.
    return q.numRowsAffected() == 1;
}

// Ends the approval of the request while it is under approval.
bool endApproval(const QSqlDatabase& db, const QString& number, const QDateTime& now, bool approved)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("UPDATE 停车费优惠签报记录 SET 审批时间 = ?, 审批通过 = ? WHERE 编号 = ? "
                                           "AND 提交时间 IS NOT NULL AND 审批时间 IS NULL AND 作废日期 IS NULL"),
                            {now, approved ? 1 : 0, number});
    // Fails when the request was voided, never submitted or already decided.
    return q.numRowsAffected() == 1;
}

} // namespace

namespace {

// The route of a request: the path whose range holds its percent, led by the
// office's department head where its garage asks for one; or why it has none.
SubmitResult 获取审批路径(const QSqlDatabase& db, const DiscountStore::Request& req, const QDate& today)
{
    const std::optional<Decimal> percent = PercentValue(req.percent);
    if (!percent)
        return refused(Submitted::BadPercent, QStringLiteral("优惠幅度不是有效的数字，暂时不能提交审批"));

    QList<PathRange> paths;
    {
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 编号, 大于, 小于 FROM 停车费优惠签报审批路径设置 ORDER BY 编号"));
        while (q.next()) {
            // A path with a null bound is skipped, so it can never be chosen.
            if (q.value(1).isNull() || q.value(2).isNull())
                continue;
            paths << PathRange{Sql::text(q, 0), Decimal::fromSql(q.value(1)), Decimal::fromSql(q.value(2))};
        }
    }
    const std::optional<QString> path = ChoosePath(paths, *percent);
    if (!path)
        return refused(Submitted::NoPath,
                       QStringLiteral("未找到调整幅度") + req.percent + QStringLiteral("适合的审批路径设置，暂时不能提交审批"));
    QList<Step> pathSteps;
    {
        QSqlQuery q = Sql::exec(db,
                                QStringLiteral("SELECT 序, 部门, 岗位 FROM 停车费优惠签报审批路径设置详细 WHERE 编号 = ? ORDER BY 序, ID"),
                                {*path});
        while (q.next())
            pathSteps << Step{q.value(0).toInt(), Sql::text(q, 1), Sql::text(q, 2)};
    }

    std::optional<DiscountStore::Garage> garage;
    // The request's garage is found among the office's garages by matching entry().
    for (const DiscountStore::Garage& g : DiscountStore::garages(db, req.office))
        if (g.entry() == req.garage) {
            garage = g;
            break;
        }
    if (!garage)
        return refused(Submitted::NoGarage, QStringLiteral("车库不存在了，不能再提交审批"));
    std::optional<Step> head;
    if (garage->headApproval) {
        head = 查找部门主管(db, req.office, today);
        if (!head)
            return refused(Submitted::NoHead, QStringLiteral("需要部门主管审批，但部门主管没有设置，暂时不能提交审批"));
    }
    SubmitResult r;
    r.route = Route(head, pathSteps);
    // Empty only when no head is asked for and the path has no steps.
    if (r.route.isEmpty())
        return refused(Submitted::NoSteps, QStringLiteral("没有具体路径设置，请核对。暂时不能提交审批"));
    r.outcome = Submitted::Yes;
    return r;
}

// The step after step `order` on the request's route, if any.
std::optional<Step> 继续审批(const QSqlDatabase& db, const QString& number, int order)
{
    // The next step is the first one with a greater 序, with ties taken in ID order.
    QSqlQuery next = Sql::exec(db,
                               QStringLiteral("SELECT 部门, 岗位, 序 FROM 停车费优惠签报审批路径 WHERE 编号 = ? AND 序 > ? "
                                              "ORDER BY 序, ID"),
                               {number, order});
    if (!next.next())
        return std::nullopt;
    return Step{next.value(2).toInt(), Sql::text(next, 0), Sql::text(next, 1)};
}

} // namespace

SubmitResult submit(const QSqlDatabase& db, const QString& number, const QDate& today)
{
    Sql::Transaction tx(db);
    const std::optional<DiscountStore::Request> req = DiscountStore::requestOf(db, number);
    // Refused before any route is worked out, so nothing is written.
    if (!req || req->stamps.submitted.isValid() || req->stamps.voided.isValid())
        return refused(Submitted::Stale, QStringLiteral("该签报已提交或已作废，不能提交审批"));
    const SubmitResult r = 获取审批路径(db, *req, today);
    if (r.outcome != Submitted::Yes)
        return r;
    const QList<Step>& route = r.route;

    // Checks again at write time that the request is unsubmitted. If a concurrent submit got there
    // first, zero rows change and the transaction is not committed.
    QSqlQuery stamp = Sql::exec(db, QStringLiteral("UPDATE 停车费优惠签报记录 SET 提交时间 = ? WHERE 编号 = ? AND ") + kUnsubmitted,
                                {today, number});
    if (stamp.numRowsAffected() != 1)
        return refused(Submitted::Stale, QStringLiteral("该签报已提交或已作废，不能提交审批"));
    for (const Step& s : route)
        Sql::exec(db, QStringLiteral("INSERT INTO 停车费优惠签报审批路径 (编号, 序, 部门, 岗位) VALUES (?, ?, ?, ?)"),
                  {number, s.order, Sql::code(s.dept), Sql::code(s.post)});
    // Only the first step gets a pending row. Each later one is opened by approve.
    Sql::exec(db, QStringLiteral("INSERT INTO 停车费优惠签报审批单 (编号, 部门, 岗位, 序) VALUES (?, ?, ?, ?)"),
              {number, Sql::code(route.first().dept), Sql::code(route.first().post), route.first().order});
    tx.commit();
    return r;
}

Decided approve(const QSqlDatabase& db, const Decision& d)
{
    Sql::Transaction tx(db);
    // The decision is written first. Only when it takes hold does the code look for the next step.
    if (!decideRow(db, d, true))
        return Decided::Stale;
    QSqlQuery row = Sql::exec(db, QStringLiteral("SELECT 编号, 序 FROM 停车费优惠签报审批单 WHERE ID = ?"), {d.rowId});
    if (!row.next())
        return Decided::Stale;
    const QString number = Sql::text(row, 0);
    const int order = row.value(1).toInt();
    // Releases the select before the next statements run on the same connection.
    row.finish();
    Decided outcome;
    if (const std::optional<Step> next = 继续审批(db, number, order)) {
        Sql::exec(db, QStringLiteral("INSERT INTO 停车费优惠签报审批单 (编号, 部门, 岗位, 序) VALUES (?, ?, ?, ?)"),
                  {number, next->dept, next->post, next->order});
        outcome = Decided::Passed;
    } else {
        // Fails if the request was voided or ended meanwhile. Returning without a commit also
        // drops the decision just written.
        if (!endApproval(db, number, d.now, true))
            return Decided::Stale;
        outcome = Decided::Approved;
    }
    tx.commit();
    return outcome;
}

Decided reject(const QSqlDatabase& db, const Decision& d)
{
    Sql::Transaction tx(db);
    if (!decideRow(db, d, false))
        return Decided::Stale;
    // The number is read inside the same transaction, after the decision row has been claimed.
    const QString number = Sql::scalar(db, QStringLiteral("SELECT 编号 FROM 停车费优惠签报审批单 WHERE ID = ?"), {d.rowId}).toString();
    if (!endApproval(db, number, d.now, false))
        return Decided::Stale;
    tx.commit();
    return Decided::Rejected;
}

QList<ListedRow> pending(const QSqlDatabase& db, const QString& post)
{
    QSqlQuery q = Sql::exec(db,
                            kListColumns + QStringLiteral("WHERE 停车费优惠签报审批单.审批时间 IS NULL AND 停车费优惠签报审批单.岗位 = ? "
                                                          "ORDER BY 停车费优惠签报记录.编号, 停车费优惠签报审批单.ID"),
                            {Sql::code(post)});
    return listRows(q, false);
}

QList<ListedRow> decidedBy(const QSqlDatabase& db, const QString& post, const DecidedFilter& f)
{
    QString where = QStringLiteral("WHERE 停车费优惠签报审批单.审批时间 IS NOT NULL AND 停车费优惠签报审批单.岗位 = ?");
    QVariantList params{Sql::code(post)};
    // A day range takes every moment of its last day.
    const auto days = [&](const QString& column, const std::optional<QDate>& from, const std::optional<QDate>& to) {
        if (!from || !to || !from->isValid() || !to->isValid()) {
            where += QStringLiteral(" AND 1 = 0");
            return;
        }
        where += QStringLiteral(" AND ") + column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" < ?");
        params << *from << to->addDays(1);
    };
    if (f.start)
        days(QStringLiteral("停车费优惠签报记录.调整时间"), f.startFrom, f.startTo);
    if (f.byPlate) {
        where += QStringLiteral(" AND 停车费优惠签报记录.车牌号 = ?");
        // When byPlate is set without a plate, rows are compared against an empty plate.
        params << f.plate.value_or(QString());
    }
    if (f.decided)
        days(QStringLiteral("停车费优惠签报审批单.审批时间"), f.decidedFrom, f.decidedTo);
    QSqlQuery q = Sql::exec(db, kListColumns + where + QStringLiteral(" ORDER BY 停车费优惠签报记录.编号, 停车费优惠签报审批单.序, 停车费优惠签报审批单.ID"),
                            params);
    return listRows(q, true);
}

QList<ProgressLine> progress(const QSqlDatabase& db, const QString& number)
{
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral("SELECT 停车费优惠签报审批单.审批人, 停车费优惠签报审批单.审批意见, 停车费优惠签报审批单.审批时间, "
                       "停车费优惠签报审批单.审批结果, 职能部门new.职能部门名称, 岗位信息new.岗位名称, 员工档案.姓名 "
                       "FROM 停车费优惠签报审批单 "
                       "INNER JOIN 岗位信息new ON 岗位信息new.岗位代号 = 停车费优惠签报审批单.岗位 "
                       "INNER JOIN 职能部门new ON 职能部门new.职能部门编号 = 停车费优惠签报审批单.部门 "
                       "LEFT JOIN 员工档案 ON 员工档案.工号 = 岗位信息new.工号 "
                       "WHERE 停车费优惠签报审批单.编号 = ? ORDER BY 停车费优惠签报审批单.序, 停车费优惠签报审批单.ID"),
        {number});
    QList<ProgressLine> out;
    while (q.next()) {
        ProgressLine l;
        // Shows the name recorded at the decision. Before a decision, it falls back to the
        // employee currently holding the post.
        const QString person = !Sql::text(q, 0).isEmpty() ? Sql::text(q, 0) : Sql::text(q, 6);
        l.approver = Sql::text(q, 4) + QLatin1Char(' ') + Sql::text(q, 5) + QStringLiteral(" (") + person + QLatin1Char(')');
        l.comment = Sql::text(q, 1);
        if (!q.value(2).isNull()) {
            // An unparsable time is shown as stored.
            const QDateTime at = QDateTime::fromString(Sql::text(q, 2), Qt::ISODateWithMs);
            l.decidedAt = at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : Sql::text(q, 2);
            // The mark is set only once the row is decided. Undecided rows leave decidedAt and
            // agreed unset.
            l.agreed = q.value(3).toInt() == 1 ? QStringLiteral("√") : QStringLiteral("×");
        }
        out << l;
    }
    return out;
}

ApplyResult ApplyApprovedDiscount(const QSqlDatabase& db, const QString& number, const QString& userCode, const QDate& today)
{
    Sql::Transaction tx(db);
    ApplyResult r;
    // The stamp first: only an approved request not yet applied nor voided
    // is applied, once.
    QSqlQuery stamp = Sql::exec(db,
                                QStringLiteral("UPDATE 停车费优惠签报记录 SET 数据处理时间 = ?, 数据处理人 = ? WHERE 编号 = ? "
                                               "AND 审批时间 IS NOT NULL AND 审批通过 = 1 AND 数据处理时间 IS NULL AND 作废日期 IS NULL"),
                                {today, Sql::code(userCode), number});
    // Another desk applied, voided or never approved the request, so r is returned unchanged and
    // nothing is written.
    if (stamp.numRowsAffected() != 1)
        return r;
    const std::optional<DiscountStore::Request> req = DiscountStore::requestOf(db, number);
    const std::optional<Decimal> amount = req ? Decimal::parse(req->amount) : std::nullopt;
    if (!req || !amount || !req->start.isValid() || req->feeItem.isEmpty()) {
        r.outcome = Applied::BadRequest;
        return r; // rolled back
    }
    // The amount is checked against the request's standard before the ledger is touched.
    r.refusal = DiscountRules::AmountRefusal(req->standard, req->amount);
    if (!r.refusal.isEmpty()) {
        r.outcome = Applied::AmountRefused;
        return r; // rolled back
    }
    r.start = req->start;
    const QString startMonth = Months::textOf(req->start);

    // The months read are held against a collection at another desk until
    // the end; a month paid, settled or removed meanwhile takes the whole
    // application back.
    const Ledger::Payer payer = Ledger::Payer::registration(req->registrationId);
    // A result that is set means the ledger refused. Its text becomes the refusal.
    if (const Ledger::Result refused = Ledger::repriceFrom(db, payer, req->feeItem, startMonth, *amount, today)) {
        r.outcome = Applied::LedgerRefused;
        r.refusal = refused->text();
        return r; // rolled back
    }
    // The fee item is switched inside the same transaction, after the ledger succeeds, so both
    // changes are committed together.
    FeeItems::switchTo(db, req->registrationId, req->feeItem, *amount, today, req->start);
    tx.commit();
    r.outcome = Applied::Yes;
    return r;
}

} // namespace ApprovalStore
