#pragma once
// The e-invoice between the cashier window and its store: what the window
// shows (the registration row's account and contract, the ticket types)
// read as plain values, and the service's answer read and recorded with
// the collection. Nothing here shows a box or reads a widget: what the
// operator is told comes back in the outcome.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "cashier/WebServices.h"
#include "cashier/WebStore.h"
#include "requests/RequestDriver.h"
#include "platform/Errors.h"
#include "platform/Http.h"

namespace Cashier {

// The account ID as the registration row shows it: the number, or Null
// when the text is no number.
QVariant AccountOfRow(const QString& text);
// The contract as the registration row shows it: quotes around it taken
// off, "Null" (in any case) and an empty text are Null.
QVariant ContractOfRow(const QString& text);
// The code of the first ticket type whose entry names "电子发票"; empty
// when there is none.
QString EInvoiceBookType(const QStringList& ticketTypes);

// An invoice asked for and not answered: it may have been issued.
inline const QString EInvoiceOutcomeUnknown =
    QStringLiteral("电子发票开具结果未知，可能已经开具：请先核对电子发票服务的开票记录，确认没有开具后再重新开票或改用纸质发票开具");

struct EInvoiceOutcome {
    enum Kind {
        NotIssued,   // the service issued nothing; nothing written but the request refused
        Recorded,    // the invoice and its collection are written
        NotRecorded, // issued, but the database failed; the request left unknown with its numbers
        MonthTaken,  // issued and recorded, but the ledger refused a month: unapplied
        Unknown,     // no answer to read: the invoice may have been issued
        Ended,       // the request had ended already: nothing written
    };
    Kind kind = NotIssued;
    // The box to show; empty when recorded.
    QString message;
    // The database's failure, reported before the message.
    std::optional<AppError> error;
    qint64 ticketId = 0;
    // The invoice issued, as the operator reads it; empty when none was.
    QString issued = {};
};

// 电子发票开具成功处理: the invoice the service issued (reply) recorded as
// a ticket with the collection of record, stamped now, and the journal's
// request `requestId` (as `event` comes to it) done with it.
EInvoiceOutcome 电子发票开具成功处理(const QSqlDatabase& db, WebStore::EInvoiceRecord record, const EInvoiceReply& reply,
                                   const QDateTime& now, qint64 requestId, OutsideRequests::From from,
                                   const QString& by);

// The service's answer (or its absence) to the request `requestId`: an
// invoice issued goes on to 电子发票开具成功处理; a refusal, or a failure
// before anything was sent, refuses the request (NotIssued with the
// failure's text); anything else leaves it unknown.
EInvoiceOutcome EInvoiceAnswered(const QSqlDatabase& db, const WebStore::EInvoiceRecord& record, const Http::Reply& reply,
                                 const QDateTime& now, qint64 requestId, OutsideRequests::From from,
                                 const QString& by);

} // namespace Cashier
