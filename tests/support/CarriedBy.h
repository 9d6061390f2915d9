#pragma once
// A party's real adaptor with its carrier faked: everything of the party
// as the program has it, but send() hands the request to a FakeCarrier
// (the test decides when, how often and whether the party answers) and the
// wait is the carrier's.
#include <utility>

#include "support/RequestContract.h"

template <class PartyAdaptor>
class CarriedBy : public PartyAdaptor {
public:
    template <class... Args>
    explicit CarriedBy(Contract::FakeCarrier& carrier, Args&&... args)
        : PartyAdaptor(std::forward<Args>(args)...), carrier_(carrier)
    {
    }
    OutsideRequests::Sending send(const OutsideRequests::Back& back) override { return carrier_.carry(back); }
    int waitMs() const override { return carrier_.waitMs; }

private:
    Contract::FakeCarrier& carrier_;
};
