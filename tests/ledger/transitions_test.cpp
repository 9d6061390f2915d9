// Every state of a month against every transition of the ledger: allowed
// ones leave the month in the state after (and the amount and rows they
// write), refused ones name the month and why and leave every row as it was.
#include <array>
#include <functional>
#include <gtest/gtest.h>

#include "ledger/LedgerMonths.h"
#include "ledger/MonthInState.h"
#include "ledger/Repricing.h"
#include "support/BetweenStatements.h"
#include "support/DbFixture.h"
#include "support/Seed.h"

namespace {

using Ledger::State;
using Ledger::Why;

// The payer id, used both as a registration id and, in the settled-account test, as an ownership
// period id.
constexpr qint64 kPayer = 7;
// The amount every seeded month is billed at. Seen pairs a month id with this amount as the amount
// the caller displayed.
const Decimal kListed = Decimal::fromInt(100);

// The states a month is set up in, in the columns of the table below.
constexpr std::array<State, 7> kStates{State::Billed,   State::PreIssued, State::PaidByScan, State::Collected,
                                       State::Refunded, State::Settled,   State::Gone};
// Names a state for SCOPED_TRACE; any value outside the switch prints as "?".
const char* nameOf(State s)
{
    switch (s) {
    case State::Billed: return "billed";
    case State::PreIssued: return "pre-issued";
    case State::PaidByScan: return "paid by scan";
    case State::Collected: return "collected";
    case State::Refunded: return "refunded";
    case State::Settled: return "settled";
    case State::Gone: return "gone";
    }
    return "?";
}

// What a transition does from one state: the state after, or the refusal.
struct Expect {
    // A refused expectation reads only why, and an allowed one reads only after; the other field
    // is filler.
    bool allowed = false;
    State after = State::Gone;
    Why why = Why::Taken;
};
// Why::Taken here is filler, because an allowed transition's why is never checked.
Expect to(State s) { return {true, s, Why::Taken}; }
// State::Gone here is filler, because a refused transition's after is never checked.
Expect no(Why w) { return {false, State::Gone, w}; }

class LedgerTransitionsTest : public DbTest {
protected:
    // Seeds a month of payer 7 in state s and returns its ZJ_ID. The refusal checks below show
    // that the seeded month is always 202405.
    qint64 monthIn(State s) { return SeedMonthIn(db(), kPayer, s); }
    // A snapshot of every WYZJ row, compared before and after a transition to show that a refusal
    // wrote nothing.
    QStringList ledger() { return rows("SELECT * FROM WYZJ ORDER BY ZJ_ID"); }
};

TEST_F(LedgerTransitionsTest, EveryStateAgainstEveryTransition)
{
    const QDate day(2024, 6, 15);
    const Ledger::Payer payer = Ledger::Payer::registration(kPayer);
    // From the columns test: the first date lands in ZJ_Jzrq, the second in ZJ_Tzrq, and the text
    // is written verbatim as updatedate.
    const Ledger::SettlementDates dates{QDate(2024, 6, 20), QDate(2024, 7, 1), QStringLiteral("2024/06/15")};
    Ledger::Collection cash;
    cash.receiptDate = day;
    cash.method = "现金";
    cash.collector = "张丽";
    // B2/0002 differs from B1/0001, the ticket the seeded pre-issued month is on, so a plain
    // collect of a pre-issued month on this ticket is refused with PreIssued.
    cash.ticket = Ledger::TicketRef{"B2", "0002"};
    cash.stamp = day;
    Ledger::Collection onOwnTicket = cash;
    // The book "B1 " has a trailing space and still matches the month's ticket B1, which is why
    // this collect is allowed from PreIssued.
    onOwnTicket.ticket = Ledger::TicketRef{"B1 ", "0001"};
    Ledger::Collection scan = cash;
    scan.method = "微信";
    scan.scanOrder = "T1";
    Ledger::Collection otherWallet = scan;
    // A scan paid by 微信 can be collected only by that same method; 支付宝 is refused with PaidByScan.
    otherWallet.method = "支付宝";

    using Run = std::function<Ledger::Result(qint64)>;
    const auto seen = [](qint64 id) { return Ledger::Seen{id, kListed}; };
    // One transition and its expected outcome from each of the seven starting states. For
    // instance, "collect at a stale amount" passes 90 where the month holds 100 and is refused as
    // Repriced, but only from the states a collect would otherwise accept.
    struct Row {
        const char* transition;
        Run run;
        std::array<Expect, 7> expect; // in the order of kStates
    } table[] = {
        {"pre-issue", [&](qint64 id) { return Ledger::preIssue(db(), payer, seen(id), {"B2", "0002"}, kListed, day); },
         {to(State::PreIssued), no(Why::PreIssued), no(Why::PaidByScan), no(Why::Taken), no(Why::Taken), no(Why::Taken),
          no(Why::Gone)}},
        {"pay by scan", [&](qint64 id) { return Ledger::payByScan(db(), payer, seen(id), "T2", "M2"); },
         {to(State::PaidByScan), no(Why::PreIssued), no(Why::PaidByScan), no(Why::Taken), no(Why::Taken),
          no(Why::Taken), no(Why::Gone)}},
        {"collect", [&](qint64 id) { return Ledger::collect(db(), payer, seen(id), cash); },
         {to(State::Collected), no(Why::PreIssued), no(Why::PaidByScan), no(Why::Taken), no(Why::Taken), no(Why::Taken),
          no(Why::Gone)}},
        {"collect on the pre-issued ticket", [&](qint64 id) { return Ledger::collect(db(), payer, seen(id), onOwnTicket); },
         {to(State::Collected), to(State::Collected), no(Why::PaidByScan), no(Why::Taken), no(Why::Taken), no(Why::Taken),
          no(Why::Gone)}},
        {"collect on its own pre-issued ticket",
         [&](qint64 id) { return Ledger::collectPreIssued(db(), payer, {{seen(id), {"B1", "0001"}}}, cash, "王强"); },
         {no(Why::Taken), to(State::Collected), no(Why::PaidByScan), no(Why::Taken), no(Why::Taken), no(Why::Taken),
          no(Why::Gone)}},
        {"collect on a pre-issued ticket it is not on",
         [&](qint64 id) { return Ledger::collectPreIssued(db(), payer, {{seen(id), {"B1", "0009"}}}, cash, "王强"); },
         {no(Why::Taken), no(Why::Taken), no(Why::PaidByScan), no(Why::Taken), no(Why::Taken), no(Why::Taken),
          no(Why::Gone)}},
        {"release its pre-issued ticket",
         [&](qint64 id) { return Ledger::releaseTicket(db(), payer, {"B1", "0001"}, {seen(id)}, day, "1002", "作废"); },
         {no(Why::Taken), to(State::Billed), no(Why::PaidByScan), no(Why::Taken), no(Why::Taken), no(Why::Taken),
          no(Why::Gone)}},
        {"collect the scan", [&](qint64 id) { return Ledger::collect(db(), payer, seen(id), scan); },
         {no(Why::Taken), no(Why::Taken), to(State::Collected), no(Why::Taken), no(Why::Taken), no(Why::Taken),
          no(Why::Gone)}},
        {"collect the scan by another wallet", [&](qint64 id) { return Ledger::collect(db(), payer, seen(id), otherWallet); },
         {no(Why::Taken), no(Why::Taken), no(Why::PaidByScan), no(Why::Taken), no(Why::Taken), no(Why::Taken),
          no(Why::Gone)}},
        {"collect at a stale amount",
         [&](qint64 id) { return Ledger::collect(db(), payer, {id, Decimal::fromInt(90)}, cash); },
         {no(Why::Repriced), no(Why::Repriced), no(Why::PaidByScan), no(Why::Taken), no(Why::Taken), no(Why::Taken),
          no(Why::Gone)}},
        {"collect another payer's month",
         [&](qint64 id) { return Ledger::collect(db(), Ledger::Payer::registration(8), seen(id), cash); },
         {no(Why::Gone), no(Why::Gone), no(Why::Gone), no(Why::Gone), no(Why::Gone), no(Why::Gone), no(Why::Gone)}},
        {"refund", [&](qint64 id) { return Ledger::refund(db(), payer, seen(id), "V2"); },
         {no(Why::NotPaid), no(Why::NotPaid), no(Why::NotPaid), to(State::Refunded), no(Why::Refunded), no(Why::Taken),
          no(Why::Gone)}},
        {"adjust at the settlement", [&](qint64 id) { return Ledger::adjust(db(), payer, seen(id), dates); },
         {to(State::Settled), to(State::Settled), no(Why::PaidByScan), no(Why::Taken), no(Why::Taken), no(Why::Taken),
          no(Why::Gone)}},
        {"delete at the settlement", [&](qint64 id) { return Ledger::remove(db(), payer, seen(id)); },
         {to(State::Gone), no(Why::PreIssued), no(Why::PaidByScan), no(Why::Taken), no(Why::Taken), no(Why::Taken),
          no(Why::Gone)}},
        {"settle a refund", [&](qint64 id) { return Ledger::settleRefund(db(), payer, seen(id), dates, day); },
         {no(Why::Taken), no(Why::Taken), no(Why::PaidByScan), to(State::Settled), to(State::Settled), no(Why::Taken),
          no(Why::Gone)}},
        {"re-price", [&](qint64 id) { return Ledger::reprice(db(), payer, seen(id), Decimal::fromInt(80)); },
         {to(State::Billed), no(Why::PreIssued), no(Why::PaidByScan), no(Why::Taken), no(Why::Taken), no(Why::Taken),
          no(Why::Gone)}},
        {"difference row",
         [&](qint64 id) { return Ledger::addDifference(db(), payer, {id, std::nullopt}, {Decimal::fromInt(-20), day}); },
         {no(Why::NotPaid), to(State::PreIssued), no(Why::NotPaid), to(State::Collected), to(State::Refunded),
          to(State::Settled), no(Why::Gone)}},
        // An unpaid month takes the new amount; a paid or pre-issued one
        // keeps its amount and gets a difference row.
        {"re-price the item from its month",
         [&](qint64) { return Ledger::repriceFrom(db(), payer, "0501", "202405", Decimal::fromInt(80), day); },
         {to(State::Billed), to(State::PreIssued), no(Why::PaidByScan), to(State::Collected), to(State::Refunded),
          to(State::Settled), to(State::Gone)}},
    };

    // Every transition runs against a freshly seeded month in each of the seven states.
    for (const Row& row : table) {
        for (std::size_t k = 0; k < kStates.size(); ++k) {
            const State from = kStates[k];
            const Expect& e = row.expect[k];
            SCOPED_TRACE(std::string(row.transition) + " from " + nameOf(from));
            const qint64 id = monthIn(from);
            const QStringList before = ledger();
            // A Result with a value is a refusal; an empty Result means the transition was
            // recorded.
            const Ledger::Result r = row.run(id);
            if (!e.allowed) {
                ASSERT_TRUE(r.has_value());
                EXPECT_EQ(r->why, e.why);
                EXPECT_EQ(r->id, id);
                // A refusal names month 202405, except for a Gone month, which has no row left
                // from which to read a month.
                EXPECT_EQ(r->month, from == State::Gone ? QString() : QString("202405"));
                EXPECT_FALSE(r->text().isEmpty());
                EXPECT_EQ(ledger(), before) << "a refusal writes nothing";
                continue;
            }
            // If the transition is refused unexpectedly, its refusal text is printed.
            ASSERT_FALSE(r.has_value()) << r->text().toStdString();
            const Ledger::Month after = Ledger::read(db(), id);
            EXPECT_EQ(after.state, e.after);
            // A Gone month has no row whose amount or neighbours could be checked.
            if (e.after == State::Gone)
                continue;
            const std::string name = row.transition;
            const bool itemRepriced = name == "re-price the item from its month";
            // Only a direct re-price, or an item re-price that finds the month still billed, sets
            // the amount to 80; every other transition keeps 100.
            const bool repriced = name == "re-price" || (itemRepriced && e.after == State::Billed);
            EXPECT_EQ(after.amount, repriced ? Decimal::fromInt(80) : kListed);
            // A difference row comes from addDifference, or from an item re-price of a month that
            // is not billed. For example, a Collected month keeps 100 and gets 80 − 100 = −20 as a
            // separate row.
            const bool difference = name == "difference row" || (itemRepriced && e.after != State::Billed);
            // The size check holds only if the table contains nothing but the seeded month and
            // what the transition itself wrote.
            ASSERT_EQ(ledger().size(), difference ? 2 : 1);
            if (difference) {
                // The difference row carries the month's DJ_ID, month 202405, item 0501, amount
                // −20, the day's date and customer C1. Its receipt date is null, so it is an
                // amount still open.
                EXPECT_EQ(rows("SELECT DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_BDRQ, 客户编号, ZJ_SKRQ FROM WYZJ WHERE ZJ_ID <> ?", {id}),
                          QStringList{"7|202405|0501|-20|2024-06-15|C1|<null>"});
            }
        }
    }
}

TEST_F(LedgerTransitionsTest, TheColumnsEachTransitionWrites)
{
    const QDate day(2024, 6, 15);
    const Ledger::Payer payer = Ledger::Payer::registration(kPayer);
    // The columns that a collection, a refund, a settlement and a scan each write, read from the
    // single month seeded below.
    const QString columns = "SELECT ZJ_SKRQ, 收款方式, 收款人, 发票号码, 票据入库单编号, 收入, 交易订单号, 商户订单号,"
                            " ZJ_Jzrq, ZJ_Tzrq, ZJ_Tkrq, 退款凭证编号, updatedate FROM WYZJ";

    qint64 id = monthIn(State::Billed);
    // A pre-issue at 50 writes 50 into 收入 rather than the listed 100. It stores the book "B2 " as
    // B2 and stamps updatedate with the day, leaving the receipt columns null.
    ASSERT_FALSE(Ledger::preIssue(db(), payer, {id, kListed}, {"B2 ", "0002"}, Decimal::fromInt(50), day));
    EXPECT_EQ(rows(columns), QStringList{"<null>|<null>|<null>|0002|B2|50|<null>|<null>|<null>|<null>|<null>|<null>|2024-06-15"});

    // A pre-issued month collected on the settlement's ticket keeps its own.
    Ledger::Collection c;
    c.receiptDate = day;
    c.method = "现金";
    c.collector = "王强";
    c.ticket = Ledger::TicketRef{"B9", "0009"};
    c.keepTicket = true;
    // The stamp given as text is written verbatim into updatedate, replacing the date written by
    // the pre-issue.
    c.stamp = "2024/06/15";
    ASSERT_FALSE(Ledger::collect(db(), payer, {id, kListed}, c));
    EXPECT_EQ(rows(columns), QStringList{"2024-06-15|现金|王强|0002|B2|50|<null>|<null>|<null>|<null>|<null>|<null>|2024/06/15"});

    // The refund passes no amount, so the amount check is skipped. The voucher number goes to
    // 退款凭证编号, and after the settlement ZJ_Tkrq reads 2024-06-15, ZJ_Jzrq and ZJ_Tzrq the two
    // dates, and updatedate 2024/06/16.
    ASSERT_FALSE(Ledger::refund(db(), payer, {id, std::nullopt}, "2024-D01-000001"));
    ASSERT_FALSE(Ledger::settleRefund(db(), payer, {id, kListed}, {QDate(2024, 6, 20), QDate(2024, 7, 1), "2024/06/16"}, day));
    EXPECT_EQ(rows(columns), QStringList{"2024-06-15|现金|王强|0002|B2|50|<null>|<null>|2024-06-20|2024-07-01|2024-06-15|"
                                         "2024-D01-000001|2024/06/16"});

    id = monthIn(State::Billed);
    // A scan payment writes its transaction and merchant order numbers and nothing into the
    // receipt columns checked here.
    ASSERT_FALSE(Ledger::payByScan(db(), payer, {id, kListed}, "T7", "M7"));
    EXPECT_EQ(rows("SELECT 交易订单号, 商户订单号 FROM WYZJ"), QStringList{"T7|M7"});
}

// A ticket issued before its money takes it with all its months, once: the
// months keep the ticket and their shares, the ticket its receipt.
TEST_F(LedgerTransitionsTest, APreIssuedTicketTakesItsMoneyWithAllItsMonthsOnly)
{
    const Ledger::Payer payer = Ledger::Payer::registration(kPayer);
    const qint64 may = monthIn(State::PreIssued);
    // May's share of the ticket is 100.
    exec("UPDATE WYZJ SET 收入 = 100 WHERE ZJ_ID = ?", {may});
    // June is seeded on the same ticket B1/0001 with its own share of 100.
    const qint64 june = Seed::add(db(), Seed::Month{.registration = kPayer, .month = "202406", .ticket = "0001", .book = "B1",
                                                    .more = {{"收入", 100}}});
    // The ticket's amount is 200, the sum of the two shares.
    exec("UPDATE 票据 SET 金额 = 200");
    Ledger::Collection cash;
    cash.receiptDate = QDate(2024, 6, 15);
    cash.method = "现金";
    cash.collector = "张丽";
    cash.stamp = QDate(2024, 6, 15);
    const QString ticket = "SELECT 预开, 收款日期, 收款人, 收款方式, 作废日期 FROM 票据";
    const QString months = "SELECT ZJ_CNY, ZJ_SKRQ, 收款方式, 收款人, 发票号码, 票据入库单编号, 收入 FROM WYZJ ORDER BY ZJ_CNY";

    // May alone: June is on the same ticket.
    const QStringList before = rows(months);
    // Collecting May alone is refused as TicketShared, and the refusal points at June's id.
    Ledger::Result r = Ledger::collectPreIssued(db(), payer, {{{may, kListed}, {"B1", "0001"}}}, cash, "王强");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->why, Why::TicketShared);
    EXPECT_EQ(r->id, june);
    EXPECT_EQ(r->text(), "202406月份与所选月份同在一张预开票据上，须一并收款，本次处理未记录");
    EXPECT_EQ(rows(months), before);
    // The ticket is still marked pre-issued (预开 1) and has no receipt.
    EXPECT_EQ(rows(ticket), QStringList{"1|<null>|<null>|<null>|<null>"});

