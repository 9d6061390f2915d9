#include "cashier/WebStore.h"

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

Written recordQrPayment(const QSqlDatabase& db, const QrRecord& r)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const QString amount = r.payment.金额.toPlain();
    Sql::exec(db,
              QStringLiteral("INSERT INTO 微信交易记录 (交易单号, 管理处代号, 应收金额, 实收金额, 微信号, 类型, 日期, DJ_ID, 商户订单号,"
                             " 渠道, 收费方式) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '扫码')"),
              {r.payment.交易单号, Sql::code(r.officeCode), amount, amount, r.payment.微信号,
               r.wallet + QStringLiteral("扫码支付"), r.payment.交易时间.isEmpty() ? Sql::null() : Sql::dateValue(r.payment.交易时间), r.djId, r.payment.商户订单号,
               Sql::nullIfEmpty(r.wallet)});
    // Each month only while it is the registration's own, unpaid, unsettled
    // and not paid by another scan.
    for (const qint64 zjId : r.months)
        if (Ledger::payByScan(db, Ledger::Payer::registration(r.djId),
                              {zjId, r.listed.contains(zjId) ? std::optional(r.listed.value(zjId)) : std::nullopt},
                              r.payment.交易单号, r.payment.商户订单号))
            return Written::MonthTaken;
    tx.commit();
    return Written::Done;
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
// (a savepoint of the caller's transaction).
Ledger::Result stampMonths(const QSqlDatabase& db, qint64 djId, const QList<Ledger::Seen>& months,
                           const QString& order, const QString& merchantOrder)
{
    Sql::Transaction months_(db);
    for (const Ledger::Seen& seen : months)
        if (Ledger::Result refused = Ledger::payByScan(db, Ledger::Payer::registration(djId), seen, order, merchantOrder))
            return refused;
    months_.commit();
    return std::nullopt;
}

// The months collected on the invoice (an e-invoice is never pre-issued),
// in a savepoint: refused, or failing, the invoice stays recorded for no
// month and result says why.
void collectOnInvoice(const QSqlDatabase& db, const EInvoiceRecord& r, EInvoiceResult& result)
{
    Sql::Transaction months(db);
    CashierStore::Collection collected = r.c;
    collected.preIssue = false;
    try {
        if (!CashierStore::accountOpen(db, r.c.djId))
            result.refusal = Ledger::Refusal{0, QString(), Ledger::Why::AccountSettled};
        else
            result.refusal = CashierStore::处理WYZJ数据(db, collected, {r.code, r.number});
        if (!result.refusal)
            months.commit();
    } catch (const AppError& e) {
        result.failure = e.description();
    }
}

const QString kOrder = QStringLiteral("交易单号 ");
const QString kMerchant = QStringLiteral("，商户订单号 ");

} // namespace

Ledger::Result checkScanMonths(const QSqlDatabase& db, const QrRecord& r)
{
    // The ledger's own transition, taken back whatever it says.
    Sql::Transaction tx(db, Sql::Transaction::Write);
    for (const Ledger::Seen& seen : seenOf(r))
        if (Ledger::Result refused = Ledger::payByScan(db, Ledger::Payer::registration(r.djId), seen,
                                                       QStringLiteral("?"), QStringLiteral("?")))
            return refused;
    return std::nullopt;
}

std::optional<OutsideRequests::Entry> openRequestFor(const QSqlDatabase& db, const QString& office,
                                                      const QList<qint64>& months)
{
    // Every request not yet ended counts, however recent: one in flight at
    // another desk may be paying these months right now.
    const QDateTime any(QDate(9999, 12, 31), QTime(23, 59, 59));
    for (const OutsideRequests::Entry& e : OutsideRequests::pending(db, office, any))
        for (const qint64 m : months)
            if (e.request.months.contains(m))
                return e;
    return std::nullopt;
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
    q.amount = r.payment.金额;
    q.code = r.wallet + QLatin1Char(' ') + code;
    q.operatorCode = operatorCode;
    return q;
}

QString walletOfRequest(const OutsideRequests::Entry& e) { return e.request.code.section(QLatin1Char(' '), 0, 0); }

QString scanOutcome(const QString& order, const QString& merchantOrder) { return kOrder + order + kMerchant + merchantOrder; }

std::pair<QString, QString> ordersOf(const QString& outcome)
{
    if (!outcome.startsWith(kOrder))
        return {};
    // What follows the numbers begins with "；".
    const QString rest = outcome.mid(kOrder.size()).section(QStringLiteral("；"), 0, 0);
    const qsizetype at = rest.indexOf(kMerchant);
    if (at < 0)
        return {rest, QString()};
    return {rest.left(at), rest.mid(at + kMerchant.size())};
}

