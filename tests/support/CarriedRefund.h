#pragma once
// The real tax-control refund adaptor with its window-driver run faked: the
// carrier answers as a kit or the simulation plans it, and the window's side
// of the steps is never asked.
#include "invoicing/TaxRefundParty.h"
#include "support/RequestContract.h"

namespace Contract {

// The window's side of a run's steps: the carrier is faked, so never asked.
class NoTaxSteps final : public TaxSteps::Host {
public:
    bool wait(int) override { return true; }
    void message(const QString&) override {}
    TaxSteps::Values values() override { return {}; }
    bool selectNumber(const QString&) override { return false; }
    void activateSelf() override {}
};

class CarriedRefund final : public TaxRefundParty {
public:
    CarriedRefund(const QSqlDatabase& db, const OutsideRequests::Request& r, TaxSteps::Host* steps, FakeCarrier& c)
        : TaxRefundParty(db, r, Desk{{}, steps, {}}, Refunding{QStringLiteral("退款"), {}}), carrier_(c)
    {
    }
    OutsideRequests::Sending send(const OutsideRequests::Back& back) override { return carrier_.carry(back); }
    int waitMs() const override { return carrier_.waitMs; }

private:
    FakeCarrier& carrier_;
};

} // namespace Contract