    // A ticket voided meanwhile takes no money.
    exec("UPDATE 票据 SET 作废日期 = '2024-06-14'");
    // The trailing space in "B1 " still matches the ticket.
    const QList<Ledger::OnOwnTicket> both{{{may, kListed}, {"B1 ", "0001"}}, {{june, kListed}, {"B1", "0001"}}};
    // A voided ticket refuses the collection as Taken and writes nothing.
    r = Ledger::collectPreIssued(db(), payer, both, cash, "王强");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->why, Why::Taken);
    EXPECT_EQ(rows(months), before);
    exec("UPDATE 票据 SET 作废日期 = NULL");

    ASSERT_FALSE(Ledger::collectPreIssued(db(), payer, both, cash, "王强"));
    // Each month gets the receipt date, the method and the collection's collector 张丽, and keeps
    // ticket 0001/B1 and its share of 100.
    EXPECT_EQ(rows(months), (QStringList{"202405|2024-06-15|现金|张丽|0001|B1|100", "202406|2024-06-15|现金|张丽|0001|B1|100"}));
    // The ticket gets the last argument, 王强, as its collector, and its 预开 mark is cleared to 0.
    EXPECT_EQ(rows(ticket), QStringList{"0|2024-06-15|王强|现金|<null>"});
    // Once taken, neither the months nor the ticket take it again.
    r = Ledger::collectPreIssued(db(), payer, both, cash, "王强");
    ASSERT_TRUE(r.has_value());
    // The second attempt finds the months already taken and is refused.
    EXPECT_EQ(r->why, Why::Taken);
}

