#pragma once
// The one book of open requests: every request of an office, of every
// party registered, that waits for the operator — sent and its wait surely
// over, unknown, made and left recording by a desk gone, made and left
// unapplied — each with its party's question and findings
// (Adaptor::question) and the one place it is settled: here. The host
// writes every finding (Host::found, Host::settle) through the party's
// adaptor of the row (adaptorOfRow).
//
// Widget-free: the panel (frm外部请求核对) shows the lines and offers their
// findings; this says what they are and writes what the operator found.
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "requests/RequestHost.h"

namespace OutsideRequests {

// The screen the book is shown in: where the parties it settles say their
// outcomes are recorded (PartyTexts::settledIn).
inline const QString BookScreen = QStringLiteral("外部请求核对");

struct BookLine {
    enum class Kind {
        Open,          // no outcome: made or not, from the party's records
        RecordingLeft, // made, its desk gone before recording it
        Unapplied,     // made and not applied: to be settled
    };
    Kind kind = Kind::Open;
    Entry entry;
    Question question;  // the party's, with the findings offered
    QString settledIn;  // the party's own screen, where its roads are
};

// The office's book, oldest first, at the database's now; only the lines of
// the parties named, when any are (a party's own listing is made here,
// never by filtering the book elsewhere).
QList<BookLine> book(const QSqlDatabase& db, const QString& office, const QList<Party>& parties = {});
// The requests of the office's book made and not applied (kept unapplied,
// or left recording by a desk gone), oldest first, without their
// questions: what holds a payer's months and tickets for every road until
// it is settled. Only those of the parties named, when any are.
QList<Entry> madeNotApplied(const QSqlDatabase& db, const QString& office, const QList<Party>& parties = {});

// The grid's columns and a line's cells in them.
QStringList bookColumns();
QStringList bookCells(const BookLine& line);
// What a line is, as the operator reads it in the grid's 状况.
QString kindText(BookLine::Kind k);

// The operator's finding `f` on the line, with the numbers read (empty:
// those it was sent for, or on its row), written by the host through the
// party's adaptor of the row. What the operator is told of it.
struct Written {
    bool written = false; // false: refused, or the row moved meanwhile (text says which)
    QString text;
};
Written writeFinding(const QSqlDatabase& db, const BookLine& line, Finding f, const Made& read, const QString& by,
                     const QDateTime& at);

} // namespace OutsideRequests
