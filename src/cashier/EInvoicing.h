#pragma once
// The e-invoice between the cashier window and its store: what the window
// shows (the registration row's account and contract, the ticket types)
// read as plain values, and what the request host made of the service's
// answer, said in the invoice's words. Nothing here shows a box or reads a
// widget: what the operator is told comes back in the outcome.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "cashier/HostOutcome.h"
#include "cashier/WebServices.h"
#include "cashier/WebStore.h"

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

// An invoice asked for and not answered: it may have been issued. Its
// months stay held by it, ticked by nothing, until a click on one of them
// records what the service's records show.
inline const QString EInvoiceOutcomeUnknown =
    QStringLiteral("电子发票开具结果未知，可能已经开具，所选月份由其占用：请先核对电子发票服务的开票记录，再点击该月份登记其结果"
                   "（没有开具的，登记后可重新开票或改用纸质发票开具）");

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
    std::optional<QString> error;
    // The invoice issued, as the operator reads it; empty when none was.
    QString issued = {};
};

// What the operator is told of an e-invoice, as the host's outcome reads
// (ReadHost): an invoice issued recorded with its collection, or kept
// unapplied; a refusal, or a failure before anything was sent (NotIssued);
// anything else unknown.
EInvoiceOutcome EInvoiceAnswered(const HostOutcome& read);

} // namespace Cashier
