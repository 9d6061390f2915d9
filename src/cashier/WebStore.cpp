#include "cashier/WebStore.h"

#include "cashier/HostOutcome.h"
#include "cashier/ScanPayment.h"

#include <QSqlQuery>

#include "common/Sql.h"
#include "ledger/LedgerMonths.h"
#include "ledger/LedgerTexts.h"
#include "ledger/TicketStock.h"

namespace WebStore {

QString walletOf(const QSqlDatabase& db, const QString& order)
{
    return Sql::textOf(Sql::scalar(db, QStringLiteral("SELECT 渠道 FROM 微信交易记录 WHERE 交易单号 = ? ORDER BY ID"), {order}));
}

namespace {

QList<Ledger::Seen> seenOf(const QrRecord& r)
{
    QList<Ledger::Seen> out;
    for (const qint64 zjId : r.months)
        out << Ledger::Seen{zjId, r.listed.contains(zjId) ? std::optional(r.listed.value(zjId)) : std::nullopt};
    return out;
}

void insertScanRow(const QSqlDatabase& db, const QrRecord& r)
{
    const QString amount = r.payment.金额.toPlain();
    Sql::exec(db,
              QStringLiteral("INSERT INTO 微信交易记录 (交易单号, 管理处代号, 应收金额, 实收金额, 微信号, 类型, 日期, DJ_ID, 商户订单号,"
                             " 渠道, 收费方式) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '扫码')"),
              {r.payment.交易单号, Sql::code(r.officeCode), amount, amount, r.payment.微信号,
               r.wallet + QStringLiteral("扫码支付"),
               r.payment.交易时间.isEmpty() ? Sql::null() : Sql::dateValue(r.payment.交易时间), r.djId,
               r.payment.商户订单号, Sql::nullIfEmpty(r.wallet)});
}

// The order numbers on every month, or the first refusal and none of them
// (a savepoint of the caller's transaction); acting: the request whose
// answer this is, which takes its own held months.
Ledger::Result stampMonths(const QSqlDatabase& db, qint64 djId, const QList<Ledger::Seen>& months,
                           const QString& order, const QString& merchantOrder, qint64 acting = 0)
{
    Sql::Transaction months_(db);
    for (const Ledger::Seen& seen : months)
        if (Ledger::Result refused =
                Ledger::payByScan(db, Ledger::Payer::registration(djId).actingFor(acting), seen, order, merchantOrder))
            return refused;
    months_.commit();
    return std::nullopt;
}

} // namespace

Ledger::Result checkScanMonths(const QSqlDatabase& db, const QrRecord& r)
{
    // The ledger's own transitions, taken back whatever they say.
    Sql::Transaction probe(db, Sql::Transaction::Write);
    for (const Ledger::Seen& seen : seenOf(r))
        if (Ledger::Result refused = Ledger::payByScan(db, Ledger::Payer::registration(r.djId), seen,
                                                       QStringLiteral("?"), QStringLiteral("?")))
            return refused;
    return std::nullopt;
}

QHash<qint64, Decimal> listedNow(const QSqlDatabase& db, const QList<qint64>& months)
{
    QHash<qint64, Decimal> out;
    for (const qint64 zjId : months) {
        const Ledger::Month m = Ledger::read(db, zjId);
        if (m.state != Ledger::State::Gone)
            out.insert(zjId, m.amount);
    }
    return out;
}

Decimal listedTotal(const QrRecord& r)
{
    Decimal total;
    for (const qint64 zjId : r.months)
        total = total + r.listed.value(zjId);
    return total;
}

OutsideRequests::Request scanRequest(const QrRecord& r, const QString& code, const QString& payer,
                                     const QString& operatorCode)
{
    OutsideRequests::Request q;
    q.party = OutsideRequests::Party::QrPayment;
    q.office = r.officeCode;
    q.registrationId = r.djId;
    q.payer = payer;
    q.months = r.months;
    q.amount = listedTotal(r);
    q.code = r.wallet + QLatin1Char(' ') + code;
    q.operatorCode = operatorCode;
    return q;
}

QString walletOfRequest(const OutsideRequests::Entry& e) { return e.request.code.section(QLatin1Char(' '), 0, 0); }

QString scanOutcome(const QString& order, const QString& merchantOrder)
{
    return QStringLiteral("交易单号 ") + order + QStringLiteral("，商户订单号 ") + merchantOrder;
}

OutsideRequests::Made madeOf(const Cashier::QrPayment& p)
{
    OutsideRequests::Made m;
    m.order = p.交易单号;
    m.merchantOrder = p.商户订单号;
    m.paidAt = QDateTime::fromString(p.交易时间, Sql::DateTimeForm);
    return m;
}

namespace {

// A payment's record from the numbers on its request's row, with the
// amount it was asked for.
QrRecord paidAsOnRow(const OutsideRequests::Entry& row)
{
    QrRecord r;
    r.officeCode = row.request.office;
    r.wallet = walletOfRequest(row);
    r.djId = row.request.registrationId;
    r.months = row.request.months;
    r.payment.交易单号 = row.made.order;
    r.payment.商户订单号 = row.made.merchantOrder;
    r.payment.交易时间 = row.made.paidAt.isValid() ? Sql::dateTimeText(row.made.paidAt) : QString();
    r.payment.金额 = row.request.amount;
    return r;
}

} // namespace

OutsideRequests::Apply scanApply(const QSqlDatabase& db, const QrRecord& r)
{
    OutsideRequests::Apply answer;
    answer.afterNotMade = ScanMadeAfterNotMade;
    // Every payment made has its transaction row, applied or not: the one
    // read, or the one whose numbers the row holds when they are others.
    answer.keep = [db, r](const OutsideRequests::Entry& row) {
        if (row.made.order.isEmpty() || row.made.order == r.payment.交易单号) {
            insertScanRow(db, r);
            return;
        }
        QrRecord onRow = paidAsOnRow(row);
        onRow.listed = r.listed;
        insertScanRow(db, onRow);
    };
    answer.apply = [db, r](const OutsideRequests::Entry& row) -> std::optional<OutsideRequests::NotApplied> {
        // Only at the amounts listed, which together are what was paid.
        const Decimal paid = row.made.order == r.payment.交易单号 ? r.payment.金额 : row.request.amount;
        if (listedTotal(r) != paid || r.listed.size() != r.months.size())
            return OutsideRequests::NotApplied{std::nullopt, QStringLiteral("所选月份的应收合计与支付金额不符")};
        if (Ledger::Result refused = stampMonths(db, r.djId, seenOf(r), row.made.order, row.made.merchantOrder, row.id))
            return OutsideRequests::NotApplied{refused, Cashier::RefusalReason(*refused)};
        return std::nullopt;
    };
    return answer;
}

ScanRecorded scanRecorded(const OutsideRequests::Answered& answered, const QString& outcome)
{
    OutsideRequests::Asked asked;
    asked.end = OutsideRequests::Asked::End::Answered;
    asked.reply.said = OutsideRequests::Said::Made;
    asked.answered = answered;
    const Cashier::HostOutcome read = Cashier::ReadHost(asked, ScanMadeAfterNotMade);
    ScanRecorded out;
    out.recorded = answered.end.entry;
    out.outcome = read.kind == Cashier::HostOutcome::Ended || read.kind == Cashier::HostOutcome::Kept
                      ? outcome
                      : answered.end.entry.outcome;
    out.refusal = read.refusal;
    out.failure = read.failure;
    switch (read.kind) {
    case Cashier::HostOutcome::Ended: out.kind = ScanRecorded::Ended; break;
    case Cashier::HostOutcome::Kept: out.kind = ScanRecorded::Kept; break;
    case Cashier::HostOutcome::Unapplied: out.kind = ScanRecorded::Unapplied; break;
    default: out.kind = ScanRecorded::Applied; break;
    }
    return out;
}

Ledger::Result stampUnapplied(const QSqlDatabase& db, const OutsideRequests::Entry& now)
{
    // The months are stamped with the payment's order: one whose numbers an
    // earlier version kept only as text has none to stamp, and is settled
    // otherwise once the operator has checked it.
    if (now.made.order.trimmed().isEmpty())
        throw AppError(ErrNo::InvalidUse, ScanWithoutOrder);
    // The months together still bill what was paid.
    QList<Ledger::Seen> months;
    Decimal billed;
    for (const qint64 zjId : now.request.months) {
        const Ledger::Month m = Ledger::read(db, zjId);
        billed = billed + m.amount;
        months << Ledger::Seen{zjId, m.amount};
    }
    if (months.isEmpty() || billed != now.request.amount)
        return Ledger::Refusal{months.isEmpty() ? 0 : months.first().id,
                               months.isEmpty() ? QString() : Ledger::read(db, months.first().id).month,
                               Ledger::Why::Repriced};
    // The months are the payment's own: it holds them until it is settled.
    return stampMonths(db, now.request.registrationId, months, now.made.order, now.made.merchantOrder, now.id);
}

QList<UncollectedScan> uncollectedScans(const QSqlDatabase& db, const QString& office)
{
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT ") + Ledger::monthColumns() +
                                // From the few months a scan paid and nobody collected (their own
                                // index) to their registrations: joined the other way, the embedded
                                // database walks every unpaid month of the office.
                                QStringLiteral(", R.车主姓名 FROM WYZJ CROSS JOIN 车位申请登记表 R"
                                               " WHERE R.登记ID = WYZJ.DJ_ID"
                                               " AND WYZJ.交易订单号 IS NOT NULL AND WYZJ.交易订单号 <> '' AND WYZJ.ZJ_SKRQ IS NULL"
                                               " AND R.管理处 = ? ORDER BY WYZJ.交易订单号, WYZJ.ZJ_CNY"),
                            Ledger::withMonthColumns({Sql::code(office)}));
    QList<UncollectedScan> out;
    while (q.next()) {
        const Ledger::Month m = Ledger::monthAt(q);
        if (m.state != Ledger::State::PaidByScan)
            continue;
        if (out.isEmpty() || out.last().order != m.order)
            out << UncollectedScan{m.order, Sql::text(q, Ledger::kMonthColumnCount), m.registrationId, {}, {}};
        // A month billing several items is named once.
        if (!out.last().months.contains(m.month.trimmed()))
            out.last().months << m.month.trimmed();
        out.last().amount = out.last().amount + m.amount;
    }
    return out;
}

