#include "cashier/WebStore.h"

#include <QSqlQuery>

#include "common/Sql.h"

namespace WebStore {

namespace {

// A month may be collected only while it is the registration's own and
// nobody has collected or settled it.
const QString kMonthGuard = QStringLiteral(" WHERE ZJ_ID = ? AND DJ_ID = ? AND ZJ_SKRQ IS NULL AND ZJ_Jzrq IS NULL");

} // namespace

QString setting(const QSqlDatabase& db, const QString& name)
{
    return Sql::textOf(Sql::scalar(db, QStringLiteral("SELECT 值 FROM 系统设置表 WHERE 名称 = ? ORDER BY ID"), {name}));
}

Written recordQrPayment(const QSqlDatabase& db, const QrRecord& r)
{
    Sql::Transaction tx(db, Sql::Transaction::Write);
    const QString amount = r.payment.金额.toPlain();
    Sql::exec(db,
              QStringLiteral("INSERT INTO 微信交易记录 (交易单号, 管理处代号, 应收金额, 实收金额, 微信号, 类型, 日期, DJ_ID, 商户订单号,"
                             " 渠道, 收费方式) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '扫码')"),
              {r.payment.交易单号, Sql::code(r.officeCode), amount, amount, r.payment.微信号,
               r.wallet + QStringLiteral("扫码支付"),
               r.payment.交易时间.isEmpty() ? Sql::null() : Sql::dateValue(r.payment.交易时间), r.djId,
               r.payment.商户订单号, Sql::nullIfEmpty(r.wallet)});
    Sql::Statement stamp(db, QStringLiteral("UPDATE WYZJ SET 交易订单号 = ?, 商户订单号 = ?") + kMonthGuard);
    for (const qint64 zjId : r.months)
        if (stamp.run({r.payment.交易单号, r.payment.商户订单号, zjId, r.djId}).numRowsAffected() != 1)
            return Written::MonthTaken;
    tx.commit();
    return Written::Done;
}

EInvoiceResult recordEInvoice(const QSqlDatabase& db, const EInvoiceRecord& r)
{
    const CashierStore::Collection& c = r.c;
    Sql::Transaction tx(db, Sql::Transaction::Write);
    Sql::exec(db,
              QStringLiteral("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 入库时间)"
                             " SELECT ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM 票据入库单 WHERE 入库单编号 = ?)"),
              {r.code, r.bookType, r.now, r.code});

    // The ticket is new: a code and number recorded before is refused by
    // the unique index and takes the whole recording back.
    EInvoiceResult result;
    result.ticketId = Sql::insert(
        db,
        QStringLiteral("INSERT INTO 票据 (票据编号, 入库单编号, 开票部门编号, 开票日期, 付款人, 金额, 预开, 收款日期, 开票人, 收款人,"
                       " 收款方式, 管理处, 地址, DJ_ID, ZH_ID, 合同编号, 无需打印票据, 税额, 税号, 账号, PDFURL, SPURL)"
                       " VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
        {r.number, r.code, Sql::code(c.deptCode), c.issueDate, c.payer, c.total.toString(2), c.receiptDate, c.issuer,
         c.collector, c.method, Sql::code(c.officeCode), Sql::nullIfEmpty(c.address), c.djId, r.zhId, r.contract,
         c.tax.toString(2), Sql::nullIfEmpty(c.taxNumber), Sql::nullIfEmpty(c.account), Sql::nullIfEmpty(r.pdfUrl),
         Sql::nullIfEmpty(r.qrUrl)});

    // The line's amount is stored as on a printed ticket: its tax counted once.
    Sql::Statement line(db, QStringLiteral("INSERT INTO 票据开票数据 (票据编号, 入库单编号, 票据ID, 项目, 摘要, 单位, 数量, 单价, 金额,"
                                           " 税率, 税额, 科目代号, 收费项目代号, 应税科目, 非日常)"
                                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    for (const Cashier::InvoiceLine& l : c.lines) {
        if (l.项目.isEmpty())
            continue;
        line.run({r.number, r.code, result.ticketId, l.项目, Sql::nullIfEmpty(l.摘要), Sql::nullIfEmpty(l.单位), l.数量,
                  l.单价Text(), l.金额Text(), l.税率Text(), l.税额Text(), Sql::nullIfEmpty(l.对应科目),
                  Sql::nullIfEmpty(l.收费项目代号), Sql::nullIfEmpty(l.应税科目)});
    }

    Sql::Statement month(db, QStringLiteral("UPDATE WYZJ SET ZJ_SKRQ = ?, 收款方式 = ?, 收款人 = ?, 发票号码 = ?,"
                                            " 票据入库单编号 = ?, updatedate = ?, 收入 = ?") + kMonthGuard);
    const QString collectorOfMonths = c.userName.trimmed();
    for (const auto& [zjId, share] : c.months)
        if (month.run({c.receiptDate, c.method, collectorOfMonths, r.number, r.code, c.today, share.toString(2), zjId, c.djId})
                .numRowsAffected() != 1)
            return {Written::MonthTaken, 0};
    tx.commit();
    return result;
}

} // namespace WebStore
