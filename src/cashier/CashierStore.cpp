/*
 * Reads what the cashier screen lists and writes a collection into the ledger and the ticket
 * stock. The readers return plain lists. Several use statements kept prepared across calls, and
 * every month row passes through readReceivables into a Receivable. recordCollection is the
 * writing entry. writeCollection runs under one write transaction in a fixed order: check that the
 * registration is still open, take or verify the ticket number, write the months through 处理WYZJ数据,
 * add the ticket lines, issue the ticket, then mark the printed invoice's outside request as
 * recorded. Any refusal returns before the commit. recordCollection then notes the refusal or the
 * database error on that request. recordOnOwnTickets and generatePrepaid each open their own write
 * transaction.
 */
#include "cashier/CashierStore.h"

#include "cashier/ScanPayment.h"

#include <QSet>
#include <algorithm>
#include <QSqlQuery>

#include "common/Months.h"
#include "invoicing/VatStore.h"
#include "ledger/LedgerMonths.h"
#include "ledger/LedgerTexts.h"
#include "requests/RequestDriver.h"
#include "common/Sql.h"
#include "platform/VbRuntime.h"
#include "registration/Receivables.h"

namespace CashierStore {

namespace {

// A null value gives the literal Null; anything else gives its integer text, e.g. 42 gives "42".
// This is how ZH_ID and ZL_ID render.
QString sqlNumber(const QVariant& v) { return v.isNull() ? QStringLiteral("Null") : QString::number(v.toLongLong()); }
// Null again gives Null; otherwise the text goes in single quotes, e.g. C001 gives 'C001'. This is
// used for 客户编号.
QString sqlQuoted(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("Null") : QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
}

// The months with their state first, then their item and its account.
const QString kReceivableColumns = QStringLiteral("SELECT ") + Ledger::monthColumns() +
    QStringLiteral(", WYZJ.ZJ_SKRQ, WYZJ.ZJ_LX, SETUPSFXM.XM, SETUPSFXM.对应科目"
                   " FROM WYZJ LEFT JOIN SETUPSFXM ON WYZJ.ZJ_LX = SETUPSFXM.DH");

// Column positions follow kReceivableColumns: the Ledger month columns first, then the paid date
// at kMonthColumnCount, then code, item and account. The hold fields (scan order, ticket, book,
// holder) are filled only for a month with no paid date. A paid month keeps their defaults.
QList<Cashier::Receivable> readReceivables(QSqlQuery& q)
{
    constexpr int kReceived = Ledger::kMonthColumnCount, kCode = kReceived + 1, kItem = kReceived + 2,
                  kAccount = kReceived + 3;
    QList<Cashier::Receivable> out;
    while (q.next()) {
        const Ledger::Month m = Ledger::monthAt(q);
        Cashier::Receivable r;
        r.zjId = m.id;
        r.month = m.month;
        r.amount = m.amount;
        // A null paid date becomes an empty string, and the test below uses that to treat the
        // month as open.
        r.paidDate = q.value(kReceived).isNull() ? QString() : Vb::ShortDate(q.value(kReceived));
        r.code = Sql::text(q, kCode);
        r.item = Sql::text(q, kItem);
        r.account = Sql::text(q, kAccount);
        if (r.paidDate.isEmpty()) {
            r.scanOrder = m.order;
            r.ticket = m.ticketNumber.trimmed();
            r.ticketBook = m.ticketBook.trimmed();
            r.heldBy = m.heldBy;
        }
        out << r;
    }
    return out;
}

} // namespace

// Rows come ordered by garage code, then by link row ID. The first link row of each garage is kept
// and later rows with the same garage ID are skipped. For example, garage 7 with link rows 3 and 5
// gives one Garage whose parkId and projectId come from row 3.
QList<Garage> garages(const QSqlDatabase& db, const QString& office)
{
    // Kept prepared: each opening of the window reads its garages.
    Sql::Statement st(db, QStringLiteral("SELECT 车库名.车库编号, 车库名.车库名, 车库名.ID, 车库名.收费项目,"
                                         " 车库接口设置.服务器, 车库接口设置.数据库"
                                         " FROM 车库名 LEFT JOIN 车库接口设置 ON 车库名.ID = 车库接口设置.车库ID"
                                         " WHERE 车库名.管理处 = ?"
                                         " ORDER BY 车库名.车库编号, 车库接口设置.ID"));
    QSqlQuery& q = st.run({Sql::code(office)});
    QList<Garage> out;
    QSet<qint64> seen;
    while (q.next()) {
        Garage g;
        g.code = Sql::text(q, 0);
        g.name = Sql::text(q, 1);
        g.id = q.value(2).toLongLong();
        g.feeItem = Sql::text(q, 3);
        g.parkId = Sql::text(q, 4);
        g.projectId = Sql::text(q, 5);
        // A garage with two link rows would stand twice in the tree.
        if (seen.contains(g.id))
            continue;
        seen.insert(g.id);
        out << g;
    }
    return out;
}

QList<Registration> registrations(const QSqlDatabase& db, const QString& office, const QString& garage)
{
    QList<Registration> out;
    addRegistrations(db, office, garage, out);
    return out;
}

// Appends to out rather than replacing it, and returns how many rows this call added. A caller can
// gather several garages into one list and still know each garage's count. Only registrations with
// no 注销日期 are read. Ordering by the length of 车位编号 first puts space "2" before "10".
qsizetype addRegistrations(const QSqlDatabase& db, const QString& office, const QString& garage,
                           QList<Registration>& out)
{
    const qsizetype before = out.size();
    // Kept prepared for the next garage (an office's tree reads one each).
    Sql::Statement st(db, QStringLiteral("SELECT 登记ID, 管理处, 车库编号, 车位编号, 车型, 停车证编号, 牌照号, 车主姓名,"
                                         " 联系人, 联系电话, 身份证, 地址, 登记日期, 备注, ZH_ID, 客户编号, ZL_ID"
                                         " FROM 车位申请登记表"
                                         " WHERE 车库编号 = ? AND 管理处 = ? AND 注销日期 IS NULL"
                                         " ORDER BY LEN(车位编号), 车位编号, 登记ID"));
    QSqlQuery& q = st.run({Sql::code(garage), Sql::code(office)});
    while (q.next()) {
        Registration& r = out.emplaceBack();
        r.登记ID = q.value(0).toLongLong();
        r.管理处 = Sql::text(q, 1);
        r.车库编号 = Sql::text(q, 2);
        r.车位编号 = Sql::text(q, 3);
        r.车型 = Sql::text(q, 4);
        r.停车证编号 = Sql::text(q, 5);
        r.牌照号 = Sql::text(q, 6);
        r.车主姓名 = Sql::text(q, 7);
        r.联系人 = Sql::text(q, 8);
        r.联系电话 = Sql::text(q, 9);
        r.身份证 = Sql::text(q, 10);
        r.地址 = Sql::text(q, 11);
        // Date, account, customer and lease are kept as raw QVariants, so a null survives; the
        // accessors below render them.
        r.registeredOn = q.value(12);
        r.备注 = Sql::text(q, 13);
        r.account = q.value(14);
        r.customer = q.value(15);
        r.lease = q.value(16);
    }
    return out.size() - before;
}

// These accessors give the text forms of the raw values: the date as a short date, the two IDs
// through sqlNumber and the customer quoted.
QString Registration::登记日期() const { return Vb::ShortDate(registeredOn); }
QString Registration::ZH_ID() const { return sqlNumber(account); }
QString Registration::客户编号() const { return sqlQuoted(customer); }
QString Registration::ZL_ID() const { return sqlNumber(lease); }

// Lists every fee item without a 终止日期, joined to this office's tax-control settings only. An item
// with no row for the office still appears, with its tax columns read from nulls. The rate is
// rounded to four places.
QList<Cashier::FeeItemTax> feeItemTaxes(const QSqlDatabase& db, const QString& office)
{
    // Kept prepared: each opening of the window and each office chosen reads it.
    Sql::Statement st(db, QStringLiteral("SELECT SETUPSFXM.DH, SETUPSFXM.XM, SETUPSFXM.对应科目, SETUPSFXM.收费类别,"
                                         " 税控盘收费项目设置.税率, 税控盘收费项目设置.应税科目, 税控盘收费项目设置.SKDH,"
                                         " 税控盘收费项目设置.SKXM"
                                         " FROM SETUPSFXM LEFT JOIN ("
                                         "SELECT DH, SKDH, SKXM, 税率, 应税科目 FROM 税控盘收费项目设置 WHERE 管理处 = ?"
                                         ") AS 税控盘收费项目设置 ON SETUPSFXM.DH = 税控盘收费项目设置.DH"
                                         " WHERE SETUPSFXM.终止日期 IS NULL"
                                         " ORDER BY SETUPSFXM.收费类别, SETUPSFXM.DH"));
    QSqlQuery& q = st.run({Sql::code(office)});
    QList<Cashier::FeeItemTax> out;
    while (q.next()) {
        Cashier::FeeItemTax f;
        f.DH = Sql::text(q, 0);
        f.XM = Sql::text(q, 1);
        f.对应科目 = Sql::text(q, 2);
        f.收费类别 = Sql::text(q, 3);
        f.税率 = Decimal::fromSql(q.value(4)).rounded(4);
        f.应税科目 = Sql::text(q, 5);
        f.SKDH = Sql::text(q, 6);
        f.SKXM = Sql::text(q, 7);
        out << f;
    }
    return out;
}

// paidThrough gives the month the registration is paid through. When it is empty, an empty list
// comes back without a second query. Otherwise every ledger row of that one month comes back, in
// ZJ_ID order.
QList<Cashier::Receivable> latestPaidMonth(const QSqlDatabase& db, qint64 djId)
{
    const QString through = Ledger::paidThrough(db, Ledger::Payer::registration(djId));
    if (through.isEmpty())
        return {};
    QSqlQuery q = Sql::exec(db, kReceivableColumns + QStringLiteral(" WHERE WYZJ.DJ_ID = ? AND WYZJ.ZJ_CNY = ? ORDER BY WYZJ.ZJ_ID"),
                            Ledger::withMonthColumns({djId, through}));
    return readReceivables(q);
}

// Every month billed under the fee item, paid or not, ordered by month, then row.
QList<Cashier::Receivable> feeItemMonths(const QSqlDatabase& db, qint64 djId, const QString& feeItem)
{
    QSqlQuery q = Sql::exec(db,
                            kReceivableColumns +
                                QStringLiteral(" WHERE WYZJ.DJ_ID = ? AND WYZJ.ZJ_LX = ? ORDER BY WYZJ.ZJ_CNY, WYZJ.ZJ_ID"),
                            Ledger::withMonthColumns({djId, Sql::code(feeItem)}));
    return readReceivables(q);
}

// Lists unpaid months of any age, plus every month from currentMonth on, paid or not. A paid month
// before currentMonth is left out.
QList<Cashier::Receivable> openMonths(const QSqlDatabase& db, qint64 djId, const QString& currentMonth)
{
    QSqlQuery q = Sql::exec(db,
                            kReceivableColumns +
                                QStringLiteral(" WHERE WYZJ.DJ_ID = ? AND (WYZJ.ZJ_SKRQ IS NULL OR WYZJ.ZJ_CNY >= ?)"
                                               " ORDER BY WYZJ.ZJ_CNY, WYZJ.ZJ_ID"),
                            Ledger::withMonthColumns({djId, currentMonth}));
    return readReceivables(q);
}

// Drawn formats (票据管理 = 1) come first, from every department, then this department's own formats
// (票据管理 = 0). Each entry records its kind, and the list keeps that order.
QList<Cashier::TicketEntry> ticketFormats(const QSqlDatabase& db, const QString& deptCode)
{
    QList<Cashier::TicketEntry> out;
    const auto read = [&out](QSqlQuery& q, int kind) {
        while (q.next())
            out << Cashier::TicketEntry{Sql::text(q, 1), Sql::text(q, 0), kind, 0};
    };
    QSqlQuery drawn = Sql::exec(db, QStringLiteral("SELECT 格式名称, 编号字 FROM 票据自定义格式 WHERE 票据管理 = 1 ORDER BY ID"));
    read(drawn, Cashier::DrawnFormat);
    QSqlQuery own = Sql::exec(db,
                              QStringLiteral("SELECT 格式名称, 编号字 FROM 票据自定义格式"
                                             " WHERE 部门编号 = ? AND 票据管理 = 0 ORDER BY ID"),
                              {Sql::code(deptCode)});
    read(own, Cashier::DepartmentFormat);
    return out;
}

// Only the book codes of the department's books of that type are kept.
QStringList ticketBooks(const QSqlDatabase& db, const QString& deptCode, const QString& typeCode)
{
    QStringList out;
    for (const TicketStock::Book& b : TicketStock::booksOfType(db, deptCode, typeCode))
        out << b.code;
    return out;
}

QList<FreeNumber> freeNumbers(const QSqlDatabase& db, const QString& book) { return TicketStock::freeNumbers(db, book); }

// The note comes from the garage's first link row, by ID. The result is empty when the garage has
// no link row or its system has no entry in 停车场系统名称.
QString interfaceNote(const QSqlDatabase& db, qint64 garageId)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 停车场系统名称.说明 FROM 车库接口设置"
                                           " INNER JOIN 停车场系统名称 ON 车库接口设置.系统 = 停车场系统名称.名称"
                                           " WHERE 车库接口设置.车库ID = ? ORDER BY 车库接口设置.ID"),
                            {garageId});
    return q.next() ? Sql::text(q, 0) : QString();
}

