/*
 * Writes a settlement's refund voucher inside one write transaction that Save opens. insertVoucher
 * numbers and inserts the header row. Save then adds a detail row and an attachment row for each
 * refund line, and has the ledger put the voucher number on each refunded month. routeVoucher
 * approves the voucher at once, queues it for a first approver, or leaves it unrouted. The server
 * clock, passed in as a function, dates and numbers the voucher, while the workstation time stamps
 * updatedate on every row written. A refused month returns before routing, so the transaction is
 * never committed.
 */
#include "settlement/RefundVoucher.h"

#include <QSqlQuery>

#include "common/Sql.h"
#include "platform/Clock.h"

namespace RefundVoucher {

// The year is padded to four digits and the serial to at least six, with the department code left
// as given: serial 37 ends the number in "-000037", and serial 1234567 keeps all seven digits.
QString Number(int year, const QString& deptCode, qint64 serial)
{
    return QStringLiteral("%1-%2-%3").arg(year, 4, 10, QLatin1Char('0')).arg(deptCode).arg(serial, 6, 10, QLatin1Char('0'));
}

QString NoPathMessage(const QString& deptCategoryName)
{
    return QStringLiteral("因未设置") + deptCategoryName + QStringLiteral("的结账退款凭证的审批路径。\r\n\r\n默认采用直接审批通过。");
}

QString NoHeadMessage(const QString& deptName)
{
    return QStringLiteral("未设置") + deptName + QStringLiteral("的审批岗位，请核对。\r\n\r\n本退款凭证不能自动提交审批。");
}

QDateTime ServerNow(const QSqlDatabase& db)
{
    // The database server's clock, read by query, so desks whose local clocks differ still date
    // and number their vouchers alike.
    return Sql::dateTimeOf(Sql::scalar(db, QStringLiteral("SELECT GETDATE()")));
}

namespace {

// Empty text, not Null: the suite's other programs read these columns.
QString notNull(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// One attachment of a voucher line: the fee item refunded and its amount.
void 保存附件(const QSqlDatabase& db, qint64 lineId, const QString& item, const Decimal& amount, const QString& userCode,
              const QVariant& stamp)
{
    // The item is stored twice, once after Kind in the attachment type and once on its own. The
    // amount keeps four decimal places here, while the voucher line rounds the same amount to two.
    Sql::insertRow(db, QStringLiteral("报销附件"),
                   {{QStringLiteral("报销单明细ID"), lineId},
                    {QStringLiteral("附件类型"), Kind + item},
                    {QStringLiteral("项目"), item},
                    {QStringLiteral("金额"), amount.rounded(4).toSql()},
                    {QStringLiteral("附件数量"), 1},
                    {QStringLiteral("CzyDH"), userCode},
                    {QStringLiteral("updatedate"), stamp}});
}

// Numbers the voucher from the next serial and inserts it; a number taken by
// another desk meanwhile is retried with the next serial.
void insertVoucher(const QSqlDatabase& db, const Request& r, const QDate& date, const QVariant& stamp, Created& c)
{
    const QVariant day = date;
    // The serial follows the largest serial in the whole voucher table, not per department or
    // year, so it keeps rising across both. The number is then built from it.
    c.serial = Sql::scalar(db, QStringLiteral("SELECT MAX(流水号) FROM 报销单表")).toLongLong() + 1;
    for (;;) {
        c.number = Number(date.year(), r.deptCode, c.serial);
        // A number already present is skipped before any insert is tried. The loop ends only by a
        // successful insert or by an error other than a unique clash.
        if (Sql::exists(db, QStringLiteral("SELECT 1 FROM 报销单表 WHERE 报销单编号 = ?"), {c.number})) {
            ++c.serial;
            continue;
        }
        try {
            Sql::Transaction attempt(db);
            c.id = Sql::insertRow(db, QStringLiteral("报销单表"),
                                  {{QStringLiteral("报销单编号"), c.number},
                                   {QStringLiteral("部门类别编号"), r.deptCategoryCode},
                                   {QStringLiteral("部门代号"), r.deptCode},
                                   {QStringLiteral("流水号"), c.serial},
                                   {QStringLiteral("报销费用类别"), Kind},
                                   {QStringLiteral("报销类型"), r.budget ? QStringLiteral("预算") : QStringLiteral("非预算")},
                                   {QStringLiteral("报销日期"), day},
                                   {QStringLiteral("付款方式"), QStringLiteral("现金")},
                                   {QStringLiteral("报销单类型"), Kind},
                                   {QStringLiteral("制单人"), r.preparer},
                                   {QStringLiteral("报销人"), r.claimant},
                                   {QStringLiteral("备注"), notNull(QString())},
                                   {QStringLiteral("CzyDH"), r.userCode},
                                   {QStringLiteral("updatedate"), stamp}},
                                  QStringLiteral("报销单ID"));
            attempt.commit();
            break;
        } catch (const AppError& e) {
            // Only a clash on a unique key is retried. Any other failure leaves Save with its
            // transaction uncommitted.
            if (!Sql::isUniqueClash(e))
                throw;
            ++c.serial; // taken by another desk between the look-up and the insert
        }
    }
}

// The department and post of a path's first step; empty when it has none.
std::pair<QString, QString> firstStepOf(const QSqlDatabase& db, qint64 pathId)
{
    // The step is compared as the text '1'. When a path has several first-step rows, the lowest ID
    // wins and the rest are ignored.
    QSqlQuery step = Sql::exec(db,
                               QStringLiteral("SELECT 部门代号, 岗位代号 FROM 报销审批路径 WHERE 报销审批ID = ? AND 审批环节序号 = '1' ORDER BY ID"),
                               {pathId});
    std::pair<QString, QString> first;
    if (step.next())
        first = {Sql::text(step, 0), Sql::text(step, 1)};
    return first;
}

// The post of the department's head in office at the server's time; none
// (invalid) when the department has no head.
QVariant headPostOf(const QSqlDatabase& db, const QString& deptCode, const QDateTime& server)
{
    const QVariant serverText = server;
    // With several heads in office, the lowest post code is returned. An end date that is NULL,
    // empty or later than the server time counts as still in office.
    return Sql::scalar(db,
                       QStringLiteral("SELECT 岗位代号 FROM 岗位信息new WHERE 职能部门代号 = ? AND 部门主管 = 1"
                                      " AND 起始日期 <= ? AND (终止日期 IS NULL OR 终止日期 = '' OR 终止日期 > ?)"
                                      " ORDER BY 岗位代号"),
                       {Sql::code(deptCode), serverText, serverText});
}

// Routes the voucher along the approval path of the department category:
// approved at once without a path, else to the path's first post or to the
// department head.
void routeVoucher(const QSqlDatabase& db, const Request& r, const QDateTime& server, const QVariant& stamp, Created& c)
{
    const QVariant day = server.date();
    QSqlQuery path = Sql::exec(db,
                               QStringLiteral("SELECT ID, 审批路径代号, 本部门主管审批 FROM 报销审批路径设置"
                                              " WHERE 报销部门类别代号 = ? AND 报销类别 = ? ORDER BY ID"),
                               {Sql::code(r.deptCategoryCode), Kind});
    auto route = [&](const Sql::Columns& extra) {
        Sql::updateRow(db, QStringLiteral("报销单表"),
                       extra + Sql::Columns{{QStringLiteral("CzyDH"), r.userCode}, {QStringLiteral("updatedate"), stamp}},
                       QStringLiteral("报销单ID = ?"), {c.id});
    };
    auto approvalRow = [&](const QString& dept, const QString& post, const QVariant& step) {
        Sql::insertRow(db, QStringLiteral("报销单审批"),
                       {{QStringLiteral("报销单ID"), c.id},
                        {QStringLiteral("部门代号"), notNull(dept.trimmed())},
                        {QStringLiteral("岗位代号"), notNull(post.trimmed())},
                        {QStringLiteral("同意"), 0},
                        {QStringLiteral("审批环节序号"), step},
                        {QStringLiteral("CzyDH"), r.userCode},
                        {QStringLiteral("updatedate"), stamp}});
    };
    if (!path.next()) {
        // Finishing the path query in both branches releases its result set before further
        // statements run on the same connection.
        path.finish();
        route({{QStringLiteral("报批日期"), day}, {QStringLiteral("审批日期"), day}, {QStringLiteral("审批通过"), 1}});
        c.routing = Routing::Approved;
        c.message = NoPathMessage(r.deptCategoryName);
    } else {
        const qint64 pathId = path.value(0).toLongLong();
        const QString pathCode = Sql::text(path, 1);
        // A nonzero 本部门主管审批 sends the voucher to the head of r.deptCode instead of the path's
        // first step.
        const bool head = path.value(2).toLongLong() != 0;
        path.finish();
        if (!head) {
            // A path without a first-step row still gets an approval row, with an empty department
            // and post.
            const auto [dept, post] = firstStepOf(db, pathId);
            approvalRow(dept, post, QStringLiteral("1"));
            route({{QStringLiteral("审批路径编号"), pathCode}, {QStringLiteral("报批日期"), day},
                   {QStringLiteral("审批环节序号"), QStringLiteral("1")}, {QStringLiteral("审批通过"), 0}});
            c.routing = Routing::UnderApproval;
        } else {
            const QVariant post = headPostOf(db, r.deptCode, server);
            if (!post.isValid()) {
                // With no head found, the voucher row is not updated and no approval row is
                // written. Only the message tells the caller.
                c.routing = Routing::NotRouted;
                c.message = NoHeadMessage(r.deptName);
            } else {
                approvalRow(r.deptCode, post.toString(), 0);
                route({{QStringLiteral("审批路径编号"), pathCode}, {QStringLiteral("报批日期"), day},
                       {QStringLiteral("审批环节序号"), QStringLiteral("0")}, {QStringLiteral("审批通过"), 0}});
                c.routing = Routing::UnderApproval;
            }
        }
    }
}

} // namespace

Created Save(const QSqlDatabase& db, const Request& r, const ServerClock& clock, const QDateTime& workstationNow)
{
    // An invalid workstationNow falls back to the local clock. This time only stamps updatedate;
    // the server time read inside the transaction dates and numbers the voucher.
    const QDateTime now = workstationNow.isValid() ? workstationNow : Clock::now();
    const QVariant stamp = now;
    Sql::Transaction t(db, Sql::Transaction::Write);
    const QDateTime server = clock(db);

    Created c;
    insertVoucher(db, r, server.date(), stamp, c);

    for (const Line& l : r.lines) {
        const qint64 lineId = Sql::insertRow(db, QStringLiteral("报销单明细"),
                                             {{QStringLiteral("报销单ID"), c.id},
                                              {QStringLiteral("摘要"), l.summary},
                                              {QStringLiteral("科目代号"), l.account},
                                              {QStringLiteral("金额"), l.amount.rounded(2).toSql()},
                                              {QStringLiteral("CzyDH"), r.userCode},
                                              {QStringLiteral("updatedate"), stamp}});
        保存附件(db, lineId, l.item, l.amount, r.userCode, stamp);
    }
    for (qint64 id : r.refundedMonths) {
        const qint64 owner = r.registrationId != 0 ? r.registrationId : Ledger::read(db, id).registrationId;
        // Ledger::refund puts c.number on the month. The first refusal returns a Created holding
        // only the refusal, so its id is 0 and its number is empty.
        if (const Ledger::Result refused = Ledger::refund(db, Ledger::Payer::registration(owner), {id, std::nullopt}, c.number)) {
            Created none;
            none.refused = refused;
            return none; // rolled back
        }
    }

    // Routing runs only after every month has been accepted. The single commit then covers the
    // voucher, lines, months and routing together.
    routeVoucher(db, r, server, stamp, c);
    t.commit();
    return c;
}

} // namespace RefundVoucher
