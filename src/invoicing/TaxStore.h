#pragma once
// What the tax-control dialogs read and write: the department's machine,
// the operator's login at it, its step tables and items; the tax-control
// ticket books and their free numbers and the recording of a red-letter
// refund, both through the ticket book's owner.
// Every value is bound.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "common/Decimal.h"
#include "ledger/LedgerMonths.h"
#include "invoicing/TaxSteps.h"
#include "requests/OutsideRequests.h"
#include "ledger/TicketStock.h"
#include "requests/RequestHost.h"

class TaxRefundParty;

namespace TaxStore {

// The department's machine (the first one not ended), the operator's login
// at it, the steps of the table in step order and, for printing, the items.
TaxSteps::Setup loadSetup(const QSqlDatabase& db, TaxSteps::Table table, const QString& deptCode,
                          const QString& userCode);

using Book = TicketStock::Book;
// The tax-control books (not fixed-amount) drawn by the department and not
// written off or returned, then those of each department whose books it
// shares; by book code within a department. For printing, the books of
// ordinary invoices only; for the refund, every one, the negative books
// first.
using Use = TicketStock::TaxUse;
QList<Book> books(const QSqlDatabase& db, const QString& deptCode, Use use = Use::Refund);

using FreeNumber = TicketStock::FreeNumber;

// A number the program printed that the chosen book does not hold: the one
// free ticket of that number among the department's tax-control books is
// voided as misprinted (作废原因 "打印错误", 作废日期 now, 作废人 the
// operator). Returns the book it was voided in; empty, nothing written, when
// no book or more than one holds the number free.
QString voidMisprinted(const QSqlDatabase& db, const QString& deptCode, const QString& number, const QDateTime& now,
                       const QString& userCode);
// The free numbers (neither issued nor voided) of the book, by number; a
// number a request made holds (printed, not yet recorded or set aside) is
// not free for another paper.
QList<FreeNumber> freeNumbers(const QSqlDatabase& db, const QString& book);
// The numbers a refund's second step offers for the red letter of request
// `refund`: the number its run read off the program (`read`, held by that
// request as its own) first, while it is a free ticket of the book that no
// other request holds; then the book's free numbers.
QList<FreeNumber> negativeNumbers(const QSqlDatabase& db, const QString& book, qint64 refund, const QString& read);

// Why a print whose ticket was never recorded is voided.
inline const QString PrintedNotRecorded = QStringLiteral("打印后未能记录");
// Why a print the operator said came out wrong goes to no invoice: its
// paper is red-lettered or voided.
inline const QString PrintedNotRight = QStringLiteral("未正确打印");
// A red-letter refund to record: both tickets are voided "退票红冲" and each
// gets its explanatory line.
using Refund = TicketStock::RedLetter;
using Recorded = TicketStock::RedLettered;
// One transaction: each void must hit exactly its one row, else nothing is
// written. voider is the operator's name, stored as 作废人 of both tickets.
// acting: the request recording it, which may hold the refunded ticket.
Recorded recordRefund(const QSqlDatabase& db, const Refund& refund, const QDate& today, const QString& voider,
                      qint64 acting = 0);
// The red letter on `number` of the negative book `book`, confirmed in the
// refund's window for the request its host's handle `confirming` holds,
// and recorded by `refund` (its apply()) with both voids, in one
// transaction: Done; the refunded invoice gone or moved, the red letter
// recorded made and left unapplied, listed (RefundedGone, RefundedTaken);
// the negative number not free, or the request no longer in the window's
// hands, nothing written, to be chosen again (NegativeTaken). Throws
// AppError, nothing written.
Recorded confirmRedLetter(const QSqlDatabase& db, const OutsideRequests::Matched& confirming, TaxRefundParty& refund,
                          const QString& book, const QString& number);

// The journal of the program's prints and refunds.
using Request = OutsideRequests::Request;
using Entry = OutsideRequests::Entry;
using State = OutsideRequests::State;
// True when two prints are for the same invoice: the same registration and
// amount, or, where either names no registration, the same payer and amount.
bool SameInvoice(const Request& a, const Request& b);

// What a print made: the ticket of that book and number.
OutsideRequests::Made printedTicket(const QString& book, const QString& number);

// The ticket a print was sent for: the one its row holds (its 票据 column),
// as that ticket's row names it; empty (ticketId 0) when the row names none
// or that ticket is gone.
struct SentFor {
    QString book;
    QString number;
    qint64 ticketId = 0;
    bool isEmpty() const { return ticketId == 0; }
};
SentFor sentFor(const QSqlDatabase& db, const Entry& row);

// The months of a print as its caller read them (`handed`, by ZJ_ID); one
// the caller did not hand over is read now, as the dialog takes the hand-off.
QList<Ledger::Month> monthsAsRead(const QSqlDatabase& db, const QList<qint64>& months,
                                  const QList<Ledger::Month>& handed = {});
// The refusal of a month of `read` that carries an invoice or was collected
// (or settled) since it was read: a print of it would invoice it twice.
Ledger::Result invoicedSince(const QSqlDatabase& db, const QList<Ledger::Month>& read);

// Why the print `row`, found printed in the program's records, goes to no
// invoice with the ticket it was sent for: none on record, or that ticket
// issued, voided or written off meanwhile, or held by another request;
// empty when it is still free for it.
QString foundPrintGoesNowhere(const QSqlDatabase& db, const Entry& row);

} // namespace TaxStore
