// A month or a ticket an outside request holds is written by no other road,
// even when the request takes it between a desk's read and its write (as
// the server lets another desk do): every write carries "held by no other
// request" in the same statement as the state it guards, and a write that
// misses is refused for what the month is now, naming the request.
#include <functional>
#include <gtest/gtest.h>

#include "ledger/Holds.h"
#include "ledger/LedgerMonths.h"
#include "ledger/MonthInState.h"
#include "ledger/TicketStock.h"
#include "support/BetweenStatements.h"
#include "support/DbFixture.h"
#include "support/Seed.h"

namespace {

using Ledger::State;
using Ledger::Why;

constexpr qint64 kPayer = 7;
constexpr qint64 kOther = 50; // the request another desk sends meanwhile
const Decimal kListed = Decimal::fromInt(100);

class HoldGuardTest : public DbTest {
protected:
    qint64 monthIn(State s) { return SeedMonthIn(db(), kPayer, s); }
    // Another desk's request takes the month (or ticket) now.
    void heldMeanwhile(const char* kind, qint64 id)
    {
        exec("INSERT INTO 外部请求占用 (类别, 对象ID, 请求ID) VALUES (?, ?, ?)", {QString::fromUtf8(kind), id, kOther});
    }
    QStringList months() { return rows("SELECT * FROM WYZJ ORDER BY ZJ_ID"); }
    QStringList tickets() { return rows("SELECT * FROM 票据 ORDER BY ID"); }
    QStringList lines() { return rows("SELECT * FROM 票据开票数据 ORDER BY ID"); }
};

// Each transition from a state it may leave, with another desk's request
// taking the month just before its write: refused as held by that request,
// nothing written; and the request itself, acting, takes its own month.
TEST_F(HoldGuardTest, AMonthTakenByAnotherRequestBetweenTheReadAndTheWriteIsRefusedNamingIt)
{
    const QDate day(2024, 6, 15);
    const Ledger::SettlementDates dates{QDate(2024, 6, 20), QDate(2024, 7, 1), QStringLiteral("2024/06/15")};
    Ledger::Collection cash;
    cash.receiptDate = day;
    cash.method = "现金";
    cash.collector = "张丽";
    cash.ticket = Ledger::TicketRef{"B2", "0002"};
    cash.stamp = day;
    Ledger::Collection scan = cash;
    scan.method = "微信";
    scan.scanOrder = "T1";
    const auto seen = [](qint64 id) { return Ledger::Seen{id, kListed}; };

    using Run = std::function<Ledger::Result(const Ledger::Payer&, qint64)>;
    struct Case {
        const char* transition;
        State from;
        const char* write; // the statement the other desk comes before
        Run run;
    } cases[] = {
        {"cash", State::Billed, "UPDATE WYZJ", [&](const Ledger::Payer& p, qint64 id) { return Ledger::collect(db(), p, seen(id), cash); }},
        {"cash for several months", State::Billed, "UPDATE WYZJ",
         [&](const Ledger::Payer& p, qint64 id) { return Ledger::collectAll(db(), p, {{seen(id), kListed}}, cash); }},
        {"the scan's collection", State::PaidByScan, "UPDATE WYZJ",
         [&](const Ledger::Payer& p, qint64 id) { return Ledger::collect(db(), p, seen(id), scan); }},
        {"on its own pre-issued ticket", State::PreIssued, "UPDATE WYZJ",
         [&](const Ledger::Payer& p, qint64 id) { return Ledger::collectPreIssued(db(), p, {{seen(id), {"B1", "0001"}}}, cash, "王强"); }},
        {"scan", State::Billed, "UPDATE WYZJ",
         [&](const Ledger::Payer& p, qint64 id) { return Ledger::payByScan(db(), p, seen(id), "T2", "M2"); }},
        {"pre-issue", State::Billed, "UPDATE WYZJ",
         [&](const Ledger::Payer& p, qint64 id) { return Ledger::preIssue(db(), p, seen(id), {"B2", "0002"}, kListed, day); }},
        {"release its pre-issued ticket", State::PreIssued, "UPDATE WYZJ",
         [&](const Ledger::Payer& p, qint64 id) { return Ledger::releaseTicket(db(), p, {"B1", "0001"}, {seen(id)}, day, "1002", "作废"); }},
        {"refund", State::Collected, "UPDATE WYZJ",
         [&](const Ledger::Payer& p, qint64 id) { return Ledger::refund(db(), p, seen(id), "V2"); }},
        {"settlement", State::Billed, "UPDATE WYZJ",
         [&](const Ledger::Payer& p, qint64 id) { return Ledger::adjust(db(), p, seen(id), dates); }},
        {"deletion", State::Billed, "DELETE FROM WYZJ",
         [&](const Ledger::Payer& p, qint64 id) { return Ledger::remove(db(), p, seen(id)); }},
        {"a refund settled", State::Refunded, "UPDATE WYZJ",
         [&](const Ledger::Payer& p, qint64 id) { return Ledger::settleRefund(db(), p, seen(id), dates, day); }},
        {"discount", State::Billed, "UPDATE WYZJ",
         [&](const Ledger::Payer& p, qint64 id) { return Ledger::reprice(db(), p, seen(id), Decimal::fromInt(80)); }},
        {"difference row", State::Collected, "INSERT INTO WYZJ",
         [&](const Ledger::Payer& p, qint64 id) {
             return Ledger::addDifference(db(), p, {id, std::nullopt}, {Decimal::fromInt(-20), day});
         }},
    };
    const Ledger::Payer payer = Ledger::Payer::registration(kPayer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transition);
        qint64 id = monthIn(c.from);
        QStringList before = months();
        {
            BetweenStatements other(c.write, [&] { heldMeanwhile("月份", id); });
            const Ledger::Result r = c.run(payer, id);
            ASSERT_TRUE(other.acted());
            ASSERT_TRUE(r.has_value()) << "written under the request";
            EXPECT_EQ(r->why, Why::Held);
            EXPECT_EQ(r->request, kOther);
            EXPECT_EQ(r->id, id);
            EXPECT_EQ(r->month, "202405");
        }
        EXPECT_EQ(months(), before) << "a refusal writes nothing";

        // The request itself, recording what its party did, takes it.
        id = monthIn(c.from);
        before = months();
        BetweenStatements own(c.write, [&] { heldMeanwhile("月份", id); });
        const Ledger::Result r = c.run(payer.actingFor(kOther), id);
        ASSERT_TRUE(own.acted());
        EXPECT_FALSE(r.has_value()) << r->text().toStdString();
        EXPECT_NE(months(), before);
    }
}

