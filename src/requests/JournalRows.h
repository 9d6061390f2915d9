#pragma once
// The journal's rows as entries, for the files of src/requests that read it:
// the rows `where` selects (with its bound `values`), in the order they were
// recorded. Not for use outside src/requests.
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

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

// The runs setRuns() stands for, while set.
const Runs& runsSeen();

} // namespace OutsideRequests::Journal