// Item codes pass through Sql::code, so they compare like other codes read through it.
QStringList activeFeeItems(const QSqlDatabase& db, qint64 djId)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 项目代号 FROM 车位收费项目表 WHERE 登记ID = ? AND 终止日期 IS NULL ORDER BY ID"),
                            {djId});
    QStringList out;
    while (q.next())
        out << Sql::code(Sql::text(q, 0));
    return out;
}

// Gives the month-and-item keys already billed between first and last, inclusive. A row whose
// month text Months::number turns into 0 is skipped.
QSet<QString> billKeys(const QSqlDatabase& db, qint64 djId, int first, int last)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ZJ_CNY, ZJ_LX FROM WYZJ WHERE DJ_ID = ? AND ZJ_CNY >= ? AND ZJ_CNY <= ?"),
                            {djId, Months::text(first), Months::text(last)});
    QSet<QString> out;
    while (q.next()) {
        const int m = Months::number(Sql::text(q, 0).trimmed());
        if (m != 0)
            out.insert(Cashier::BillKey(m, Sql::text(q, 1)));
    }
    return out;
}

// Open means not cancelled, with no settlement date; a 结账日期 stored as an empty string counts as
// none.
bool accountOpen(const QSqlDatabase& db, qint64 djId)
{
    return Sql::exists(db,
                       QStringLiteral("SELECT 1 FROM 车位申请登记表 WHERE 登记ID = ? AND 注销日期 IS NULL"
                                      " AND (结账日期 IS NULL OR 结账日期 = '')"),
                       {djId});
}

