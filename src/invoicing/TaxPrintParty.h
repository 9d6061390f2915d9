#pragma once
// The tax-control print as a party of the request host: the invoice typed
// into the tax-control program through the window driver and printed there,
// what came of it (the driver's end and the operator's word on the paper),
// and the ticket a print was sent for.
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

#include "invoicing/TaxHandOff.h"
#include "invoicing/TaxSteps.h"
#include "ledger/LedgerMonths.h"
#include "requests/RequestHost.h"

// What came of a print run, as its window saw it: how the driver's run
// ended and, after a run to its end, what the operator said came out. The
// carrier hands it over as its bytes.
struct TaxPrintCame {
    enum class Kind {
        Printed,        // printed right: the ticket of book and number
        PrintedWrongly, // printed, not right (book and number: the ones chosen)
        Misprinted,     // printed under a number outside the chosen book (note: what became of it)
        NotWorked,      // the program could not be worked: nothing was typed
        NoNumber,       // no number after the print: printed or not, unknown
        Stopped,        // a step failed: the program left where it stopped
        FocusLost,      // the program's window lost the focus: the run stopped
        NoChoice,       // said printed with no number chosen
        Closed,         // the window went during the run
    };
    Kind kind = Kind::Stopped;
    QString book{};
    QString number{};
    QString note{};

    QByteArray bytes() const;
    // Read exactly: anything not written by bytes() gives none.
    static std::optional<TaxPrintCame> of(const QByteArray& bytes);
};

class TaxPrintParty : public OutsideRequests::Adaptor {
public:
    // What the print's window lends a run: the machine's setup, its side of
    // the steps (values, waits, messages, the number list) and what came of
    // the run in its words, the operator asked when the run went to its end.
    struct Desk {
        TaxSteps::Setup setup{};
        TaxSteps::Host* steps = nullptr;
        std::function<TaxPrintCame(TaxSteps::End end)> came{};
        // The dialog running it: nothing closes while the run drives the
        // program, its question on what came out included.
        const QWidget* window = nullptr;
        // Its months as the window read them: one invoiced or collected
        // since refuses the print before anything is typed.
        QList<Ledger::Month> monthsRead{};
    };

    // What the print's window hands over for a run: the invoice its caller
    // handed to it, the book and number chosen now, and who prints.
    struct HandOff {
        TaxPrintHandOff invoice{};
        QString book{};       // the chosen book's key (its entry before the first blank)
        QString number{};     // the number chosen, as listed
        qint64 ticketId = 0;  // its ticket; 0 when none is chosen
        QString by{};         // the operator
    };
    // The print of the hand-off, run by `desk`: its ticket the one chosen,
    // its code "book number".
    static std::shared_ptr<TaxPrintParty> of(const QSqlDatabase& db, const HandOff& h, Desk desk);

    // A print of `request` (its ticket the one chosen, its code "book number").
    TaxPrintParty(const QSqlDatabase& db, const OutsideRequests::Request& request, Desk desk);
    // A print as asked, not to be carried (an earlier one found, or settled).
    TaxPrintParty(const QSqlDatabase& db, const OutsideRequests::Request& request);

    static OutsideRequests::PartyTexts texts();
    // A print's row alone, as the book asks of it (UnrecordedPrint::PrintRow).
    static std::shared_ptr<OutsideRequests::Adaptor> ofRow(const QSqlDatabase& db, const OutsideRequests::Entry& e);
    OutsideRequests::Party party() const override;
    OutsideRequests::Request request() const override { return request_; }
    // Its months as its window read them, still without an invoice or a
    // collection of another road.
    OutsideRequests::Check check() const override;
    // The same invoice: the same registration (or payer) and amount.
    bool same(const OutsideRequests::Entry& earlier) const override;
    // The ticket its row holds, never the number chosen now.
    OutsideRequests::Made sentFor(const OutsideRequests::Entry& earlier) const override;
    // Found printed: that ticket, to be recorded next by the print's caller
    // (held until then, months or none); one no longer free (or none on record) goes to no
    // invoice, listed to be set aside.
    OutsideRequests::Reply finding(const OutsideRequests::Entry& earlier, OutsideRequests::Said said,
                                   const QString& outcome) const override;
    // An earlier print of the same invoice without an outcome, as its
    // window asks of it before printing again: printed, on the number it
    // was sent for, or not.
    OutsideRequests::Question question(const OutsideRequests::Entry& e) const override;
    QString settledElsewhereText(const OutsideRequests::Entry& now) const override;
    QString findingOutcome(const OutsideRequests::Entry& e, OutsideRequests::Finding f,
                           const OutsideRequests::Made& numbers) const override;
    int waitMs() const override;
    QString waitText() const override;
    // Left while the program is driven: nothing answers later.
    QString whenLeft() const override { return TaxSteps::WhenLeft; }
    OutsideRequests::Sending send(const OutsideRequests::Back& back) override;
    OutsideRequests::Reply read(const OutsideRequests::Delivery& d) override;
    // The print keeps the ticket it printed held for it (free, and not
    // always the one it was sent for: the program's number wins) until its
    // caller records the invoice, or it is settled.
    OutsideRequests::Apply apply() override;

private:
    QSqlDatabase db_;
    OutsideRequests::Request request_;
    Desk desk_;
};
