/*
 * Checks the settlement rules with no database. Classify takes the listed months, the settlement
 * month S and the adjustment month A as yyyymm text, and returns one action per month in input
 * order, the collection and refund lines, their totals, and the pre-issued tickets it counts or
 * releases. Refusal checks a classification's line counts against what the screen holds, with the
 * limit depending on ticket mode. The text functions build the owner, status and summary strings
 * from a registration. The helpers below build months that are unpaid, paid or settled.
 */
#include <gtest/gtest.h>

#include "ledger/SettlementRules.h"

using namespace Settlement;

namespace {

// Dereferences the parse result unchecked, so it is fed only literal, valid amounts.
Decimal D(const char* text) { return *Decimal::parse(QString::fromUtf8(text)); }

ListedMonth unpaid(const char* month, const char* amount = "150.00", const char* item = "月租停车费",
                   const char* code = "0501")
{
    // Every month built here carries account 600101; the refund-line test expects that account on
    // each line.
    return ListedMonth{QString::fromUtf8(item), QString::fromUtf8(month), D(amount), false, false,
                       QStringLiteral("600101"), QString::fromUtf8(code)};
}
ListedMonth paid(const char* month, const char* amount = "150.00", const char* item = "月租停车费",
                 const char* code = "0501")
{
    ListedMonth m = unpaid(month, amount, item, code);
    m.paid = true;
    return m;
}
ListedMonth settled(ListedMonth m)
{
    m.settled = true;
    return m;
}

} // namespace

