#pragma once
// The QR-payment service's answer that it paid, as the host writes a
// party's answer on its request's row: read by the party's adaptor from the
// service's own bytes, kept and applied by that adaptor; and months a scan
// paid, as data. For test programs that link the cashier.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include "cashier/QrPaymentParty.h"
#include "cashier/WebStore.h"
#include "common/Sql.h"
#include "ledger/LedgerMonths.h"
#include "requests/RequestDriver.h"
#include "support/HostFindings.h"
#include "support/WebReplies.h"

namespace ScanAnswers {

// The service says it paid r.payment for request `id`, whose months r lists
// (r.listed: as the window listed them); what was written.
inline WebStore::ScanRecorded paid(const QSqlDatabase& db, qint64 id, const WebStore::QrRecord& r, const QString& by,
                                   const QDateTime& at)
{
    Cashier::QrPaymentParty party(db, r, QStringLiteral("28"), QString(), by, nullptr, QString());
    const OutsideRequests::Delivery said{
        true,
        WebReplies::qrPaid({r.payment.交易单号, r.payment.商户订单号, r.payment.交易时间, r.payment.金额.toString(2),
                            r.payment.微信号}),
        {}};
    const OutsideRequests::Reply read = party.read(said);
    const OutsideRequests::Answered answered =
        OutsideRequests::reply(db, id, OutsideRequests::From::Party, read, party.apply(), by, at);
    return WebStore::scanRecorded(answered, read.outcome);
}

// The operator's finding that request `id` paid r.payment, from the
// service's records, written by the host through the party's adaptor of the
// row, as the book writes it.
inline WebStore::ScanRecorded found(const QSqlDatabase& db, qint64 id, const Cashier::QrPayment& payment,
                                    const QDateTime& at)
{
    const OutsideRequests::Entry e = OutsideRequests::read(db, id);
    const OutsideRequests::Answered answered =
        HostFindings::found(db, e, OutsideRequests::Said::Made, WebStore::madeOf(payment), at);
    return WebStore::scanRecorded(answered, WebStore::scanOutcome(payment.交易单号, payment.商户订单号));
}

// Months a scan paid, written straight as data with no request of its own:
// the transaction row and both order numbers on each month, each month
// taken only while the ledger lets it (the registration's, uncollected,
// unsettled, not paid by another scan, billing what was listed). True when
// every month took it; nothing written otherwise.
inline bool paidWithoutRequest(const QSqlDatabase& db, const WebStore::QrRecord& r)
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
    for (const qint64 zjId : r.months)
        if (Ledger::payByScan(db, Ledger::Payer::registration(r.djId),
                              {zjId, r.listed.contains(zjId) ? std::optional(r.listed.value(zjId)) : std::nullopt},
                              r.payment.交易单号, r.payment.商户订单号))
            return false;
    tx.commit();
    return true;
}

} // namespace ScanAnswers
