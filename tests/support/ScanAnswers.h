#pragma once
// The QR-payment service's answer that it paid, as the host writes a
// party's answer on its request's row: read by the party's adaptor from the
// service's own bytes, kept and applied by that adaptor. For test programs
// that link the cashier.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include "cashier/QrPaymentParty.h"
#include "cashier/WebStore.h"
#include "common/Sql.h"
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

} // namespace ScanAnswers
