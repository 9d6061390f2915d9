#pragma once
// What the settlement steps write, each step in one transaction: the
// settlement's ticket with its lines (and, for a tax-control invoice, the
// ticket on the collected months), and the ledger clearing with the
// registration's settlement stamp. Every update is guarded by the state the
// classification read, its affected rows compared; anything found changed
// writes nothing. Every value is bound.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "cashier/TicketStock.h"
#include "settlement/SettlementSteps.h"

namespace SettlementStepsStore {

enum class Outcome {
    Done,
    TicketTaken,      // the number was issued or voided meanwhile
    LedgerChanged,    // a classified month was collected, settled or removed meanwhile
    RegistrationGone, // the registration row is not there any more
};

// The settlement's ticket: its issue, its lines and, with collectedMonths
// (a tax-control invoice), the ticket written onto those months while they
// are still unpaid and unsettled.
struct InvoiceRecording {
    TicketStock::Issue issue;
    QList<TicketStock::Line> lines;
    qint32 registrationId = 0;
    QList<qint64> collectedMonths;
    QDate today;
};
Outcome recordInvoice(const QSqlDatabase& db, const InvoiceRecording& r);

// The clearing of a classified settlement and the registration's stamp.
struct Clearing {
    Settlement::ClearingPlan plan;
    qint32 registrationId = 0;
    QDate receiptDate;    // ZJ_SKRQ of the collected months
    QDate settlementDate; // ZJ_Jzrq, and 结账日期 of the registration
    QDate adjustmentDate; // ZJ_Tzrq
    Settlement::IssuedTicket ticket; // on the collected months
    QDate today;
    QString userCode;
};
Outcome clear(const QSqlDatabase& db, const Clearing& c);

} // namespace SettlementStepsStore
