#pragma once
// The operator asked a party's question on a request (Adaptor::question)
// in a message box: [是] the first finding, [否] the second (or 以后再处理
// when one is offered), [取消] 以后再处理; then the numbers that finding reads
// from the party's records, in input boxes.
#include <optional>

#include "requests/RequestHost.h"

namespace OutsideRequests {

struct Chosen {
    Finding finding = Finding::NotMade;
    Made read; // the numbers read (empty: those on the row, or none asked)
};

// The finding chosen and its numbers; none when the operator put it off
// (or left a number empty, or typed a time that is not one).
std::optional<Chosen> askFinding(const Question& q, const Entry& e);
// The numbers `offer` reads for `e`: those on the row when it holds them
// all, else each typed; none when the operator put it off.
std::optional<Made> readNumbers(const Offer& offer, const Entry& e);

} // namespace OutsideRequests
