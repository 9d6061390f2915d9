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
#include "platform/Errors.h"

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

struct EInvoiceOutcome {
    enum Kind {
        NotIssued,   // the service issued nothing; nothing written
        Recorded,    // the invoice and its collection are written
        NotRecorded, // issued, but the database failed; nothing written
        MonthTaken,  // issued, but a month was collected elsewhere; nothing written
    };
    Kind kind = NotIssued;
    // The box to show; empty when recorded.
    QString message;
    // The database's failure, reported before the message.
    std::optional<AppError> error;
    qint64 ticketId = 0;
};

// 电子发票开具成功处理: the invoice the service issued (reply) recorded as
// a ticket with the collection of record, stamped now.
EInvoiceOutcome 电子发票开具成功处理(const QSqlDatabase& db, WebStore::EInvoiceRecord record, const EInvoiceReply& reply,
                                   const QDateTime& now);

// The service's answer: an invoice issued goes on to 电子发票开具成功处理;
// anything else is NotIssued with the failure's text.
EInvoiceOutcome EInvoiceAnswered(const QSqlDatabase& db, const WebStore::EInvoiceRecord& record, const QString& answer,
                                 const QDateTime& now);

} // namespace Cashier