// A write that misses is refused for what the month is now: gone, moved on
// or held, whichever it is.
TEST_F(HoldGuardTest, AWriteThatMissesSaysWhatTheMonthIsNow)
{
    struct Case {
        const char* meanwhile;
        const char* sql;
        Why why;
        QString text;
    } cases[] = {
        {"collected", "UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15' WHERE ZJ_ID = ?", Why::Taken,
         "202405月份已在此期间收款或结账，本次处理未记录，请重新选择"},
        {"paid by a scan", "UPDATE WYZJ SET 交易订单号 = 'T9' WHERE ZJ_ID = ?", Why::PaidByScan,
         "202405月份已扫码支付，只能按该笔扫码支付收款，本次处理未记录"},
        {"deleted", "DELETE FROM WYZJ WHERE ZJ_ID = ?", Why::Gone, "202405月份的应收款已被删除或已转到其他户，本次处理未记录，请重新选择"},
        {"moved to another payer", "UPDATE WYZJ SET DJ_ID = 8 WHERE ZJ_ID = ?", Why::Gone,
         "202405月份的应收款已被删除或已转到其他户，本次处理未记录，请重新选择"},
    };
    Ledger::Collection cash;
    cash.receiptDate = QDate(2024, 6, 15);
    cash.method = "现金";
    cash.collector = "张丽";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        const qint64 id = monthIn(State::Billed);
        BetweenStatements other("UPDATE WYZJ", [&] { exec(c.sql, {id}); });
        const Ledger::Result r = Ledger::collect(db(), Ledger::Payer::registration(kPayer), {id, kListed}, cash);
        ASSERT_TRUE(other.acted());
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->why, c.why);
        EXPECT_EQ(r->text(), c.text);
    }
}