bool scanUncollected(const QSqlDatabase& db, const QString& order)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ") + Ledger::monthColumns() +
                                    QStringLiteral(" FROM WYZJ WHERE WYZJ.交易订单号 = ? AND WYZJ.ZJ_SKRQ IS NULL"),
                            Ledger::withMonthColumns({order}));
    while (q.next())
        if (Ledger::monthAt(q).state == Ledger::State::PaidByScan)
            return true;
    return false;
}

QString invoiceOutcome(const QString& code, const QString& number)
{
    return QStringLiteral("发票代码 ") + code + QStringLiteral("，发票号码 ") + number;
}

OutsideRequests::Request invoiceRequest(const EInvoiceRecord& r, const QList<qint64>& months, const QString& operatorCode)
{
    OutsideRequests::Request q;
    q.party = OutsideRequests::Party::EInvoice;
    q.office = r.c.officeCode;
    q.registrationId = r.c.djId;
    q.payer = r.c.payer;
    q.months = months;
    q.amount = r.c.total;
    q.operatorCode = operatorCode;
    return q;
}

Ledger::Result checkInvoiceMonths(const QSqlDatabase& db, const EInvoiceRecord& r)
{
    // The ledger's own transitions, taken back whatever they say.
    Sql::Transaction probe(db, Sql::Transaction::Write);
    if (!CashierStore::accountOpen(db, r.c.djId))
        return Ledger::Refusal{0, QString(), Ledger::Why::AccountSettled};
    CashierStore::Collection collected = r.c;
    collected.preIssue = false;
    return CashierStore::处理WYZJ数据(db, collected, {QStringLiteral("?"), QStringLiteral("?")});
}

