#pragma once
// The tax-control refund as a party of the request host: a red-letter
// invoice equal to the one refunded, printed by the tax-control program
// through the window driver, and what came of it (the driver's end, the
// operator's word, the red letter's number as the operator reads it off);
// a red letter made is recorded with the refunded invoice's void.
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

#include "invoicing/TaxSteps.h"
#include "invoicing/TaxStore.h"
#include "requests/RequestHost.h"

// What came of a refund run, as its window saw it. The carrier hands it
// over as its bytes.
struct TaxRefundCame {
    enum class Kind {
        RedLettered, // the red letter printed: its book and number
        NotWorked,   // the program could not be worked: nothing was typed
        NotDone,     // the run stopped or brought no number
        NotRight,    // the operator says the refund did not go right
        Closed,      // the window went during the run
    };
    Kind kind = Kind::NotDone;
    QString book{};
    QString number{};

    QByteArray bytes() const;
    // Read exactly: anything not written by bytes() gives none.
    static std::optional<TaxRefundCame> of(const QByteArray& bytes);
};

// What the print dialog hands over about the invoice to refund.
struct RefundHandOff {
    QString reason;    // Text3
    QString total;     // Tag of Text2, two decimals
    QString number;    // Text1
    QString bookEntry; // Text4: "入库单编号 票据类型"
    qint64 ticketId = 0; // Tag of Text3
    // Whose invoice it is, journaled with the refund.
    QString office{};
    qint64 registrationId = 0;
    QString payer{};
};

class TaxRefundParty : public OutsideRequests::Adaptor {
public:
    // What the refund's window lends a run: the machine's setup, its side of
    // the steps and what came of the run in its words. A run's window
    // confirms the red letter's number in its second step (matchedFirst).
    struct Desk {
        TaxSteps::Setup setup{};
        TaxSteps::Host* steps = nullptr;
        std::function<TaxRefundCame(TaxSteps::End end)> came{};
        // The dialog running it: nothing closes while the run drives the
        // program, its question on what came out included.
        const QWidget* window = nullptr;
    };
    // What recording a red letter names beyond the request: why the invoice
    // is refunded (the line of its void) and who voids both (作废人; none:
    // the request's operator).
    struct Refunding {
        QString reason{};
        QString voider{};
    };

    // What the refund's window hands over: the invoice to refund, as the
    // print dialog handed it to it, and who refunds it (by: the operator's
    // code; voider: the name that voids both invoices).
    struct HandOff {
        RefundHandOff invoice{};
        QString by{};
        QString voider{};
    };
    // The refund of the hand-off's invoice (its ticket the one refunded, its
    // code "退 book number"), run by `desk`; without one, as asked, not to
    // be carried (its red letter confirmed).
    static std::shared_ptr<TaxRefundParty> of(const QSqlDatabase& db, const HandOff& h, Desk desk);
    static std::shared_ptr<TaxRefundParty> of(const QSqlDatabase& db, const HandOff& h);

    // A refund of `request` (its ticket the invoice refunded).
    TaxRefundParty(const QSqlDatabase& db, const OutsideRequests::Request& request, Desk desk, Refunding refunding);
    // A refund as asked, not to be carried (an earlier one settled).
    TaxRefundParty(const QSqlDatabase& db, const OutsideRequests::Request& request, Refunding refunding);
    TaxRefundParty(const QSqlDatabase& db, const OutsideRequests::Request& request);

    static OutsideRequests::PartyTexts texts();
    OutsideRequests::Party party() const override;
    OutsideRequests::Request request() const override { return request_; }
    // The invoice refunded still printed and not voided (its ticket free in
    // its book), in the recording's write transaction: one refunded or
    // issued meanwhile (at another desk, say) is refused before anything is
    // recorded or sent, naming it.
    OutsideRequests::Check check() const override;
    // The same invoice's refund: the same ticket refunded.
    bool same(const OutsideRequests::Entry& earlier) const override;
    int waitMs() const override;
    QString waitText() const override;
    // Left while the program is driven: nothing answers later.
    QString whenLeft() const override { return TaxSteps::WhenLeft; }
    OutsideRequests::Sending send(const OutsideRequests::Back& back) override;
    OutsideRequests::Reply read(const OutsideRequests::Delivery& d) override;
    // A red letter made is recorded with the refunded invoice's void by the
    // ticket book's owner (TaxStore::recordRefund), the refunded ticket the
    // one the request holds, the negative one that of the number made. One
    // that cannot be recorded (either ticket moved, or gone) is left
    // unapplied, with why.
    OutsideRequests::Apply apply() override;
    // Read in a run of its window, the red letter's number is the
    // operator's to confirm in the window's second step (the host's handle,
    // OutsideRequests::Matched; recorded by TaxStore::confirmRedLetter).
    bool matchedFirst(const OutsideRequests::Reply& r) const override;
    // Its window gone with the number never confirmed.
    QString unmatched(const OutsideRequests::Entry& row, const OutsideRequests::Reply& r) override;
    // What the last recording of a red letter came to (apply()).
    TaxStore::Recorded redLetterWritten() const { return recorded_; }

    // ---- the book of open requests ----
    // A refund's row alone, as the book asks of it.
    static std::shared_ptr<TaxRefundParty> ofRow(const QSqlDatabase& db, const OutsideRequests::Entry& e);
    // Without an outcome: red-lettered (its negative book and number read
    // from the program's records, or chosen in its window's second step) or
    // not; made and kept unapplied: red-lettered with both voids while the
    // invoice refunded and its negative number are both still free for it,
    // else its negative invoice set aside, its number voided.
    OutsideRequests::Question question(const OutsideRequests::Entry& e) const override;
    // Found refunded before a run again: its red letter is chosen and
    // confirmed in the dialog (Host::match), never written unread.
    bool foundMatchedFirst() const override { return true; }
    QString settledElsewhereText(const OutsideRequests::Entry&) const override
    {
        return QStringLiteral("该笔退票已在其他收费点登记了结果，本次未记录");
    }
    QString findingOutcome(const OutsideRequests::Entry& e, OutsideRequests::Finding f,
                           const OutsideRequests::Made& numbers) const override;
    // The settling found (Host::settle): red-lettered or voided, as fits the
    // books now.
    std::optional<QString> applyFinding(const QSqlDatabase& db, const OutsideRequests::Entry& e,
                                        OutsideRequests::Finding f, const QString& by, const QDateTime& at,
                                        const OutsideRequests::Made& read) override;
    QString settledOutcome(const OutsideRequests::Entry& e, OutsideRequests::Finding f) const override;

private:
    // The red letter `row` made, recorded.
    TaxStore::Recorded recordRedLetter(const OutsideRequests::Entry& row) const;
    // How the red letter `e` made and kept unapplied is settled now.
    OutsideRequests::Settlement settlingOf(const OutsideRequests::Entry& e) const;
    std::optional<QString> applySettling(const OutsideRequests::Entry& e, OutsideRequests::Settlement how,
                                         const QString& by, const QDateTime& at);

    QSqlDatabase db_;
    OutsideRequests::Request request_;
    Desk desk_;
    Refunding refunding_;
    TaxStore::Recorded recorded_ = TaxStore::Recorded::Done; // what the last recording came to
};
