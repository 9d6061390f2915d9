#pragma once
// The seam between a caller (the settlement steps) and the tax-control print
// dialog: what the caller hands over (TaxPrintHandOff) and what the dialog
// hands back on a confirmed print (TicketHandBack).
//
//   TaxPrintHandOff h;  h.payer = ...;  h.lines = {...};  h.total = ...;
//   TicketHandBack back = TaxPrint::run(this, h);   // modal
//   if (back.isEmpty()) ... not printed, stay on the print step
//   else record back.book / back.number / back.ticketId, for back.requestId
//        (the print, still recording: the recording settles it)
//
// Tests replace the dialog with TaxPrint::setRunner() and script the answer.
#include <functional>

#include <QList>
#include <QString>

#include "common/Decimal.h"
#include "ledger/LedgerMonths.h"

class QWidget;

// One invoice line of the hand-off (the dialog shows at most three:
// Text1-Text4, Text5-Text8, Text9-Text12).
struct TaxPrintLine {
    QString item;        // item text (Text1 / Text5 / Text9)
    QString feeItemCode; // fee-item code of the line (the Tag of Text1 / Text5 / Text9);
                         // picks the tax item through the office's mapping
    // The figures as the caller's screen shows them; the dialog shows and
    // the steps type these texts (the steps' own rule may normalise them).
    QString unitPrice;   // Text2 / Text6 / Text10
    QString quantity;    // Text3 / Text7 / Text11
    QString amount;      // Text4 / Text8 / Text12
};

// What the caller fills before the modal show.
struct TaxPrintHandOff {
    QString payer;              // Text15
    QList<TaxPrintLine> lines;  // the collection lines 1 to 3 the caller has; more than three is refused
    QString remark;             // Text14
    Decimal total;              // Label1(4): the amounts read as numbers, added
    QString totalCapitals;      // Label1(3); empty: the dialog writes the capitals of `total` itself
    // Whose invoice it is, journaled with each print: the office and the
    // registration (0 when none).
    QString office{};
    qint64 registrationId = 0;
    // The months it invoices (ZJ_ID), journaled with each print and held
    // while it runs: a month held by another request, or billing other than
    // the total, is refused before anything is sent. None for an invoice of
    // no months.
    QList<qint64> months{};
    // Those months as the caller read them when it decided to invoice them
    // (the settlement: as listed for its classification). One invoiced,
    // collected or settled since refuses the print before anything is sent,
    // naming it; a month of `months` not here is read as the dialog takes
    // the hand-off.
    QList<Ledger::Month> monthsRead{};
};

// What a confirmed print hands back: "book,number,ID" as text (the request
// is not part of it). Empty means no invoice was printed (closed without a
// confirmed print, or "No").
struct TicketHandBack {
    QString book;      // the chosen book entry's text before its first blank
    QString number;    // the chosen number entry's text
    qint64 ticketId = 0; // ID of the 票据 row (the number entry's item data)
    // The print's journal row when the caller goes on to record it (a print
    // of months or none): done and still recording, its ticket and months held
    // until the caller's recording settles it (OutsideRequests::recorded)
    // or fails (OutsideRequests::notRecorded); 0 otherwise. Not in the text.
    qint64 requestId = 0;

    bool isEmpty() const { return book.isEmpty() || number.isEmpty() || ticketId <= 0; }
    // "book,number,ID"; "" when empty.
    QString toText() const;
    // Splits "book,number,ID"; anything not of that shape (wrong field count,
    // an empty field, an ID that is not a positive whole number in plain
    // digits) gives an empty hand-back.
    static TicketHandBack fromText(const QString& text);
};

namespace TaxPrint {

// Opens the tax-control print dialog modally over `parent` with the hand-off
// and returns its hand-back (empty unless a print was confirmed). The dialog
// journals each print before its first key is sent, holding the months and
// the ticket, and records there what the program printed; it voids a number
// printed outside the chosen book (打印错误) and, as the operator confirms,
// the number of an earlier print for the same payer that was never recorded
// (打印后未能记录). The collection itself (the months paid, the ticket
// issued) is the caller's to record with the hand-back.
TicketHandBack run(QWidget* parent, const TaxPrintHandOff& handOff);

// Replaces the dialog (tests script the hand-back); an empty function
// restores the real dialog.
using Runner = std::function<TicketHandBack(QWidget* parent, const TaxPrintHandOff& handOff)>;
void setRunner(Runner runner);

} // namespace TaxPrint
