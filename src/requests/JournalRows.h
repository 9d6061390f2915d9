#pragma once
// The journal's rows as entries, for the files of src/requests that read it:
// the rows `where` selects (with its bound `values`), in the order they were
// recorded. Not for use outside src/requests.
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include "ledger/Holds.h"
#include "requests/OutsideRequests.h"
#include "requests/TestRuns.h"

namespace OutsideRequests::Journal {

QList<Entry> entries(const QSqlDatabase& db, const QString& where, const QVariantList& values);

// One book as the journal's key compares books (票据簿 COLLATE NOCASE):
// letters A to Z in either case alike, every other character as it is.
bool sameBook(const QString& a, const QString& b);

// A refund is for an invoice a print made: the print, done and kept
// unapplied, that holds (as `holder`) the ticket the refund `r` asks for as
// the number it printed hands that ticket over to the refund as it is
// recorded; its ID, 0 when the ticket is held otherwise.
qint64 handingOver(const QSqlDatabase& db, const Request& r, qint64 holder);
// The red letter of the refund `refund` recorded (applied, or settled as
// red-lettered): each print of the invoice it refunds, made and kept
// unapplied, is settled so, and what it still holds (its months) is free.
// Joins the caller's transaction.
void settleRefundedPrints(const QSqlDatabase& db, const Entry& refund, const QString& by, const QDateTime& at);

// The holds a row takes and gives back as it moves, each joining the
// caller's transaction.
// A made answer kept unapplied after its months and tickets were freed (the
// operator's "not made" came first, or it is a second answer kept apart)
// holds again what it could still pay for: a month still only billed and a
// ticket still free, where no other request holds them. A month collected,
// ticketed or paid by another road meanwhile is that road's: it cannot be
// collected twice, and holding it would only stand in that road's way. A
// refund's ticket is the invoice it red-letters: its own while that is not
// voided. Each hold is written only while `guard` holds (none: always).
void holdWhatIsFree(const QSqlDatabase& db, qint64 id, const Request& r, const Ledger::Holds::While& guard = {});
// The ticket of this suite's books that a party's made numbers name (a
// printed number), while it is free: the row's, so that no other road
// issues that number while the row waits to be recorded or settled by it.
void holdPrinted(const QSqlDatabase& db, qint64 id, const Made& made);
// Gives back everything the request holds. What it gave back a request of
// the office still without an outcome, or made and kept unapplied (kept
// apart, made after "not made"), that names it takes back, oldest first:
// what it is for is its own for every road until it ends or is settled,
// never free for a second payment or invoice because another row held it
// (a made request when it was kept; one of two requests left without an
// outcome by the journal's first version, when the hold was given to the
// other). Such a request takes a month it could still pay for and a ticket
// still free; one without an outcome takes too whatever it names that the
// request gave back with nothing applied (found not made, refused): the
// books are as they were when it was recorded.
// Each take-back is written only while the row taking it still takes back
// (without an outcome, or made and kept unapplied): another desk may end
// it between the read and the hold.
void release(const QSqlDatabase& db, qint64 requestId);
// The runs setRuns() stands for, while set.
const Runs& runsSeen();

} // namespace OutsideRequests::Journal
