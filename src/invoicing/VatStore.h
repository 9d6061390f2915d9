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

#include "invoicing/VatExchange.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestDriver.h"
#include "requests/RequestHost.h"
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

enum class Completion { Done, TicketTaken, RequestSettled };
// Completion of a located ticket: the ticket id must still be the free
// ticket number of book; then the office's 起始编号 goes from startRead to
// startRead + 1 (left alone when another desk moved it already, and when
// there is no startRead: the file answered was passed already), and the
// file being located (`located`, the host's handle of its row) becomes done
// with "book,number" (RequestSettled, nothing written, when the journal's
// table takes it nowhere from the state it is in now). One transaction.
// toCollect: the invoice is for a collection its caller has yet to record;
// the row is then done and still recording (its months held) until that
// recording settles it, or fails and leaves it unapplied, so an invoice
// printed for a collection never recorded is remembered.
Completion complete(const QSqlDatabase& db, const QString& office, std::optional<qint32> startRead, const QString& book,
                    const QString& number, qint64 id, const OutsideRequests::Matched& located, bool toCollect = false);

// The journal of interface files handed to the VAT program.
using Request = OutsideRequests::Request;
using Entry = OutsideRequests::Entry;
using State = OutsideRequests::State;
// True when two requests invoice the same payment: the same months, every
// one, for the same amount (naming no month, the same payer too).
bool SamePayment(const Request& a, const Request& b);

// The office's files whose outcome is not known now, oldest first, as the
// book of open requests lists them.
QList<Entry> unknownFiles(const QSqlDatabase& db, const QString& office);
// The result files of those files: kept when a directory is cleared.
QSet<QString> unknownResults(const QSqlDatabase& db, const QString& office);

// The names of the office's interface files on record in the journal,
// whatever became of them: none is written again.
QSet<QString> fileNamesUsed(const QSqlDatabase& db, const QString& office);

// The VAT ticket type code the interface file of the request `requestId`
// was exported for, kept before the file is handed over (its own
// transaction; a second keeping of the same request changes nothing);
// fileType() is "" when none was kept (a file of an earlier version).
// A code that cannot be kept as given (Numbers::keepable: the embedded
// database drops a leading U+FEFF, and the file would be located in the
// books of another type) is refused, AppError, nothing kept.
void keepFileType(const QSqlDatabase& db, qint64 requestId, const QString& typeCode);
QString fileType(const QSqlDatabase& db, qint64 requestId);

// The book a printed number belongs to among books: the first that holds
// it free, else the first that holds it at all; when none does, the book of
// the ticket type typeCode (whoever drew it) that holds it, free first; ""
// when none does.
QString bookOfPrinted(const QSqlDatabase& db, const QString& number, const QStringList& books,
                      const QString& typeCode = {});

// Why a printed invoice that was never collected is voided in its book.
inline const QString PrintedNotCollected = QStringLiteral("打印后未收款");

// A file exported under the start number startRead went without an answer:
// the office's 起始编号 moves past it (left alone when another desk moved
// it further already), so that no later file takes its name.
void passFileNumber(const QSqlDatabase& db, const QString& office, qint32 startRead);

} // namespace VatStore