TEST_F(LedgerTransitionsTest, AnOpenMonthOutsideThePlanIsFound)
{
    // The plan holds only this billed 202405 month.
    const qint64 planned = monthIn(State::Billed);
    Seed::add(db(), Seed::Month{.registration = kPayer, .month = "202401", .settled = "2024-02-01"});
    Seed::add(db(), Seed::Month{.registration = 8, .month = "202406"});
    const Ledger::Payer payer = Ledger::Payer::registration(kPayer);
    // unplanned returns no refusal when every open month of the payer is in the plan.
    EXPECT_FALSE(Ledger::unplanned(db(), payer, {planned})) << "settled months and other payers' take no part";
    Seed::add(db(), Seed::Month{.registration = kPayer, .month = "202406"});
    // A new open month 202406 that is not in the plan is reported by its month, so the settlement
    // can ask for the months to be re-sorted.
    const Ledger::Result r = Ledger::unplanned(db(), payer, {planned});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->why, Why::OutsidePlan);
    EXPECT_EQ(r->month, "202406");
    EXPECT_EQ(r->text(), "202406月份的应收款是结账分类后新增的，本次结账未处理，请重新分类后再结账");
}

// A paid month of an account settled meanwhile takes no difference row: it
// would bill a settled account again.
TEST_F(LedgerTransitionsTest, NoDifferenceRowOnASettledAccount)
{
    // settle closes the payer's account by setting 结账日期 in the registration table or in the
    // ownership period table.
    struct Case {
        const char* what;
        Ledger::Payer payer;
        const char* settle;
    } cases[] = {
        {"a registration", Ledger::Payer::registration(kPayer), "UPDATE 车位申请登记表 SET 结账日期 = '2024-06-20' WHERE 登记ID = ?"},
        {"an ownership period", Ledger::Payer::period(kPayer), "UPDATE 车位产权 SET 结账日期 = '2024-06-20' WHERE ID = ?"},
    };
    // Both the registration and the ownership period are created with id 7, so one id serves both
    // cases.
    Seed::add(db(), Seed::Registration{.id = kPayer});
    exec("INSERT INTO 车位产权 (ID, 收费项目, 费用) VALUES (?, '0501', 100)", {kPayer});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM WYZJ");
        const bool registration = c.payer.kind == Ledger::Payer::Registration;
        // A paid month on ticket 0001, owned by the registration or by the period depending on the
        // case.
        const qint64 id = Seed::add(db(), Seed::Month{.registration = registration ? QVariant(kPayer) : QVariant(),
                                                      .period = registration ? QVariant() : QVariant(kPayer),
                                                      .received = "2024-05-03", .method = "现金", .ticket = "0001"});
        qint64 made = 0;
        // made receives the id of the difference row that was written.
        ASSERT_FALSE(Ledger::addDifference(db(), c.payer, {id, std::nullopt}, {Decimal::fromInt(-20), QDate(2024, 6, 15)}, &made))
            << "an open account takes it";
        // The difference row is removed, so the second attempt starts from the paid month alone.
        exec("DELETE FROM WYZJ WHERE ZJ_ID = ?", {made});
        exec(c.settle, {kPayer});
        const QStringList before = ledger();
        // Even on the settlement date itself the settled account takes no difference row, and
        // nothing is written.
        const Ledger::Result r = Ledger::addDifference(db(), c.payer, {id, std::nullopt}, {Decimal::fromInt(-20), QDate(2024, 6, 20)});
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->why, Why::AccountSettled);
        EXPECT_EQ(r->text(), "202405月份所属的帐户已结账，本次处理未记录");
        EXPECT_EQ(ledger(), before);
    }
}