// Returns the number of months written. It returns 0 without committing when the registration is
// cancelled or settled by the time the lock is held.
int generatePrepaid(const QSqlDatabase& db, qint64 djId, const QString& userCode, const QDateTime& now, int first,
                    int last)
{
    // The registration is read under the write lock: a settlement or a
    // cancellation at another desk comes before or after the whole run.
    Sql::Transaction tx(db, Sql::Transaction::Write);
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT 客户编号, ZL_ID, ZH_ID FROM 车位申请登记表 WHERE 登记ID = ?"
                                           " AND 注销日期 IS NULL AND (结账日期 IS NULL OR 结账日期 = '')"),
                            {djId});
    if (!q.next())
        return 0;
    Receivables::ReceivableWriter writer(db, userCode, now);
    Receivables::Payer payer;
    payer.kind = Receivables::PayerKind::Registration;
    payer.id = djId;
    payer.客户编号 = q.value(0);
    payer.ZL_ID = q.value(1);
    payer.ZH_ID = q.value(2);
    // The read is closed before the writer starts, so its result set is not still pending on the
    // connection.
    q.finish();
    // Prepaid months are billed whatever the registration's or the items' dates.
    payer.items = writer.activeFeeItems(djId);
    const int written = writer.generate(payer, first, last);
    tx.commit();
    return written;
}

