#pragma once
// The one place the settlement steps meet the tax-control print dialog:
// TaxPrintHandOff in, TicketHandBack out, through TaxPrint::run (modal).
// Tests replace the dialog with TaxPrint::setRunner and script the hand-back.
//
// Until the invoicing library brings the dialog, this header carries the
// seam's shape and a stand-in run() that prints nothing.
#include <QList>
#include <QString>
#include <functional>

#include "common/Decimal.h"

class QWidget;

struct TaxPrintLine {
    QString item;        // item text
    QString feeItemCode; // fee-item code of the line
    Decimal unitPrice;
    Decimal quantity;
    Decimal amount;
};

struct TaxPrintHandOff {
    QString payer;
    QList<TaxPrintLine> lines; // at most three
    QString remark;
    Decimal total;
    QString totalCapitals;
};

// "book,number,ID"; empty: no invoice was printed.
struct TicketHandBack {
    QString book;
    QString number;
    qint64 ticketId = 0;

    bool isEmpty() const { return book.isEmpty() || number.isEmpty() || ticketId <= 0; }
    QString toText() const;
    static TicketHandBack fromText(const QString& text);
};

namespace TaxPrint {

TicketHandBack run(QWidget* parent, const TaxPrintHandOff& handOff);

using Runner = std::function<TicketHandBack(QWidget* parent, const TaxPrintHandOff& handOff)>;
void setRunner(Runner runner);

} // namespace TaxPrint