// On the server another desk can collect a month between the settlement's
// read of it and its delete: the delete then finds no billed month to
// remove, and the settlement is refused rather than told it is gone.
TEST_F(LedgerTransitionsTest, AMonthCollectedBetweenTheReadAndTheDeleteIsRefused)
{
    const qint64 id = monthIn(State::Billed);
    BetweenStatements other("DELETE FROM WYZJ", [&] {
        exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15', 收款方式 = '现金' WHERE ZJ_ID = ?", {id});
    });
    const Ledger::Result r = Ledger::remove(db(), Ledger::Payer::registration(kPayer), {id, kListed});
    // If acted() were false, the other desk's collection never happened in between, and the test
    // would prove nothing.
    ASSERT_TRUE(other.acted());
    ASSERT_TRUE(r.has_value()) << "reported deleted";
    EXPECT_EQ(r->why, Why::Taken);
    // The remove of a billed month would otherwise end in Gone; here it reports Taken instead.
    EXPECT_EQ(r->text(), "202405月份已在此期间收款或结账，本次处理未记录，请重新选择");
}

// On the server another desk can re-price a month between a collection's
// read of it and its write: the write's guard holds the state, not the
// amount, so the amount is read again once the month is written, and the
// collection is refused rather than recorded at the old amount.
TEST_F(LedgerTransitionsTest, AMonthRepricedBetweenTheReadAndTheWriteIsRefused)
{
    Ledger::Collection c;
    c.receiptDate = QDate(2024, 6, 15);
    c.method = "现金";
    c.collector = "张丽";
    // Both the single collect and collectAll are run through the same race.
    for (const bool many : {false, true}) {
        const qint64 id = monthIn(State::Billed);
        const QStringList before = ledger();
        // The amount is changed to 80 just before the collection's write, while the collection
        // still holds the 100 it saw.
        BetweenStatements other("UPDATE WYZJ", [&] { exec("UPDATE WYZJ SET ZJ_JE = 80 WHERE ZJ_ID = ?", {id}); });
        const Ledger::Payer payer = Ledger::Payer::registration(kPayer);
        // collectAll takes each month's Seen together with the amount to collect.
        const Ledger::Result r = many ? Ledger::collectAll(db(), payer, {{{id, kListed}, kListed}}, c)
                                      : Ledger::collect(db(), payer, {id, kListed}, c);
        ASSERT_TRUE(other.acted()) << many;
        ASSERT_TRUE(r.has_value()) << "recorded at the old amount " << many;
        EXPECT_EQ(r->why, Why::Repriced);
        EXPECT_EQ(ledger(), before) << many;
    }
}