// Takes the next number of the department's own book and returns it as Done, with its book, number
// and ticket ID.
RecordResult 获取自定义编号(const QSqlDatabase& db, const QString& book, const QString& deptCode)
{
    const TicketStock::NewTicket t = TicketStock::newDepartmentTicket(db, book, deptCode);
    return {Recorded::Done, t.book, t.number, t.id};
}

namespace {

// Maps the ledger's reason onto an outcome: Repriced gives MonthRepriced, PaidByScan gives
// PaidByScan, and any other reason gives MonthTaken. The ticket's book and number are kept, its ID
// is zeroed, and the refused month and its refusal text are kept.
RecordResult refused(const RecordResult& ticket, const Ledger::Refusal& r)
{
    RecordResult out{Recorded::MonthTaken, ticket.book, ticket.number, 0};
    if (r.why == Ledger::Why::Repriced)
        out.outcome = Recorded::MonthRepriced;
    else if (r.why == Ledger::Why::PaidByScan)
        out.outcome = Recorded::PaidByScan;
    out.month = r.id;
    out.refusal = r.text();
    out.ledger = r;
    return out;
}

} // namespace

// Lines with an empty 项目 are dropped, and the quantity becomes plain number text.
QList<TicketStock::Line> ticketLines(const QList<Cashier::InvoiceLine>& lines, bool printed)
{
    QList<TicketStock::Line> out;
    for (const Cashier::InvoiceLine& l : lines) {
        if (l.项目.isEmpty())
            continue;
        TicketStock::Line t;
        t.项目 = l.项目;
        t.摘要 = l.摘要;
        t.单位 = l.单位;
        t.数量 = QString::number(l.数量);
        t.单价 = l.单价Text();
        t.金额 = l.金额Text();
        t.税率 = l.税率Text();
        t.税额 = l.税额Text();
        t.科目代号 = l.对应科目;
        t.收费项目代号 = l.收费项目代号;
        t.应税科目 = l.应税科目;
        // A printed ticket also keeps the net price and amount the VAT invoice shows.
        if (printed) {
            t.不含税单价 = l.不含税单价Text();
            t.不含税金额 = l.不含税金额Text();
        }
        out << t;
    }
    return out;
}

