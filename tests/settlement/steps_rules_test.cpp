// The settlement steps on plain values: the order of the steps, the
// clearing plan by action, the tax-control hand-off and the hand-back.
#include <gtest/gtest.h>

#include "settlement/SettlementSteps.h"

using namespace Settlement;

// FirstStep picks the opening step from what is collected and refunded. NextStep then walks on to
// Finish. Printing the invoice and the refund voucher are skipped when there is nothing to collect
// or refund, and clearing the ledger is always the step before Finish.
TEST(SettlementStepsRules, TheStepsTakenFollowWhatTheSettlementCollectsAndRefunds)
{
    struct Case {
        bool collecting, refunding;
        QList<Step> steps; // the first, then each next one up to Finish
    } cases[] = {
        {true, true, {PrintInvoice, RefundVoucher, ClearLedger, Finish}},
        {true, false, {PrintInvoice, ClearLedger, Finish}},
        {false, true, {RefundVoucher, ClearLedger, Finish}},
        {false, false, {ClearLedger, Finish}},
    };
    for (const Case& c : cases) {
        QList<Step> run{FirstStep(c.collecting, c.refunding)};
        // The size cap ends the walk if NextStep never reaches Finish. The comparison then fails
        // instead of looping forever.
        while (run.last() != Finish && run.size() < 6)
            run << NextStep(run.last(), c.refunding);
        EXPECT_EQ(run, c.steps) << c.collecting << c.refunding;
    }
}

TEST(SettlementStepsRules, TheClearingKeepsTheListOrderPerActionAndLeavesTheRestAlone)
{
    // Actions and ids pair by position. 补收 goes to collect, 调整 to adjust, 删除 to remove and 退款 to
    // refund. Ok, 不变 and empty actions are dropped, and each list keeps the grid's order.
    const ClearingPlan p = PlanClearing({"Ok", "删除", "补收", "调整", "不变", "删除", "退款", "", "补收", "退款"},
                                        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(p.collect, QList<qint64>({3, 9}));
    EXPECT_EQ(p.adjust, QList<qint64>({4}));
    EXPECT_EQ(p.remove, QList<qint64>({2, 6}));
    EXPECT_EQ(p.refund, QList<qint64>({7, 10}));
    EXPECT_TRUE(PlanClearing({"不变", "Ok", ""}, {1, 2, 3}).empty()) << "nothing to send";
}

TEST(SettlementStepsRules, TheBookCodeIsTheEntryBeforeItsFirstBlank)
{
    // The code is the text before the first blank. An entry with no blank, or one starting with a
    // blank, gives an empty code.
    const std::pair<QString, QString> cases[] = {
        {"B1 普通发票", "B1"}, {"B1  普通 发票", "B1"}, {"B1", ""}, {"", ""}, {" B1 x", ""}};
    for (const auto& [entry, code] : cases)
        EXPECT_EQ(BookCodeOfEntry(entry), code) << entry.toStdString();
}

TEST(SettlementStepsRules, TheHandOffTakesUpToThreeLinesTheirSummariesAndTheirTotal)
{
    const SheetLine a{"月租停车费", "结账补收甲", "", "2", "150", "300", "600101", "0501"};
    const SheetLine b{"车位管理费", "结账补收乙", "", "1", "80.5", "80.5", "600102", "0601"};
    const SheetLine c{"自行车费", "", "", "3", "10", "30", "600103", "0503"};

    TaxPrintHandOff one = MakeHandOff("3栋201 李四", {a});
    EXPECT_EQ(one.payer, "3栋201 李四");
    ASSERT_EQ(one.lines.size(), 1);
    EXPECT_EQ(one.lines[0].item, "月租停车费");
    EXPECT_EQ(one.lines[0].feeItemCode, "0501");
    // The figures go on as the screen shows them, never retyped.
    EXPECT_EQ(one.lines[0].unitPrice, "150");
    EXPECT_EQ(one.lines[0].quantity, "2");
    EXPECT_EQ(one.lines[0].amount, "300");
    // Three summary slots are joined by blanks. With one line this gives "结账补收甲" + " " + "" + " "
    // + "".
    EXPECT_EQ(one.remark, "结账补收甲  ") << "a blank for each of the two empty lines";
    EXPECT_EQ(one.total.toString(2), "300.00");
    EXPECT_EQ(one.totalCapitals, "叁佰圆整");

    TaxPrintHandOff three = MakeHandOff("x", {a, b, c});
    EXPECT_EQ(three.lines.size(), 3);
    EXPECT_EQ(three.lines[1].unitPrice, "80.5");
    EXPECT_EQ(three.lines[1].amount, "80.5");
    // The third line's empty summary still takes its slot: "甲 乙" and a trailing blank.
    EXPECT_EQ(three.remark, "结账补收甲 结账补收乙 ");
    // The total is the sum of the amount cells: 300 + 80.5 + 30 = 410.50, also written in
    // capitals.
    EXPECT_EQ(three.total.toString(2), "410.50");
    EXPECT_EQ(three.totalCapitals, "肆佰壹拾圆伍角");
}

TEST(SettlementStepsRules, OnlyAWholeHandBackIsATicket)
{
    EXPECT_FALSE(ParseHandBack(TicketHandBack{}));
    EXPECT_FALSE(ParseHandBack(TicketHandBack::fromText("")));
    // A hand-back missing its book, or its ticket id as in the next case, is rejected.
    EXPECT_FALSE(ParseHandBack(TicketHandBack::fromText(",0001,5")));
    EXPECT_FALSE(ParseHandBack(TicketHandBack::fromText("B1,0001")));
    // "B1,0001,5" reads as book, ticket number and ticket id, in that order.
    const std::optional<IssuedTicket> t = ParseHandBack(TicketHandBack::fromText("B1,0001,5"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->book, "B1");
    EXPECT_EQ(t->number, "0001");
    EXPECT_EQ(t->ticketId, 5);
}