// On the server another desk may take the money on a pre-issued ticket, or
// void it, between the release's write of its months and the ticket's void:
// the void finds the ticket no longer so, and the release is refused whole
// rather than freeing months whose ticket was paid or voided otherwise.
TEST_F(LedgerTransitionsTest, ATicketTakenBetweenTheReleaseOfItsMonthsAndItsVoidIsRefused)
{
    struct Case {
        const char* name;
        const char* meanwhile;
    } cases[] = {
        {"its money received", "UPDATE 票据 SET 收款日期 = '2024-06-15', 收款人 = '王强', 预开 = 0"},
        {"voided", "UPDATE 票据 SET 作废日期 = '2024-06-15', 作废原因 = '打印错误'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = monthIn(State::PreIssued);
        const QStringList before = ledger();
        // The other desk acts before the release's write to 票据, after the months were already
        // written.
        BetweenStatements other("UPDATE 票据", [&] { exec(c.meanwhile); });
        const Ledger::Result r = Ledger::releaseTicket(db(), Ledger::Payer::registration(kPayer), {"B1", "0001"},
                                                       {{id, kListed}}, QDate(2024, 6, 15), "1002", "作废");
        ASSERT_TRUE(other.acted());
        ASSERT_TRUE(r.has_value()) << "released";
        EXPECT_EQ(r->why, Why::Taken);
        // The months written earlier by the release are rolled back with it, so the ledger is
        // unchanged.
        EXPECT_EQ(ledger(), before);
    }
}

} // namespace

