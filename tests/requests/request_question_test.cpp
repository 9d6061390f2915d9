// The operator's question on a request: every finding its party offers is
// shown and can be chosen, however many there are; 以后再处理 puts it off
// from any of its boxes, and the numbers a finding reads are asked after it
// is chosen.
#include <gtest/gtest.h>
#include <optional>

#include "requests/RequestQuestion.h"
#include "support/QtPrint.h"
#include "support/ScriptedMsgBox.h"

namespace {

using OutsideRequests::Finding;
using OutsideRequests::Offer;
using OutsideRequests::Question;
using OutsideRequests::ReadNumber;

// The question text every box starts with: each expected box text below is this string followed by
// what that box adds.
const QString kAsked = QStringLiteral("钱包支付已扣款但未入账：付款人 陈明，金额 60.00。");

// The first `n` of four findings, as a party may offer them.
Question offering(int n, bool buttonsNamed = false)
{
    // The four offers in order. Only the Voided offer reads a number, so only a case choosing it
    // scripts an input answer.
    const QList<Offer> all = {
        {Finding::Applied, QStringLiteral("按原月份入账"), {}},
        {Finding::Refunded, QStringLiteral("已向付款人退款"), {}},
        {Finding::Voided, QStringLiteral("已作废，登记其号码"), {{ReadNumber::Number, QStringLiteral("请输入作废的号码"), 8}}},
        {Finding::RedLettered, QStringLiteral("已红冲"), {}},
    };
    // mid(0, n) keeps the first n offers. For example, n = 3 gives Applied, Refunded and Voided.
    Question q{kAsked, all.mid(0, n)};
    // In the cases below, a named-buttons question with two offers adds nothing to its text, but
    // one with three offers still adds its button line.
    q.buttonsNamed = buttonsNamed;
    return q;
}

} // namespace

TEST(RequestQuestionTest, EveryFindingOfferedIsShownAndCanBeChosen)
{
    using MsgBox::Cancel;
    using MsgBox::No;
    using MsgBox::Yes;
    // With three or more offers, 否 on the first box stands for all later offers at once, and a
    // second box then shows what remains.
    const QString all3 = QStringLiteral("\n[是] 按原月份入账；[否] 其他结果（已向付款人退款、已作废，登记其号码）；[取消] 以后再处理");
    const QString last2of3 = QStringLiteral("\n[是] 已向付款人退款；[否] 已作废，登记其号码；[取消] 以后再处理");
    struct Case {
        const char* name;
        Question q;
        QList<MsgBox::Result> answers;
        std::optional<Finding> chosen;
        QStringList shown; // what each box adds to the question
    };
    // Trace of "four, the last": each 否 drops the first remaining offer. Once two are left, 是 and
    // 否 pick between them and 取消 puts the request off. With a single offer, 否 itself puts it off.
    const QList<Case> cases = {
        {"one, taken", offering(1), {Yes}, Finding::Applied, {"\n[是] 按原月份入账；[否] 以后再处理"}},
        {"one, put off", offering(1), {No}, std::nullopt, {"\n[是] 按原月份入账；[否] 以后再处理"}},
        {"two, the second", offering(2), {No}, Finding::Refunded, {"\n[是] 按原月份入账；[否] 已向付款人退款；[取消] 以后再处理"}},
        {"two, put off", offering(2), {Cancel}, std::nullopt, {"\n[是] 按原月份入账；[否] 已向付款人退款；[取消] 以后再处理"}},
        {"two whose text names its buttons", offering(2, true), {Yes}, Finding::Applied, {""}},
        {"three, the first", offering(3), {Yes}, Finding::Applied, {all3}},
        {"three, the second", offering(3), {No, Yes}, Finding::Refunded, {all3, last2of3}},
        {"three, the third", offering(3), {No, No}, Finding::Voided, {all3, last2of3}},
        {"three, put off at the second box", offering(3), {No, Cancel}, std::nullopt, {all3, last2of3}},
        {"three whose text names two buttons", offering(3, true), {Cancel}, std::nullopt, {all3}},
        {"four, the last",
         offering(4),
         {No, No, No},
         Finding::RedLettered,
         {"\n[是] 按原月份入账；[否] 其他结果（已向付款人退款、已作废，登记其号码、已红冲）；[取消] 以后再处理",
          "\n[是] 已向付款人退款；[否] 其他结果（已作废，登记其号码、已红冲）；[取消] 以后再处理",
          "\n[是] 已作废，登记其号码；[否] 已红冲；[取消] 以后再处理"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMsgBox boxes;
        for (MsgBox::Result r : c.answers)
            boxes.answer(r);
        // Voided is the only finding that reads a number, so its prompt is expected as one extra
        // box text after the question boxes.
        const bool readsNumber = c.chosen == Finding::Voided;
        if (readsNumber)
            boxes.answerInput(QStringLiteral("00000007"));
        const std::optional<OutsideRequests::Chosen> chosen = OutsideRequests::askFinding(c.q, {});
        // ASSERT stops the case here, so *c.chosen is never dereferenced when the two disagree.
        ASSERT_EQ(chosen.has_value(), c.chosen.has_value());
        if (chosen) {
            EXPECT_EQ(chosen->finding, *c.chosen);
            // The number read stays empty unless the chosen finding asked for it.
            EXPECT_EQ(chosen->read.number, readsNumber ? QStringLiteral("00000007") : QString());
        }
        QStringList expected;
        for (const QString& added : c.shown)
            expected << kAsked + added;
        if (readsNumber)
            expected << QStringLiteral("请输入作废的号码");
        EXPECT_EQ(boxes.texts(), expected);
        // Only a one-offer question uses Yes/No boxes. Every box of a longer question keeps
        // Cancel, even when just two offers remain.
        for (qsizetype i = 0; i < c.shown.size(); ++i)
            EXPECT_EQ(boxes.boxes[i].buttons, c.q.offers.size() == 1 ? MsgBox::YesNo : MsgBox::YesNoCancel);
    }
}
