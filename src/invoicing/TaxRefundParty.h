#pragma once
// The tax-control refund as a party of the request host: a red-letter
// invoice equal to the one refunded, printed by the tax-control program
// through the window driver, and what came of it (the driver's end, the
// operator's word, the red letter's number as the operator reads it off).
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

#include "invoicing/TaxSteps.h"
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

class TaxRefundParty : public OutsideRequests::Adaptor {
public:
    // What the refund's window lends a run: the machine's setup, its side of
    // the steps and what came of the run in its words.
    struct Desk {
        TaxSteps::Setup setup{};
        TaxSteps::Host* steps = nullptr;
        std::function<TaxRefundCame(TaxSteps::End end)> came{};
    };

    // A refund of `request` (its ticket the invoice refunded).
    TaxRefundParty(const QSqlDatabase& db, const OutsideRequests::Request& request, Desk desk);
    // A refund as asked, not to be carried (an earlier one settled).
    TaxRefundParty(const QSqlDatabase& db, const OutsideRequests::Request& request);

    static OutsideRequests::PartyTexts texts();
    OutsideRequests::Party party() const override;
    OutsideRequests::Request request() const override { return request_; }
    // The same invoice's refund: the same ticket refunded.
    bool same(const OutsideRequests::Entry& earlier) const override;
    int waitMs() const override;
    QString waitText() const override;
    OutsideRequests::Sending send(const OutsideRequests::Back& back) override;
    OutsideRequests::Reply read(const OutsideRequests::Delivery& d) override;
    // Its red letter is recorded with the refunded invoice's void by the
    // ticket book's owner (TaxStore::recordRefund).
    OutsideRequests::Apply apply() override { return {}; }

private:
    QSqlDatabase db_;
    OutsideRequests::Request request_;
    Desk desk_;
};