namespace {

// The months pre-issued already, collected on their own tickets.
Ledger::Result onOwnTickets(const QSqlDatabase& db, const Collection& c)
{
    // With no own-ticket months this is nullopt, meaning no refusal.
    if (c.ownTicket.isEmpty())
        return std::nullopt;
    const Ledger::Payer payer = Ledger::Payer::registration(c.djId).actingFor(c.requestId);
    // A pre-issue that includes months already on their own tickets is refused at once. The
    // refusal names the first of them as PreIssued, and nothing is written.
    if (c.preIssue) {
        const Ledger::Month m = Ledger::read(db, c.ownTicket.first().seen.id);
        return Ledger::Refusal{m.id, m.month, Ledger::Why::PreIssued};
    }
    QList<Ledger::OnOwnTicket> months;
    for (Ledger::OnOwnTicket one : c.ownTicket) {
        // Each month's seen amount becomes the listed one when the cashier listed it, so the
        // ledger checks the month against what was shown.
        if (c.listed.contains(one.seen.id))
            one.seen.amount = c.listed.value(one.seen.id);
        months << one;
    }
    Ledger::Collection how;
    how.receiptDate = c.receiptDate;
    how.method = c.method;
    how.collector = c.userName.trimmed();
    how.stamp = c.today;
    return Ledger::collectPreIssued(db, payer, months, how, c.collector);
}

} // namespace