ScanRecorded recordScan(const QSqlDatabase& db, qint64 requestId, const QList<OutsideRequests::State>& seen,
                        const QrRecord& r, const QString& by, const QDateTime& at)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const OutsideRequests::Entry e = OutsideRequests::read(db, requestId);
    ScanRecorded out;
    if (e.id == 0 || !seen.contains(e.state))
        return out;
    insertScanRow(db, r);
    try {
        out.refusal = stampMonths(db, r.djId, seenOf(r), r.payment.交易单号, r.payment.商户订单号);
    } catch (const AppError& e) {
        out.failure = e.description();
    }
    const bool unapplied = out.refusal || !out.failure.isEmpty();
    out.kind = unapplied ? ScanRecorded::Unapplied : ScanRecorded::Applied;
    out.outcome = scanOutcome(r.payment.交易单号, r.payment.商户订单号);
    if (unapplied)
        out.outcome = OutsideRequests::unappliedOutcome(out.outcome, out.refusal ? out.refusal->text() : out.failure);
    if (!OutsideRequests::end(db, requestId, e.state, OutsideRequests::State::Done, out.outcome, by, at,
                              out.kind == ScanRecorded::Unapplied))
        return ScanRecorded{};
    tx.commit();
    return out;
}

Ledger::Result applyScan(const QSqlDatabase& db, const OutsideRequests::Entry& e, const QString& by,
                         const QDateTime& at)
{
    const auto [order, merchant] = ordersOf(e.outcome);
    Sql::Transaction tx(db, Sql::Transaction::Write);
    // The months together still bill what was paid.
    QList<Ledger::Seen> months;
    Decimal billed;
    for (const qint64 zjId : e.request.months) {
        const Ledger::Month m = Ledger::read(db, zjId);
        billed = billed + m.amount;
        months << Ledger::Seen{zjId, m.amount};
    }
    if (!months.isEmpty() && billed != e.request.amount)
        return Ledger::Refusal{months.first().id, Ledger::read(db, months.first().id).month, Ledger::Why::Repriced};
    if (Ledger::Result refused = stampMonths(db, e.request.registrationId, months, order, merchant))
        return refused;
    if (!OutsideRequests::settleUnapplied(db, e.id, scanOutcome(order, merchant) + QStringLiteral("；已入账"), by, at))
        return Ledger::Refusal{0, QString(), Ledger::Why::Taken};
    tx.commit();
    return std::nullopt;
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
    Sql::Transaction tx(db, Sql::Transaction::Write);
    if (!CashierStore::accountOpen(db, r.c.djId))
        return Ledger::Refusal{0, QString(), Ledger::Why::AccountSettled};
    CashierStore::Collection collected = r.c;
    collected.preIssue = false;
    return CashierStore::处理WYZJ数据(db, collected, {QStringLiteral("?"), QStringLiteral("?")});
}

EInvoiceResult 保存电子发票信息(const QSqlDatabase& db, const EInvoiceRecord& r, qint64 requestId,
                               const QList<OutsideRequests::State>& seen, const QString& by)
{
    const CashierStore::Collection& c = r.c;
    Sql::Transaction tx(db, Sql::Transaction::Write);
    EInvoiceResult result;
    OutsideRequests::State seenNow = OutsideRequests::State::Sent;
    if (requestId) {
        const OutsideRequests::Entry e = OutsideRequests::read(db, requestId);
        if (e.id == 0 || !seen.contains(e.state)) {
            result.ended = true;
            return result;
        }
        seenNow = e.state;
    }

    // The ticket is new: a code and number recorded before is refused by
    // the unique index and takes the whole recording back.
    result.ticketId = TicketStock::recordIssued(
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
    TicketStock::addLines(db, r.code, r.number, result.ticketId, CashierStore::ticketLines(c.lines, false));

    collectOnInvoice(db, r, result);
    const bool unapplied = result.refusal || !result.failure.isEmpty();
    if (unapplied)
        result.outcome = Written::MonthTaken;
    if (requestId) {
        QString outcome = invoiceOutcome(r.code, r.number);
        if (unapplied)
            outcome = OutsideRequests::unappliedOutcome(outcome, !result.refusal ? result.failure
                                                                : result.refusal->month.isEmpty() ? LedgerTexts::AccountClosed
                                                                                                  : result.refusal->text());
        if (!OutsideRequests::end(db, requestId, seenNow, OutsideRequests::State::Done, outcome, by, r.now, unapplied))
            return EInvoiceResult{Written::Done, 0, std::nullopt, {}, true};
    }
    tx.commit();
    return result;
}

} // namespace WebStore
