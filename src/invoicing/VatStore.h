#pragma once
// What the VAT invoice dialog reads and writes: the free tickets of the books
// that hold a printed number, the free numbers of a book below it, the
// voiding of spoiled tickets (these through the ticket book's owner, which
// also lists the ticket types) and the completion that raises the office's
// file start number. Every value is bound; each update is guarded by the
// state read and checks the rows it changed.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

#include "requests/OutsideRequests.h"
#include "ledger/TicketStock.h"

namespace VatStore {

// The books among books that hold number as a free ticket (neither issued,
// voided nor written off), by book code.
QStringList locate(const QSqlDatabase& db, const QString& number, const QStringList& books);

using FreeTicket = TicketStock::FreeNumber;
// The free numbers of book not above number (text order), by number.
QList<FreeTicket> numbersToVerify(const QSqlDatabase& db, const QString& book, const QString& number);

// Voids the tickets of book by ID (作废原因 "打印错误", 作废人 the operator's
// code) in one transaction; false, nothing written, when one of them is no
// longer free.
bool voidTickets(const QSqlDatabase& db, const QString& book, const QList<qint64>& ids, const QDateTime& now,
                 const QString& userCode);

// The interface file the located ticket answers: its journal row and the
// state it was seen in (no row: id 0).
struct Answered {
    qint64 requestId = 0;
    OutsideRequests::State seen = OutsideRequests::State::Sent;
    // How the located ticket came to be known: the program's result file, or
    // the operator's finding in its records.
    OutsideRequests::Event event = OutsideRequests::Event::Answered;
};

enum class Completion { Done, TicketTaken, RequestSettled };
// Completion of a located ticket: the ticket id must still be the free
// ticket number of book; then the office's 起始编号 goes from startRead to
// startRead + 1 (left alone when another desk moved it already, and when
// there is no startRead: the file answered was passed already), and the
// file's journal row becomes done with "book,number" (RequestSettled, nothing
// written, when it is no longer in the state seen). One transaction.
// toCollect: the invoice is for a collection its caller has yet to record;
// the row is then done and unapplied ("收款未记录") until that recording
// settles it, so an invoice printed for a collection never recorded is
// remembered.
Completion complete(const QSqlDatabase& db, const QString& office, std::optional<qint32> startRead, const QString& book,
                    const QString& number, qint64 id, const Answered& answered, const QString& userCode,
                    const QDateTime& now, bool toCollect = false);

// The journal of interface files handed to the VAT program.
using Request = OutsideRequests::Request;
using Entry = OutsideRequests::Entry;
using State = OutsideRequests::State;
// True when two requests invoice the same payment: months in common, or,
// where either names no month, the same payer and amount.
bool SamePayment(const Request& a, const Request& b);

// The names of the office's interface files on record in the journal,
// whatever became of them: none is written again.
QSet<QString> fileNamesUsed(const QSqlDatabase& db, const QString& office);

// A file exported under the start number startRead went without an answer:
// the office's 起始编号 moves past it (left alone when another desk moved
// it further already), so that no later file takes its name.
void passFileNumber(const QSqlDatabase& db, const QString& office, qint32 startRead);

} // namespace VatStore