// Each month against the settlement month S and the adjustment month A.
TEST(SettlementRules, EachMonthGetsItsActionAtTheSettlementAndAdjustmentDates)
{
    struct Case {
        const char* name;
        ListedMonth month;
        const char* S;
        const char* A;
        QString action;
    };
    // The cases trace one order of tests. A settled month always gets SettledMark. An unpaid month
    // before S gets 补收, one after A gets 删除, and one otherwise gets 调整. A paid month before S gets
    // 不变, and one from S on gets 退款. Months compare across years, so 202412 is before 202501. When
    // A is before S, unpaid 202405 is before S and so 补收, while unpaid 202406 is after A and so
    // 删除.
    const Case cases[] = {
        {"unpaid before S", unpaid("202405"), "202406", "202408", 补收},
        {"unpaid in S", unpaid("202406"), "202406", "202408", 调整},
        {"unpaid between", unpaid("202407"), "202406", "202408", 调整},
        {"unpaid in A", unpaid("202408"), "202406", "202408", 调整},
        {"unpaid after A", unpaid("202409"), "202406", "202408", 删除},
        {"paid before S", paid("202405"), "202406", "202408", 不变},
        {"paid in S", paid("202406"), "202406", "202408", 退款},
        {"paid after A", paid("202412"), "202406", "202408", 退款},
        {"December before a January S", unpaid("202412"), "202501", "202502", 补收},
        {"January after a December A", unpaid("202501"), "202411", "202412", 删除},
        {"A before S: unpaid in S", unpaid("202406"), "202406", "202404", 删除},
        {"A before S: unpaid between them", unpaid("202405"), "202406", "202404", 补收},
        {"A before S: paid in S", paid("202406"), "202406", "202404", 退款},
        {"settled unpaid month", settled(unpaid("202401")), "202406", "202408", SettledMark},
        {"settled paid month", settled(paid("202407")), "202406", "202408", SettledMark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Classification r = Classify({c.month}, QString::fromUtf8(c.S), QString::fromUtf8(c.A));
        ASSERT_EQ(r.actions.size(), 1);
        EXPECT_EQ(r.actions[0], c.action);
    }
}

TEST(SettlementRules, SettledMonthsTakeNoPartInLinesOrTotals)
{
    // Settled months give no lines, zero totals and no refusal; an empty list gives no actions.
    const Classification r = Classify({settled(unpaid("202401")), settled(paid("202407"))}, "202406", "202406");
    EXPECT_TRUE(r.collection.isEmpty());
    EXPECT_TRUE(r.refunds.isEmpty());
    EXPECT_EQ(r.collectionTotal, Decimal());
    EXPECT_EQ(r.refundTotal, Decimal());
    EXPECT_TRUE(Refusal(r, false).isEmpty());
    EXPECT_TRUE(Classify({}, "202406", "202406").actions.isEmpty());
}

TEST(SettlementRules, MonthsTicketedOrRefundedBeforeKeepTheirActionButTakeNoLine)
{
    ListedMonth ticketed = unpaid("202404");
    ticketed.ticketed = true;
    ListedMonth refunded = paid("202407");
    refunded.refunded = true;
    // The ticketed 202404 is still 补收, but only 202405 forms the collection line, giving count 1
    // and 150.00. The refunded 202407 is still 退款, but the refund line sums only 202406 and
    // 202408, 300.00 rather than 450.00.
    const Classification r =
        Classify({ticketed, unpaid("202405"), paid("202406"), refunded, paid("202408")}, "202406", "202406");
    EXPECT_EQ(r.actions, QStringList({"补收", "补收", "退款", "退款", "退款"}));
    ASSERT_EQ(r.collection.size(), 1);
    EXPECT_EQ(r.collection[0].count, 1) << "the ticketed month stands on its own ticket";
    EXPECT_EQ(r.collectionTotal, D("150.00"));
    ASSERT_EQ(r.refunds.size(), 1);
    EXPECT_EQ(r.refunds[0].amount, D("300.00")) << "the refunded month stands on its own voucher";
    EXPECT_EQ(r.refundTotal, D("300.00"));

    // Unpaid months after the adjustment month are deleted, unless a ticket
    // was issued for them: deleted, the month would leave its ticket issued
    // for nothing, so it is adjusted and keeps it.
    ListedMonth ticketedLater = unpaid("202409");
    ticketedLater.ticketed = true;
    // Unpaid 202409 carries a ticket, so it is adjusted (调整) rather than deleted; unpaid 202410
    // has none and gets 删除.
    EXPECT_EQ(Classify({unpaid("202406"), ticketedLater, unpaid("202410")}, "202406", "202406").actions,
              QStringList({"调整", "调整", "删除"}));
}

// Months on a pre-issued ticket: collected on it before S (counted, no
// line); a ticket with months on either side of S is released, its months
// classified as carrying none.
TEST(SettlementRules, PreIssuedTicketsBeforeAcrossAndAfterTheSettlementMonth)
{
    // Marks a month as on the given ticket; preIssued false stands for a ticket issued by a
    // settlement itself.
    const auto onTicket = [](ListedMonth m, const char* ticket, bool preIssued = true) {
        m.ticketed = true;
        m.ticket = QString::fromUtf8(ticket);
        m.preIssuedTicket = preIssued;
        return m;
    };
    struct Case {
        const char* name;
        QList<ListedMonth> months;
        QStringList actions;
        int ticketedCollected;
        QStringList released;
        QString collectionTotal;
    } cases[] = {
        {"all before S", {onTicket(unpaid("202404"), "B1 1"), onTicket(unpaid("202405"), "B1 1")}, {"补收", "补收"}, 2, {}, "0.00"},
        {"all after A: adjusted, not deleted", {onTicket(unpaid("202409"), "B1 1")}, {"调整"}, 0, {}, "0.00"},
        {"across S: released",
         {onTicket(unpaid("202405"), "B1 1"), onTicket(unpaid("202406"), "B1 1"), onTicket(unpaid("202409"), "B1 1")},
         {"补收", "调整", "删除"}, 0, {"B1 1"}, "150.00"},
        {"a settlement's own ticket across S is never released",
         {onTicket(unpaid("202405"), "B1 2", false), onTicket(unpaid("202406"), "B1 2", false)}, {"补收", "调整"}, 1, {}, "0.00"},
        {"two tickets, one across S",
         {onTicket(unpaid("202404"), "B1 1"), onTicket(unpaid("202405"), "B1 3"), onTicket(unpaid("202407"), "B1 3")},
         {"补收", "补收", "调整"}, 1, {"B1 3"}, "150.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Classification r = Classify(c.months, "202406", "202408");
        EXPECT_EQ(r.actions, c.actions);
        EXPECT_EQ(r.ticketedCollected, c.ticketedCollected);
        EXPECT_EQ(r.releasedTickets, c.released);
        EXPECT_EQ(r.collectionTotal.toString(2), c.collectionTotal);
        // None of these classifications exceeds the paper-ticket limits.
        EXPECT_TRUE(Refusal(r, true).isEmpty());
    }
}

// Collection lines by item name and amount, in the order first met.
TEST(SettlementRules, CollectionLinesGroupByItemNameAndAmount)
{
    struct Line {
        const char* item;
        int count;
        const char* price;
        const char* amount;
        const char* code;
    };
    struct Case {
        const char* name;
        QList<ListedMonth> months;
        QList<Line> lines;
        const char* total;
    };
    // Lines group by item name and amount in the order first met. Price and amount print through
    // toPlain, so 150.00 reads 150. Two codes under one name make one line with the later code: 2
    // × 150.50 = 301. Only unpaid months before S, which get 补收, join a line.
    const Case cases[] = {
        {"three months of one item at one amount",
         {unpaid("202401"), unpaid("202402"), unpaid("202403")},
         {{"月租停车费", 3, "150", "450", "0501"}},
         "450.00"},
        {"two amounts of one item",
         {unpaid("202401"), unpaid("202402", "120.00"), unpaid("202403")},
         {{"月租停车费", 2, "150", "300", "0501"}, {"月租停车费", 1, "120", "120", "0501"}},
         "420.00"},
        {"two items at one amount",
         {unpaid("202401"), unpaid("202401", "150.00", "车位管理费", "0601")},
         {{"月租停车费", 1, "150", "150", "0501"}, {"车位管理费", 1, "150", "150", "0601"}},
         "300.00"},
        {"two codes with one name: one line carrying the last code",
         {unpaid("202401", "150.50", "月租停车费", "0501"), unpaid("202402", "150.50", "月租停车费", "0509")},
         {{"月租停车费", 2, "150.5", "301", "0509"}},
         "301.00"},
        {"paid and later months join no line",
         {paid("202401"), unpaid("202402"), unpaid("202406"), unpaid("202409")},
         {{"月租停车费", 1, "150", "150", "0501"}},
         "150.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Classification r = Classify(c.months, "202406", "202408");
        ASSERT_EQ(r.collection.size(), c.lines.size());
        for (int i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(r.collection[i].item, QString::fromUtf8(c.lines[i].item));
            EXPECT_EQ(r.collection[i].count, c.lines[i].count);
            EXPECT_EQ(r.collection[i].price.toPlain(), QString::fromUtf8(c.lines[i].price));
            EXPECT_EQ(r.collection[i].amount().toPlain(), QString::fromUtf8(c.lines[i].amount));
            EXPECT_EQ(r.collection[i].itemCode, QString::fromUtf8(c.lines[i].code));
        }
        EXPECT_EQ(r.collectionTotal.toString(2), QString::fromUtf8(c.total));
    }
}

// Refund lines are runs of refunded months of one name; other months
// between them do not break a run.
TEST(SettlementRules, RefundLinesAreRunsOfOneItemName)
{
    struct Case {
        const char* name;
        QList<ListedMonth> months;
        QStringList items;
        QStringList amounts;
    };
    // With S = A = 202406, paid 202401 is 不变 and unpaid 202407 is 调整; neither breaks the run of
    // 月租停车费. In A A B A, the item changes twice, so there are three lines: 300.00, 80.00 and
    // 150.00.
    const Case cases[] = {
        {"one run", {paid("202406"), paid("202407")}, {"月租停车费"}, {"300.00"}},
        {"A A B A",
         {paid("202406"), paid("202407"), paid("202406", "80.00", "车位管理费", "0601"), paid("202408", "150.00", "月租停车费", "0509")},
         {"月租停车费", "车位管理费", "月租停车费"},
         {"300.00", "80.00", "150.00"}},
        {"unpaid and unchanged months inside a run",
         {paid("202406"), unpaid("202407"), paid("202401"), paid("202408")},
         {"月租停车费"},
         {"300.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Classification r = Classify(c.months, "202406", "202406");
        QStringList items, amounts;
        for (const RefundLine& l : r.refunds) {
            items << l.item;
            amounts << l.amount.toString(2);
            EXPECT_EQ(l.account, "600101");
        }
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(amounts, c.amounts);
    }
}

TEST(SettlementRules, TotalsAndTheNetRefundTakeEitherSign)
{
    // The net refund is the refund total minus the collection total: 300.00 − 150.00 = 150.00. In
    // the second case it is 150.00 − 300.00 = −150.00.
    const Classification more = Classify({unpaid("202405"), paid("202406"), paid("202407")}, "202406", "202406");
    EXPECT_EQ(more.collectionTotal.toString(2), "150.00");
    EXPECT_EQ(more.refundTotal.toString(2), "300.00");
    EXPECT_EQ(more.netRefund().toString(2), "150.00");
    const Classification less = Classify({unpaid("202404"), unpaid("202405"), paid("202406")}, "202406", "202406");
    EXPECT_EQ(less.netRefund().toString(2), "-150.00");
}

// More lines than the screen holds are refused whole.
TEST(SettlementRules, MoreLinesThanTheScreenHoldsAreRefused)
{
    // Gives each month its own item name and code, so n months make n lines. The byte arrays live
    // until the helper has copied them into QString.
    const auto items = [](int n, bool isPaid) {
        QList<ListedMonth> out;
        for (int i = 0; i < n; ++i) {
            const QByteArray name = QStringLiteral("项目%1").arg(i).toUtf8();
            const QByteArray code = QStringLiteral("07%1").arg(i).toUtf8();
            out << (isPaid ? paid("202407", "10.00", name.constData(), code.constData())
                           : unpaid("202401", "10.00", name.constData(), code.constData()));
        }
        return out;
    };
    struct Case {
        const char* name;
        QList<ListedMonth> months;
        bool ticketMode;
        QString refusal;
    };
    // A paper ticket (ticketMode true) holds four collection lines and a tax-control invoice
    // three. Seven refund lines pass, and eight are refused in ticket mode.
    const Case cases[] = {
        {"four collection lines on a paper ticket", items(4, false), true, {}},
        {"five collection lines", items(5, false), true, TooManyCollectionLines},
        {"three lines on the tax-control invoice", items(3, false), false, {}},
        {"four lines on the tax-control invoice", items(4, false), false, TooManyTaxControlLines},
        {"seven refund lines", items(7, true), false, {}},
        {"eight refund lines", items(8, true), true, TooManyRefundLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Refusal(Classify(c.months, "202406", "202406"), c.ticketMode), c.refusal);
    }
}

// Without a fixed space, StatusById shows 非固定车位. An empty address leaves its separators in place:
// a double space in the status, "[]" in the owner text, and a leading space in the payer prefill.
// The summaries wrap the plate in parentheses, even when it is empty.
TEST(SettlementRules, TextsOfARegistration)
{
    RegistrationFacts r;
    r.车主姓名 = "李四";
    r.地址 = "3栋201";
    r.登记日期 = "2024/1/5";
    r.车型 = "小型车";
    r.车位编号 = "A01";
    r.hasSpace = true;
    EXPECT_EQ(OwnerTextBySpace(r), "[3栋201] 李四");
    EXPECT_EQ(PayerPrefill(r), "3栋201 李四");
    EXPECT_EQ(StatusBySpace(r), "李四 3栋201 登记日期:2024/1/5 小型车");
    EXPECT_EQ(StatusById(r), "李四 3栋201 登记日期:2024/1/5 车位：A01");
    r.hasSpace = false;
    r.地址.clear();
    EXPECT_EQ(StatusById(r), "李四  登记日期:2024/1/5 车位：非固定车位");
    EXPECT_EQ(OwnerTextBySpace(r), "[] 李四");
    EXPECT_EQ(PayerPrefill(r), " 李四");
    EXPECT_EQ(CollectionSummary("[3栋201] 李四", "粤B12345", "月租停车费"), "结账补收[3栋201] 李四(粤B12345)的月租停车费");
    EXPECT_EQ(RefundSummary("李四", "", "月租停车费"), "结账退李四()的月租停车费");
}
