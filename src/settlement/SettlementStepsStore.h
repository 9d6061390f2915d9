#pragma once
// What the settlement steps write, each step in one transaction, through the
// ledger's owner of the months and the tickets: the settlement's ticket with
// its lines, tied to the months it collects, and the ledger clearing with the
// registration's settlement stamp. Every change of a month is guarded by the
// state (and amount) the classification read; anything found changed writes
// nothing. Every value is bound.
#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "common/Decimal.h"
#include "ledger/TicketStock.h"
#include "settlement/SettlementSteps.h"

namespace SettlementStepsStore {

enum class Outcome {
    Done,
    TicketTaken,      // the number was issued or voided meanwhile
    LedgerChanged,    // a classified month was collected, settled or removed meanwhile, or one was billed
    RegistrationGone, // the registration row is not there any more
    AccountSettled,   // the registration was settled at another desk meanwhile
};

// The settlement's ticket: its issue, its lines and the ticket written onto
// collectedMonths (the months it collects that carry no ticket yet) while
// they are still unpaid, unsettled and billing what was listed, so that a
// settlement run again finds them ticketed and issues no second ticket.
struct InvoiceRecording {
    TicketStock::Issue issue;
    QList<TicketStock::Line> lines;
    qint32 registrationId = 0;
    QList<qint64> collectedMonths;
    QHash<qint64, Decimal> listed; // ZJ_JE as listed; a month missing here is not checked against its amount
    QDate today;
};
Outcome recordInvoice(const QSqlDatabase& db, const InvoiceRecording& r);

// The clearing of a classified settlement and the registration's stamp.
// Refused (nothing written) when a month of the registration that is not
// settled stands outside the plan: one billed after the classification; and
// when the registration carries a settlement date already (settled at
// another desk since it was listed), which the clearing never moves.
struct Clearing {
    Settlement::ClearingPlan plan;
    qint32 registrationId = 0;
    QDate receiptDate;    // ZJ_SKRQ of the collected months
    QString method;       // 收款方式 of the collected months
    QString collector;    // 收款人 of the collected months: the operator
    QDate settlementDate; // ZJ_Jzrq, and 结账日期 of the registration
    QDate adjustmentDate; // ZJ_Tzrq
    Settlement::IssuedTicket ticket; // on the collected months that carry none
    QHash<qint64, Decimal> listed;   // ZJ_JE as listed; a month missing here is not checked against its amount
    QDate today;
    QString userCode;
};
Outcome clear(const QSqlDatabase& db, const Clearing& c);

} // namespace SettlementStepsStore
