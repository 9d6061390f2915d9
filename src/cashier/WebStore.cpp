#include "cashier/WebStore.h"

#include <QSqlQuery>

#include "common/Sql.h"
#include "ledger/LedgerMonths.h"
#include "ledger/TicketStock.h"

namespace WebStore {

QString walletOf(const QSqlDatabase& db, const QString& order)
{
    return Sql::textOf(Sql::scalar(db, QStringLiteral("SELECT 渠道 FROM 微信交易记录 WHERE 交易单号 = ? ORDER BY ID"), {order}));
}

namespace {

// The recording inside the caller's transaction, which commits it or not.
Written writeQrPayment(const QSqlDatabase& db, const QrRecord& r)
{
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
    return Written::Done;
}

} // namespace

Written recordQrPayment(const QSqlDatabase& db, const QrRecord& r)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const Written out = writeQrPayment(db, r);
    if (out == Written::Done)
        tx.commit();
    return out;
}

Written checkQrPayment(const QSqlDatabase& db, const QrRecord& r)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    return writeQrPayment(db, r); // rolled back
}

EInvoiceResult 保存电子发票信息(const QSqlDatabase& db, const EInvoiceRecord& r)
{
    const CashierStore::Collection& c = r.c;
    Sql::Transaction tx(db, Sql::Transaction::Write);
    if (!CashierStore::accountOpen(db, c.djId))
        return {Written::MonthTaken, 0};

    // The ticket is new: a code and number recorded before is refused by
    // the unique index and takes the whole recording back.
    EInvoiceResult result;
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

    // The months are collected on the invoice; an e-invoice is never pre-issued.
    CashierStore::Collection collected = c;
    collected.preIssue = false;
    if (CashierStore::处理WYZJ数据(db, collected, {r.code, r.number}))
        return {Written::MonthTaken, 0};
    tx.commit();
    return result;
}

} // namespace WebStore
