#pragma once
// What the settlement steps write, each step in one transaction, through the
// ledger's owner of the months and the tickets: the settlement's ticket with
// its lines, tied to the months it collects, and the ledger clearing with the
// registration's settlement stamp. Every change of a month is guarded by the
// state (and amount) the classification read; anything found changed writes
// nothing. A month held by an outside request without its outcome is
// refused as the ledger refuses it, naming the request. Every value is bound.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "common/Decimal.h"
#include "ledger/LedgerMonths.h"
#include "ledger/TicketStock.h"
#include "settlement/SettlementSteps.h"

namespace SettlementStepsStore {

enum class Outcome {
    Done,
    TicketTaken,      // the number was issued or voided meanwhile
    LedgerChanged,    // a classified month was collected, settled or removed meanwhile, or one was billed
    RegistrationGone, // the registration row is not there any more
    AccountSettled,   // the registration was settled at another desk meanwhile
    Held,             // a month is held by an outside request without its outcome (the ledger's refusal names it)
    RequestSettled,   // the print's request was settled at another desk meanwhile
};

// The first of the months held by an outside request without its outcome
// (the ledger's refusal naming the request), or paid by a scan whose
// collection is not recorded yet; none when there is no such month. A
// tax-control print for the registration printOf (0: none) whose outcome
// can be recorded now does not count: the print dialog settles it before it
// prints that invoice again. One its desk still waits for or records holds
// its months as any request does.
Ledger::Result firstHeld(const QSqlDatabase& db, const QList<qint64>& months, qint64 printOf = 0);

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
    // Pre-issued tickets released first: voided, their months (every one
    // on the ticket, as listed) billed again; those before the settlement
    // month are among collectedMonths.
    struct Released {
        Ledger::TicketRef ticket;
        QList<qint64> months;
    };
    QList<Released> released = {};
    QString userCode = {};
    // The tax-control print that printed the ticket, still recording (0:
    // none): its months and ticket are written for it, and it is settled in
    // the same transaction.
    qint64 requestId = 0;
    QDateTime now = {};
};
// The reason a pre-issued ticket released at the settlement is voided with.
inline const QString VoidedReleased = QStringLiteral("结账作废跨期预开票据");
// held: the ledger's refusal of a month held, when the outcome is Held.
// With the print's request: written for it, and it is settled as recorded
// with the writes (RequestSettled, nothing written, when another desk
// settled it meanwhile); a recording refused, or failing on the database,
// leaves it recording, its months and ticket held, for voidMisprinted to
// set the invoice aside with `unrecorded` (why it was not recorded).
Outcome recordInvoice(const QSqlDatabase& db, const InvoiceRecording& r, Ledger::Result* held = nullptr,
                      QString* unrecorded = nullptr);

// The clearing of a classified settlement and the registration's stamp.
// Refused (nothing written) when a month of the registration that is not
// settled stands outside the plan: one billed after the classification; and
// when the registration carries a settlement date already (settled at
// another desk since it was listed), which the clearing never moves.
// A ticket issued before its money (预开) gets the money of its months
// collected here (receipt date, collector, method); one whose months are
// all adjusted away here is voided, no money having come for it (named in
// voided). Either only while every month on it is one of those.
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
    // Each listed month as the listing the classification was made on read
    // it: what a tax-control print of them is handed as read.
    QHash<qint64, Ledger::Month> read = {};
    QDate today;
    QDateTime now;        // updatedate of the registration: the time of the write
    QString userCode;
    QString ticketCollector = {}; // 收款人 of a pre-issued ticket whose money is collected
};
// held: the ledger's refusal of a month held, when the outcome is Held.
Outcome clear(const QSqlDatabase& db, const Clearing& c, QList<Ledger::TicketRef>* voided = nullptr,
              Ledger::Result* held = nullptr);

// The reason a pre-issued ticket is voided with at the clearing.
inline const QString VoidedAtSettlement = QStringLiteral("结账作废预开票据");
// The reason a printed invoice that could not be recorded is voided with.
inline const QString VoidedUnrecorded = QStringLiteral("打印后未能记录");
// Records a printed invoice that could not be recorded (why) as misprinted:
// the number, while still free, is voided, and the print it came from
// settled as voided with it, in one transaction. False when it is not free:
// the print is then left unapplied and listed with why, its months and
// ticket free.
bool voidMisprinted(const QSqlDatabase& db, const Settlement::IssuedTicket& t, const QDate& today, const QString& userCode,
                    const QString& why = {});

} // namespace SettlementStepsStore