// Own-ticket months go first, and a refusal there stops everything. For a pre-issue, the months
// are pre-issued one at a time and the first refusal returns. Each seen amount is the listed one,
// falling back to its share.
Ledger::Result 处理WYZJ数据(const QSqlDatabase& db, const Collection& c, const Ledger::TicketRef& ticket)
{
    if (Ledger::Result r = onOwnTickets(db, c))
        return r;
    const Ledger::Payer payer = Ledger::Payer::registration(c.djId).actingFor(c.requestId);
    if (c.preIssue) {
        for (const auto& [zjId, share] : c.months)
            if (Ledger::Result r = Ledger::preIssue(db, payer, Ledger::Seen{zjId, c.listed.value(zjId, share)}, ticket, share,
                                                    c.today))
                return r;
        return std::nullopt;
    }
    // Collected together: one read of the months under the write lock, each
    // then checked and written as it was listed.
    QList<Ledger::CollectedMonth> months;
    for (const auto& [zjId, share] : c.months)
        months << Ledger::CollectedMonth{Ledger::Seen{zjId, c.listed.value(zjId, share)}, share};
    Ledger::Collection how;
    how.receiptDate = c.receiptDate;
    how.method = c.method;
    how.collector = c.userName.trimmed();
    how.ticket = ticket;
    how.stamp = c.today;
    how.scanOrder = c.scanOrder;
    return Ledger::collectAll(db, payer, months, how);
}

RecordResult recordOnOwnTickets(const QSqlDatabase& db, const Collection& c)
{
    // Commits only when the account is open and every own-ticket month was accepted; each early
    // return leaves the transaction uncommitted.
    Sql::Transaction tx(db, Sql::Transaction::Write);
    RecordResult out;
    if (!accountOpen(db, c.djId)) {
        out.outcome = Recorded::AccountClosed;
        return out;
    }
    if (const Ledger::Result r = onOwnTickets(db, c))
        return refused(out, *r);
    tx.commit();
    return out;
}

namespace {

RecordResult writeCollection(const QSqlDatabase& db, const Collection& c)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    if (!accountOpen(db, c.djId))
        return {Recorded::AccountClosed, Sql::code(c.book), c.number, 0};
    RecordResult ticket;
    // A department format always takes a fresh number. For any other format, the chosen number
    // must still be among the book's free numbers. For a printed invoice it must also be the
    // ticket ID the VAT dialog handed back; otherwise the result is TicketTaken.
    if (c.kind == Cashier::DepartmentFormat) {
        ticket = 获取自定义编号(db, c.book, c.deptCode);
    } else {
        ticket.book = Sql::code(c.book);
        ticket.number = c.number;
        const QList<TicketStock::FreeNumber> free = TicketStock::freeNumbersOf(db, ticket.book, ticket.number);
        const auto hit = std::find_if(free.begin(), free.end(), [&](const TicketStock::FreeNumber& f) {
            return f.number == ticket.number && (!c.printed || f.id == c.ticketId);
        });
        if (hit == free.end())
            return {Recorded::TicketTaken, ticket.book, ticket.number, 0};
        ticket.ticketId = hit->id;
    }

    // The months, each only while it is as the cashier listed it (held by
    // the printed invoice's request, when there is one, for this recording).
    if (const Ledger::Result r = 处理WYZJ数据(db, c, {ticket.book, ticket.number}))
        return refused(ticket, *r);

    // The ticket, as the months, may be held by the printed invoice's
    // request for this recording.
    TicketStock::addLines(db, ticket.book, ticket.number, ticket.ticketId, ticketLines(c.lines, c.printed), c.requestId);