// Every issue or void of a ticket, with another desk's request taking the
// ticket just before the write: refused, the ticket and its lines as they
// were; the request itself, acting, takes its own ticket.
TEST_F(HoldGuardTest, ATicketTakenByAnotherRequestBetweenTheReadAndTheWriteIsNeitherIssuedNorVoided)
{
    struct Case {
        const char* write;
        bool preIssued;     // the ticket is issued before its money; else free
        const char* before; // the statement the other desk comes before
        std::function<bool(qint64 ticket, qint64 negative, qint64 acting)> run;
    };
    const auto issue = [&](qint64 ticket, qint64 acting) {
        TicketStock::Issue t;
        t.ticketId = ticket;
        t.book = "B1";
        t.number = "0001";
        t.deptCode = "D01";
        t.issueDate = QDate(2024, 6, 15);
        t.amount = kListed;
        t.acting = acting;
        return TicketStock::issue(db(), t);
    };
    const auto redLetter = [&](qint64 ticket, qint64 negative, qint64 acting) {
        TicketStock::RedLetter r{"B1", "0001", ticket, "退费", kListed, "B9", "9001", negative};
        return TicketStock::redLetter(db(), r, QDate(2024, 6, 15), "1002", acting) == TicketStock::RedLettered::Done;
    };
    const Case cases[] = {
        {"issue", false, "UPDATE 票据", [&](qint64 t, qint64, qint64 a) { return issue(t, a); }},
        {"its lines", false, "INSERT INTO 票据开票数据",
         [&](qint64 t, qint64, qint64 a) {
             TicketStock::Line line;
             line.项目 = "停车费";
             line.金额 = "100";
             return TicketStock::addLines(db(), "B1", "0001", t, {line}, a);
         }},
        {"void free tickets", false, "UPDATE 票据",
         [&](qint64 t, qint64, qint64 a) { return TicketStock::voidFree(db(), "B1", {t}, QDate(2024, 6, 15), "1002", "打印错误", a); }},
        {"void a free number", false, "UPDATE 票据",
         [&](qint64, qint64, qint64 a) {
             return TicketStock::voidFreeNumber(db(), "B1", "0001", QDate(2024, 6, 15), "1002", "打印后未能记录", a);
         }},
        {"red letter: the refunded ticket", false, "UPDATE 票据", redLetter},
        {"receive its money", true, "UPDATE 票据",
         [&](qint64, qint64, qint64 a) { return TicketStock::receive(db(), "B1", "0001", {QDate(2024, 6, 15), "王强", "现金"}, a); }},
        {"void it unpaid", true, "UPDATE 票据",
         [&](qint64, qint64, qint64 a) {
             return TicketStock::voidPreIssued(db(), "B1", "0001", QDate(2024, 6, 15), "1002", "作废", a);
         }},
    };
    for (const Case& c : cases) {
        for (const bool acting : {false, true}) {
            SCOPED_TRACE(std::string(c.write) + (acting ? ", by its own request" : ""));
            exec("DELETE FROM 票据");
            exec("DELETE FROM 票据开票数据");
            exec("DELETE FROM 外部请求占用");
            const qint64 ticket = c.preIssued ? Seed::add(db(), Seed::Ticket{.issuedOn = "2024-05-01", .preIssued = 1})
                                              : Seed::add(db(), Seed::Ticket{});
            const qint64 negative = Seed::add(db(), Seed::Ticket{.book = "B9", .number = "9001"});
            const QStringList before = tickets() + lines();
            BetweenStatements other(c.before, [&] { heldMeanwhile("票据", ticket); });
            const bool done = c.run(ticket, negative, acting ? kOther : 0);
            ASSERT_TRUE(other.acted());
            EXPECT_EQ(done, acting);
            if (!acting)
                EXPECT_EQ(tickets() + lines(), before);
            else
                EXPECT_NE(tickets() + lines(), before);
        }
    }

    // The red letter's negative ticket held meanwhile: neither is voided.
    exec("DELETE FROM 票据");
    exec("DELETE FROM 外部请求占用");
    const qint64 ticket = Seed::add(db(), Seed::Ticket{});
    const qint64 negative = Seed::add(db(), Seed::Ticket{.book = "B9", .number = "9001"});
    const QStringList before = tickets() + lines();
    BetweenStatements other("UPDATE 票据", [&] { heldMeanwhile("票据", negative); });
    EXPECT_EQ(TicketStock::redLetter(db(), {"B1", "0001", ticket, "退费", kListed, "B9", "9001", negative}, QDate(2024, 6, 15), "1002"),
              TicketStock::RedLettered::NegativeTaken);
    ASSERT_TRUE(other.acted());
    EXPECT_EQ(tickets() + lines(), before);
}

// A hold is handed over only by the request holding it: one another request
// holds stays with that request, whatever request the caller names as giving.
TEST_F(HoldGuardTest, AHoldIsPassedOnlyFromTheRequestHoldingIt)
{
    using Ledger::Holds::Kind;
    constexpr qint64 kFrom = 60, kTo = 70;
    exec("INSERT INTO 外部请求占用 (类别, 对象ID, 请求ID) VALUES ('票据', 1, ?)", {kFrom});
    heldMeanwhile("票据", 2);
    Ledger::Holds::pass(db(), Kind::Ticket, {1, 2, 3}, kFrom, kTo);
    EXPECT_EQ(Ledger::Holds::holderOf(db(), Kind::Ticket, 1), kTo);
    EXPECT_EQ(Ledger::Holds::holderOf(db(), Kind::Ticket, 2), kOther) << "taken from the request holding it";
    EXPECT_EQ(Ledger::Holds::holderOf(db(), Kind::Ticket, 3), 0) << "a free ticket is no one's to pass";
}

} // namespace