namespace {

// Parses a decimal literal, dereferencing the parse result directly.
Decimal d(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

// planReprice works on rows in memory, so this test needs no database.
TEST(LedgerRepricing, UnpaidMonthsTakeTheNewAmountPaidMonthsGetTheirDifference)
{
    // Judging by the case names, the fourth value of a row marks it paid, the fifth marks it a
    // difference row and the optional sixth marks it pre-issued. reprice holds row ids, while
    // differences holds indexes into rows.
    struct Case {
        const char* name;
        QList<Ledger::RepricedRow> rows;
        QList<qint64> reprice;
        QStringList differences; // "index:amount"
    } cases[] = {
        {"unpaid months", {{1, "202405", d("100"), false, false}, {2, "202406", d("100"), false, false}}, {1, 2}, {}},
        {"a paid month, then an unpaid one",
         {{1, "202405", d("100"), true, false}, {2, "202406", d("100"), false, false}}, {2}, {"0:-20"}},
        {"a paid month already at the new amount", {{1, "202405", d("80"), true, false}}, {}, {"0:0"}},
        {"a paid month billed more: the difference is an amount to collect", {{1, "202405", d("60.5"), true, false}}, {}, {"0:19.5"}},
        {"earlier difference rows count and are not re-priced",
         {{1, "202405", d("100"), true, false}, {5, "202405", d("-10"), true, true}, {6, "202405", d("-5"), false, true},
          {2, "202406", d("100"), false, false}, {7, "202406", d("3"), false, true}},
         {2}, {"0:-5"}},
        {"a pre-issued month keeps its ticket's amount and gets its difference",
         {{1, "202405", d("100"), false, false, true}, {2, "202406", d("100"), false, false}}, {2}, {"0:-20"}},
        {"nothing from the start month on", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ledger::RepricePlan p = Ledger::planReprice(c.rows, d("80"));
        EXPECT_EQ(p.reprice, c.reprice);
        QStringList diffs;
        for (const Ledger::RepricedDifference& x : p.differences)
            diffs << QString::number(x.source) + ":" + x.amount.toPlain();
        EXPECT_EQ(diffs, c.differences);
    }
}

} // namespace

namespace {

// monthColumns, withMonthColumns and monthAt let another query read a month the same way
// Ledger::read does. Each state is checked except Gone, which leaves no row.
TEST_F(LedgerTransitionsTest, AReadersOwnQueryReadsEachStateAsTheLedgerDoes)
{
    for (State s : kStates) {
        if (s == State::Gone)
            continue;
        SCOPED_TRACE(nameOf(s));
        const qint64 id = monthIn(s);
        // The bound id is passed through withMonthColumns rather than given directly, and an extra
        // 'after' column follows the month columns.
        QSqlQuery q = Sql::exec(db(), "SELECT " + Ledger::monthColumns() + ", 'after' FROM WYZJ WHERE ZJ_ID = ?", Ledger::withMonthColumns({id}));
        ASSERT_TRUE(q.next());
        const Ledger::Month m = Ledger::monthAt(q);
        // The value at index kMonthColumnCount is 'after', so monthAt reads exactly that many
        // columns and no more.
        EXPECT_EQ(q.value(Ledger::kMonthColumnCount).toString(), "after");
        const Ledger::Month locked = Ledger::read(db(), id);
        EXPECT_EQ(m.state, s);
        EXPECT_EQ(m.id, locked.id);
        EXPECT_EQ(m.amount, locked.amount);
        EXPECT_EQ(m.month, locked.month);
        EXPECT_EQ(m.registrationId, kPayer);
        EXPECT_EQ(m.ticketBook, locked.ticketBook);
        // Each predicate is true for exactly one state: settled for Settled, ticketedUnpaid for
        // PreIssued and onRefundVoucher for Refunded.
        EXPECT_EQ(m.settled(), s == State::Settled);
        EXPECT_EQ(m.ticketedUnpaid(), s == State::PreIssued);
        EXPECT_EQ(m.onRefundVoucher(), s == State::Refunded);
    }
}

} // namespace
