#pragma once
// An invoice printed for a request whose collection was never recorded (the
// request done and unapplied, or still recording with nobody recording it),
// set aside by the operator: its number voided in its book, never offered
// again, and the request settled as voided, its months and ticket free.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include "requests/RequestHost.h"

namespace UnrecordedPrint {

// What the settled request says of a number recorded in no book.
inline const QString OutsideBooks = QStringLiteral("号码不在任何票据簿中");
// What it says of a number issued on another invoice meanwhile: nothing of
// the book is written, the printed paper set aside.
inline const QString IssuedElsewhere = QStringLiteral("该号码已在此期间开给其他发票，票据簿中未作废，打印出的发票作废留存");

// A print's row alone (a VAT file's or a tax-control print's), as the book
// of open requests asks of it: without an outcome, not printed (a printed
// one is located in its own dialog, or, for a tax-control print, recorded
// by the number it was sent for, unapplied); printed and not recorded,
// voided — its number voided in its book with the reason of its party, the
// row settled by the host.
class PrintRow : public OutsideRequests::RowAdaptor {
public:
    PrintRow(const QSqlDatabase& db, const OutsideRequests::Entry& e);
    OutsideRequests::Question question(const OutsideRequests::Entry& e) const override;
    OutsideRequests::Made sentFor(const OutsideRequests::Entry& earlier) const override;
    OutsideRequests::Reply finding(const OutsideRequests::Entry& earlier, OutsideRequests::Said said,
                                   const QString& outcome) const override;
    // Voided: its number voided in its book. A tax-control print may be
    // red-lettered too: the red letter the program printed for it, its
    // negative book and number read, recorded with both voids.
    std::optional<QString> applyFinding(const QSqlDatabase& db, const OutsideRequests::Entry& e,
                                        OutsideRequests::Finding f, const QString& by, const QDateTime& at,
                                        const OutsideRequests::Made& read) override;
    QString settledOutcome(const OutsideRequests::Entry& e, OutsideRequests::Finding f) const override;

private:
    // The red letter recorded for it, its negative number (RedLettered).
    std::optional<QString> redLetter(const OutsideRequests::Entry& e, const QString& by, const QDateTime& at,
                                     const OutsideRequests::Made& read);

    QSqlDatabase db_;
    QString negative_; // the red letter's number, once recorded
};

} // namespace UnrecordedPrint