    // The ticket, only while its number is still free.
    TicketStock::Issue issue;
    issue.ticketId = ticket.ticketId;
    issue.book = ticket.book;
    issue.number = ticket.number;
    issue.deptCode = c.deptCode;
    issue.issueDate = c.issueDate;
    issue.payer = c.payer;
    issue.issuer = c.issuer;
    issue.amount = c.total;
    issue.receiptDate = c.receiptDate;
    issue.collector = c.collector;
    issue.method = c.method;
    issue.preIssue = c.preIssue;
    issue.acting = c.requestId;
    // The extra ticket columns: empty texts are stored as null, and the tax is written as text
    // with two decimals.
    issue.more = {{QStringLiteral("税号"), Sql::nullIfEmpty(c.taxNumber)},
                  {QStringLiteral("地址"), Sql::nullIfEmpty(c.address)},
                  {QStringLiteral("账号"), Sql::nullIfEmpty(c.account)},
                  {QStringLiteral("备注"), Sql::nullIfEmpty(c.remark)},
                  {QStringLiteral("管理处"), Sql::code(c.officeCode)},
                  {QStringLiteral("DJ_ID"), c.djId},
                  {QStringLiteral("税额"), c.tax.toString(2)}};
    // A ticket recorded without a print is flagged 无需打印票据.
    if (!c.printed)
        issue.more.append({QStringLiteral("无需打印票据"), 1});
    // False from issue means the number was taken meanwhile; the months written above are undone,
    // since there is no commit.
    if (!TicketStock::issue(db, issue))
        return {Recorded::TicketTaken, ticket.book, ticket.number, 0};
    // The printed invoice is recorded: its file's row is applied, once.
    if (c.requestId != 0 &&
        !OutsideRequests::recorded(db, c.requestId,
                                   OutsideRequests::ticketText(ticket.book, ticket.number) + QStringLiteral("；已入账"),
                                   c.userCode, c.now)) {
        // The row already has a result from another desk. The message names its settlement when
        // there is one, else its state, and the recording is not committed.
        const OutsideRequests::Entry now = OutsideRequests::read(db, c.requestId);
        RecordResult settled{Recorded::RequestSettled, ticket.book, ticket.number, 0};
        settled.refusal = QStringLiteral("该请求已在其他收费点登记了结果：") +
                          (now.settlement != OutsideRequests::Settlement::None ? OutsideRequests::settlementText(now.settlement)
                                                                                : OutsideRequests::stateText(now.state));
        return settled;
    }
    tx.commit();
    return ticket;
}

// Why a refused recording left its printed invoice unrecorded.
QString unrecordedReason(const RecordResult& r)
{
    // AccountClosed and TicketTaken have fixed texts. Any other outcome uses the ledger refusal's
    // reason when one was kept, else the stored refusal text.
    if (r.outcome == Recorded::AccountClosed)
        return QStringLiteral("该车位登记已在其他收费点结账或注销");
    if (r.outcome == Recorded::TicketTaken)
        return QStringLiteral("票据") + r.number + QStringLiteral("已被使用");
    return r.ledger ? Cashier::RefusalReason(*r.ledger) : r.refusal;
}

// Its desk gives up recording the printed invoice after a failure of the
// database; one that refuses this too leaves the row recording, listed once
// a recording's time is over.
void leaveUnrecorded(const QSqlDatabase& db, qint64 requestId, const QString& why)
{
    // Any AppError here is swallowed, so recordCollection rethrows the original database error
    // rather than this one.
    try {
        OutsideRequests::notRecorded(db, requestId, why);
    } catch (const AppError&) {
    }
}

} // namespace

// On a database error, the printed invoice's row is marked not recorded first, then the same
// exception is rethrown. On a normal return, any outcome other than Done or RequestSettled marks
// the row not recorded, with unrecordedReason. With requestId 0, no row is touched.
RecordResult recordCollection(const QSqlDatabase& db, const Collection& c)
{
    RecordResult out;
    try {
        out = writeCollection(db, c);
    } catch (const AppError& e) {
        // The recording failed on the database (another desk held its lock
        // past the wait): the printed invoice is unapplied and listed now,
        // its months free, rather than left recording for nobody.
        if (c.requestId != 0)
            leaveUnrecorded(db, c.requestId, e.description());
        throw;
    }
    // The refusal, taken back with everything else, is kept on the row that
    // remembers the printed invoice.
    if (c.requestId != 0 && out.outcome != Recorded::Done && out.outcome != Recorded::RequestSettled)
        OutsideRequests::notRecorded(db, c.requestId, unrecordedReason(out));
    return out;
}

} // namespace CashierStore