OutsideRequests::Apply 保存电子发票信息(const QSqlDatabase& db, const EInvoiceRecord& record)
{
    // The invoice as the request's row names it.
    const auto onRow = [record](const OutsideRequests::Entry& row) {
        EInvoiceRecord r = record;
        if (row.made.invoiceCode != r.code || row.made.invoiceNumber != r.number) {
            r.code = row.made.invoiceCode;
            r.number = row.made.invoiceNumber;
            r.pdfUrl.clear();
            r.qrUrl.clear();
        }
        return r;
    };
    OutsideRequests::Apply answer;
    answer.afterNotMade = InvoiceMadeAfterNotMade;
    // The invoice issued is recorded whatever becomes of its months. The
    // ticket is new: a code and number recorded before is refused by the
    // unique index and takes the whole recording back.
    answer.keep = [db, onRow](const OutsideRequests::Entry& row) {
        const EInvoiceRecord r = onRow(row);
        const CashierStore::Collection& c = r.c;
        const qint64 ticketId = TicketStock::recordIssued(
            db, r.code, r.bookType, r.now,
            {{QStringLiteral("票据编号"), r.number},
             {QStringLiteral("入库单编号"), r.code},
             {QStringLiteral("开票部门编号"), Sql::code(c.deptCode)},
             {QStringLiteral("开票日期"), c.issueDate},
             {QStringLiteral("付款人"), c.payer},
             {QStringLiteral("金额"), c.total.toString(2)},
             {QStringLiteral("预开"), 0},
             {QStringLiteral("收款日期"), c.receiptDate},
             {QStringLiteral("开票人"), c.issuer},
             {QStringLiteral("收款人"), c.collector},
             {QStringLiteral("收款方式"), c.method},
             {QStringLiteral("管理处"), Sql::code(c.officeCode)},
             {QStringLiteral("地址"), Sql::nullIfEmpty(c.address)},
             {QStringLiteral("DJ_ID"), c.djId},
             {QStringLiteral("ZH_ID"), r.zhId},
             {QStringLiteral("合同编号"), r.contract},
             {QStringLiteral("无需打印票据"), 0},
             {QStringLiteral("税额"), c.tax.toString(2)},
             {QStringLiteral("税号"), Sql::nullIfEmpty(c.taxNumber)},
             {QStringLiteral("账号"), Sql::nullIfEmpty(c.account)},
             {QStringLiteral("PDFURL"), Sql::nullIfEmpty(r.pdfUrl)},
             {QStringLiteral("SPURL"), Sql::nullIfEmpty(r.qrUrl)}});
        // The line's amount is stored as on a printed ticket: its tax counted once.
        TicketStock::addLines(db, r.code, r.number, ticketId, CashierStore::ticketLines(c.lines, false));
    };
    // The months collected on the invoice (an e-invoice is never
    // pre-issued), in a savepoint: refused, or failing, the invoice stays
    // recorded for no month. The request whose answer this is takes its own
    // held months.
    answer.apply = [db, onRow](const OutsideRequests::Entry& row) -> std::optional<OutsideRequests::NotApplied> {
        const EInvoiceRecord r = onRow(row);
        Sql::Transaction months(db);
        CashierStore::Collection collected = r.c;
        collected.preIssue = false;
        collected.requestId = row.id;
        try {
            if (!CashierStore::accountOpen(db, r.c.djId))
                return OutsideRequests::NotApplied{Ledger::Refusal{0, QString(), Ledger::Why::AccountSettled},
                                                   QStringLiteral("该车位登记已在其他收费点结账或注销")};
            if (const Ledger::Result refused = CashierStore::处理WYZJ数据(db, collected, {r.code, r.number}))
                return OutsideRequests::NotApplied{refused, refused->month.isEmpty()
                                                                ? QStringLiteral("该车位登记已在其他收费点结账或注销")
                                                                : Cashier::RefusalReason(*refused)};
            months.commit();
        } catch (const AppError& e) {
            return OutsideRequests::NotApplied{std::nullopt, e.description()};
        }
        return std::nullopt;
    };
    return answer;
}

} // namespace WebStore
