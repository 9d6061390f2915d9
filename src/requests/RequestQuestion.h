#pragma once
// The operator asked a party's question on a request (Adaptor::question)
// in a message box: [是] the first finding, [否] the second (or 以后再处理
// when one is offered), [取消] 以后再处理; with more than two offered, [否]
// names the others and asks again from the second, so that every finding is
// shown and can be chosen. Then the numbers that finding reads from the
// party's records, in input boxes.
#include <optional>

#include "requests/RequestHost.h"

namespace OutsideRequests {

struct Chosen {
    Finding finding = Finding::NotMade;
    Made read; // the numbers typed, those the row lacks (empty: none asked)
};

// The finding chosen and its numbers; none when the operator put it off
// (or left a number empty, or typed a time or number not taken).
std::optional<Chosen> askFinding(const Question& q, const Entry& e);
// The numbers `offer` reads for `e` that its row lacks, each typed (those
// it holds stand, and are not asked), each read as the party writes it
// (Numbers::typed: full width folded, spaces out); none when the operator
// put it off, typed a time that is not one, or a number the journal cannot
// keep (a control, a noncharacter, a lone surrogate, a leading U+FEFF:
// UnkeepableNumberText).
std::optional<Made> readNumbers(const Offer& offer, const Entry& e);
// The earlier request `e` that `a` asks again (Host::earlier), settled
// before it is sent as the operator finds it in the party's records: its
// adaptor's question asked (Adaptor::earlierQuestion), the finding written
// by the host on the row as it was shown (Host::found), or, found made by a
// party whose window matches it first, handed over to `owner` (Host::match).
// None when it was found not made: the run goes on. Else how the run ends
// (Asked::End::Found, PutOff), nothing recorded or sent; a row settled or
// taken at another desk meanwhile is told (Adaptor::settledElsewhereText,
// Answered::taken). Asked with no transaction open. Throws AppError.
std::optional<Asked> settleEarlier(const QSqlDatabase& db, QWidget* owner, const std::shared_ptr<Adaptor>& a,
                                   const Entry& e);
// The request `a` asks refused before anything was recorded, what it asks
// for held by another request (`refused`): when that one is `a`'s party's,
// the same request asked before (Adaptor::same), made and not applied (kept
// unapplied, or left recording by a desk gone) and settled in the book of
// open requests, it is settled first as the book settles it, the operator
// asked its question there (no transaction open) and the finding written by
// the host. None when it was: the run goes on. Else how the run ends: the
// refusal as it stands (Asked::End::Refused, for the window to tell), or
// put off by the operator, or the finding refused or taken meanwhile (told
// here) (Asked::End::PutOff). Throws AppError.
std::optional<Asked> settleHeld(const QSqlDatabase& db, const std::shared_ptr<Adaptor>& a, const NotSent& refused);
// What the operator is told of a typed number the journal cannot keep.
inline const QString UnkeepableNumberText =
    QStringLiteral("输入的号码中有不能登记的字符，本次未登记，请按对方记录中的号码重新输入");

} // namespace OutsideRequests
