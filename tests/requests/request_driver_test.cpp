// The driver of a request's life: what a flight left without a reply, a
// reply that cannot be written and a recording that never ends leave on the
// row, whichever road drives it.
#include <QDateTime>
#include <functional>
#include <QSqlDatabase>
#include <gtest/gtest.h>

#include "ledger/LedgerMonths.h"
#include "platform/Errors.h"
#include "requests/RequestDriver.h"
#include "requests/ScanRequest.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/ServerClock.h"

namespace {

using OutsideRequests::Apply;
using OutsideRequests::Ended;
using OutsideRequests::Entry;
using OutsideRequests::Flight;
using OutsideRequests::From;
using OutsideRequests::Made;
using OutsideRequests::NotApplied;
using OutsideRequests::Party;
using OutsideRequests::Reply;
using OutsideRequests::Request;
using OutsideRequests::Said;
using OutsideRequests::State;

const QDateTime kAt(QDate(2024, 6, 15), QTime(10, 1, 2));

class RequestDriverTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        may = Seed::add(db(), Seed::Month{.registration = 7, .month = "202405", .amount = "30.00"});
    }
    Request request(const QString& amount = QStringLiteral("30.00")) const
    {
        return ScanRequest({may}, amount, QStringLiteral("郭静"));
    }
    static Reply paid(const QString& order)
    {
        Reply r{Said::Made, QStringLiteral("交易单号 ") + order};
        r.made.order = order;
        r.made.merchantOrder = QStringLiteral("M") + order;
        return r;
    }
    Apply stamping() const
    {
        Apply a;
        a.apply = [this](const Entry& row) -> std::optional<NotApplied> {
            if (Ledger::Result r = Ledger::payByScan(db(), Ledger::Payer::registration(7).actingFor(row.id),
                                                     {may, std::nullopt}, row.made.order, row.made.merchantOrder))
                return NotApplied{r, r->text()};
            return std::nullopt;
        };
        return a;
    }
    qint64 rows() { return scalar("SELECT COUNT(*) FROM 外部请求日志").toLongLong(); }

    qint64 may = 0;
};

// Whatever ends a flight without a reply (a close, a quit, an exception
// between the send and the reply) leaves the request unknown, never failed,
// its month still held; a refused flight wrote nothing and ends nothing.
TEST_F(RequestDriverTest, AFlightWithoutAReplyEndsUnknownAndARefusedOneWritesNothing)
{
    qint64 id = 0;
    {
        Flight flight(db(), request(), kAt);
        ASSERT_FALSE(flight.refused().has_value());
        id = flight.id();
        flight.leftAs(QStringLiteral("收费窗口关闭"));
        EXPECT_EQ(OutsideRequests::read(db(), id).state, State::Sent);
    }
    const Entry left = OutsideRequests::read(db(), id);
    EXPECT_EQ(left.state, State::Unknown);
    EXPECT_EQ(left.outcome, "收费窗口关闭");
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), id);

    {
        Flight second(db(), request(), kAt);
        ASSERT_TRUE(second.refused().has_value()); // May is held by the first
        EXPECT_EQ(second.id(), 0);
    }
    EXPECT_EQ(rows(), 1);

    {
        Flight wrongAmount(db(), request(QStringLiteral("31.00")), kAt);
        EXPECT_TRUE(wrongAmount.refused().has_value());
    }
    EXPECT_EQ(rows(), 1);
}

// A reply ends the flight once: its going out of scope changes nothing more.
TEST_F(RequestDriverTest, AReplyEndsTheFlightAndItsEndChangesNothingAfter)
{
    qint64 id = 0;
    {
        Flight flight(db(), request(), kAt);
        id = flight.id();
        const OutsideRequests::Answered a = flight.replied(paid("J1"), stamping(), kAt.addSecs(5));
        EXPECT_EQ(a.end.ended, Ended::Moved);
        EXPECT_FALSE(a.notApplied.has_value());
        EXPECT_TRUE(flight.over());
    }
    const Entry e = OutsideRequests::read(db(), id);
    EXPECT_EQ(e.state, State::Done);
    EXPECT_FALSE(e.unapplied);
    EXPECT_EQ(e.made.order, "J1");
    EXPECT_EQ(e.endedBy, "1001");
    EXPECT_EQ(scalar("SELECT 交易订单号 FROM WYZJ WHERE ZJ_ID = ?", {may}).toString(), "J1");
}

// The one vocabulary, from the party or from the operator, to the row's
// state; nothing sure from the operator is no finding and leaves it open.
TEST_F(RequestDriverTest, EachSayingOfEachSpeakerMovesTheRowByTheTable)
{
    struct Case {
        From from;
        Said said;
        State to;
    };
    const Case cases[] = {
        {From::Party, Said::Made, State::Done},       {From::Party, Said::NotMade, State::Refused},
        {From::Party, Said::Nothing, State::Unknown}, {From::Operator, Said::NotMade, State::Refused},
        {From::Operator, Said::Made, State::Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.from) * 10 + int(c.said));
        const qint64 id = OutsideRequests::record(db(), request(), kAt).id;
        ASSERT_NE(id, 0);
        if (c.from == From::Operator) // the operator finds what a request left unknown
            OutsideRequests::reply(db(), id, From::Party, Reply{}, {}, QStringLiteral("1001"), kAt);
        Reply r = c.said == Said::Made ? paid(QStringLiteral("J%1").arg(id)) : Reply{c.said, QStringLiteral("答复")};
        r.unapplied = true; // the months stay as they are for the next case
        const OutsideRequests::Answered a =
            OutsideRequests::reply(db(), id, c.from, r, {}, QStringLiteral("1002"), kAt.addSecs(9));
        EXPECT_EQ(a.end.entry.state, c.to);
        EXPECT_EQ(a.end.entry.endedBy, "1002");
        // Refused frees the month; unknown, or made and kept unapplied, holds it.
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), c.to == State::Refused ? 0 : id);
        if (c.to == State::Unknown)
            OutsideRequests::reply(db(), id, From::Operator, Reply{Said::NotMade, QString()}, {}, QStringLiteral("1002"), kAt);
        if (c.to == State::Done) {
            ASSERT_TRUE(OutsideRequests::settled(db(), id, OutsideRequests::Settlement::Refunded, QStringLiteral("已退款"),
                                                 QStringLiteral("1002"), kAt));
        }
    }
}

// A made reply whose recording fails is not dropped, whatever the row went
// through before: its numbers stay on a row, said not recorded, listed for
// the operator and holding the month they could pay.
TEST_F(RequestDriverTest, AMadeReplyThatCannotBeWrittenKeepsItsNumbersOnARowListed)
{
    struct Case {
        const char* name;
        std::function<void(qint64 id)> before;
        State state;
        bool unapplied;
        QString outcome;
        bool apart; // on a row of its own
        bool held;  // May held by the row with the numbers
    };
    const QString notWritten = QStringLiteral("交易单号 J7；记录失败");
    const auto said = [&](qint64 id, From from, const Reply& r, const Apply& a = {}) {
        OutsideRequests::reply(db(), id, from, r, a, QStringLiteral("1001"), kAt);
    };
    const Case cases[] = {
        {"sent", {}, State::Unknown, false, notWritten, false, true},
        {"left unknown", [&](qint64 id) { said(id, From::Party, Reply{}); }, State::Unknown, false, notWritten, false, true},
        {"found not paid first",
         [&](qint64 id) { said(id, From::Operator, Reply{Said::NotMade, QStringLiteral("核对：没有扣款")}); }, State::Done,
         true, notWritten + "；未入账：此前已登记为没有扣款", false, true},
        {"paid by another payment", [&](qint64 id) { said(id, From::Party, paid("J1"), stamping()); }, State::Done, true,
         notWritten + "；未入账：与先前登记的结果不同", true, false},
    };
    Apply failing;
    failing.keep = [](const Entry&) { throw AppError(ErrNo::InvalidUse, QStringLiteral("数据库忙")); };
    failing.afterNotMade = QStringLiteral("此前已登记为没有扣款");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        exec("UPDATE WYZJ SET 交易订单号 = NULL, 商户订单号 = NULL");
        const qint64 id = OutsideRequests::record(db(), request(), kAt).id;
        ASSERT_NE(id, 0);
        if (c.before)
            c.before(id);
        EXPECT_THROW(OutsideRequests::reply(db(), id, From::Party, paid("J7"), failing, QStringLiteral("1001"), kAt),
                     AppError);
        const qint64 on = scalar("SELECT ID FROM 外部请求日志 WHERE 交易单号 = 'J7'").toLongLong();
        ASSERT_NE(on, 0) << "the numbers are on no row";
        EXPECT_EQ(on != id, c.apart);
        const Entry e = OutsideRequests::read(db(), on);
        EXPECT_EQ(e.state, c.state);
        EXPECT_EQ(e.unapplied, c.unapplied);
        EXPECT_EQ(e.outcome, c.outcome);
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may) == on, c.held);
        QList<qint64> listed;
        for (const Entry& l : OutsideRequests::pending(db(), QStringLiteral("01")) + OutsideRequests::unapplied(db(), QStringLiteral("01")))
            listed << l.id;
        EXPECT_TRUE(listed.contains(on));
    }
}

// Numbers a party made kept on an unknown row (their reply could not be
// written) are never overwritten nor refused away: a finding naming others
// is kept beside them, with its own record; "not made", from the operator
// or the party, leaves them made, unapplied and holding, with theirs.
TEST_F(RequestDriverTest, AFindingOverNumbersKeptOnTheRowNeverTakesThemAway)
{
    struct Case {
        const char* name;
        From from;
        Reply finding;
        State state; // of the row with J7
        bool unapplied;
        QString outcome;
        bool held;         // May held by it
        QStringList kept;  // the records kept
        QString apart;     // the numbers kept on a row of their own
    };
    const QString why = QStringLiteral("交易单号 J7；记录失败");
    const Case cases[] = {
        {"other numbers found", From::Operator, paid("J8"), State::Unknown, false, why, true, {"J8"}, "J8"},
        {"not paid found", From::Operator, Reply{Said::NotMade, QStringLiteral("核对：没有扣款")}, State::Done, true,
         "交易单号 J7，商户订单号 MJ7；未入账：核对：没有扣款，与此前收到的结果不同", true, {"J7"}, {}},
        {"not paid answered late", From::Party, Reply{Said::NotMade, QStringLiteral("未支付")}, State::Done, true,
         "交易单号 J7，商户订单号 MJ7；未入账：未支付，与此前收到的结果不同", true, {"J7"}, {}},
        {"the same numbers found", From::Operator, paid("J7"), State::Done, false, "交易单号 J7", false, {"J7"}, {}},
    };
    Apply failing;
    failing.keep = [](const Entry&) { throw AppError(ErrNo::InvalidUse, QStringLiteral("数据库忙")); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        exec("UPDATE WYZJ SET 交易订单号 = NULL, 商户订单号 = NULL");
        const qint64 id = OutsideRequests::record(db(), request(), kAt).id;
        EXPECT_THROW(OutsideRequests::reply(db(), id, From::Party, paid("J7"), failing, QStringLiteral("1001"), kAt),
                     AppError);
        QStringList kept;
        Apply keeping = stamping();
        keeping.keep = [&](const Entry& row) { kept << row.made.order; };
        OutsideRequests::reply(db(), id, c.from, c.finding, keeping, QStringLiteral("1002"), kAt.addSecs(60));
        const Entry e = OutsideRequests::read(db(), id);
        EXPECT_EQ(e.state, c.state);
        EXPECT_EQ(e.unapplied, c.unapplied);
        EXPECT_EQ(e.made.order, "J7");
        EXPECT_EQ(e.outcome, c.outcome);
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may) == id, c.held);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(scalar("SELECT 交易单号 FROM 外部请求日志 WHERE 上一请求ID = ?", {id}).toString(), c.apart);
        QList<qint64> listed;
        for (const Entry& l : OutsideRequests::pending(db(), QStringLiteral("01")) + OutsideRequests::unapplied(db(), QStringLiteral("01")))
            listed << l.id;
        EXPECT_EQ(listed.contains(id), c.state == State::Unknown || c.unapplied);
    }
}

// A payment kept unapplied holds its months for every road until it is
// settled, and the road that applies it takes them as its own; one kept
// after another road collected its month meanwhile holds nothing.
TEST_F(RequestDriverTest, APaymentKeptUnappliedHoldsItsMonthsForEveryRoadUntilSettled)
{
    const auto notPaidThenPaid = [&](const QString& order, const std::function<void()>& meanwhile) {
        const qint64 id = OutsideRequests::record(db(), request(), kAt).id;
        OutsideRequests::reply(db(), id, From::Operator, Reply{Said::NotMade, QStringLiteral("核对：没有扣款")}, {},
                               QStringLiteral("1002"), kAt);
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), 0);
        meanwhile();
        const OutsideRequests::Answered late =
            OutsideRequests::reply(db(), id, From::Party, paid(order), stamping(), QStringLiteral("1001"), kAt.addSecs(90));
        EXPECT_TRUE(late.end.entry.unapplied);
        return id;
    };
    Ledger::Collection cash;
    cash.receiptDate = kAt.date();
    cash.method = QStringLiteral("现金");
    const qint64 kept = notPaidThenPaid(QStringLiteral("J1"), [] {});
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), kept);
    const Ledger::Result refused = Ledger::collect(db(), Ledger::Payer::registration(7), {may, std::nullopt}, cash);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->why, Ledger::Why::Held);
    EXPECT_EQ(refused->request, kept);
    // Applied to its months by the road that settles it: its own.
    EXPECT_FALSE(Ledger::payByScan(db(), Ledger::Payer::registration(7).actingFor(kept), {may, std::nullopt},
                                   QStringLiteral("J1"), QStringLiteral("MJ1")).has_value());
    ASSERT_TRUE(OutsideRequests::settled(db(), kept, OutsideRequests::Settlement::Applied, QStringLiteral("已入账"),
                                         QStringLiteral("1002"), kAt));
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), 0);

    exec("UPDATE WYZJ SET 交易订单号 = NULL, 商户订单号 = NULL");
    const qint64 late = notPaidThenPaid(QStringLiteral("J2"), [&] {
        ASSERT_FALSE(Ledger::collect(db(), Ledger::Payer::registration(7), {may, std::nullopt}, cash).has_value());
    });
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), 0) << "collected by cash, May cannot be collected twice";
    QList<qint64> listed;
    for (const Entry& l : OutsideRequests::unapplied(db(), QStringLiteral("01")))
        listed << l.id;
    EXPECT_EQ(listed, QList<qint64>{late});
}

// A recording is judged by the program recording it: a request left unknown
// by a program gone since, recorded by this one, is being recorded here, not
// left by nobody.
TEST_F(RequestDriverTest, ARecordingIsJudgedByTheProgramRecordingItNotTheSender)
{
    const qint64 id = OutsideRequests::record(db(), request(), kAt).id;
    OutsideRequests::reply(db(), id, From::Party, Reply{}, {}, QStringLiteral("1001"), kAt);
    exec("UPDATE 外部请求日志 SET 进程标识 = 'a run that crashed' WHERE ID = ?", {id});
    Reply printed = paid("J1");
    printed.recording = true;
    OutsideRequests::reply(db(), id, From::Operator, printed, {}, QStringLiteral("1001"), kAt);
    const Entry e = OutsideRequests::read(db(), id);
    ASSERT_TRUE(e.recording);
    EXPECT_FALSE(e.recordingLeft(OutsideRequests::serverNow(db())));
    EXPECT_TRUE(OutsideRequests::unapplied(db(), QStringLiteral("01")).isEmpty());
    const QString held = Ledger::heldRefusal(db(), Ledger::read(db(), may)).text();
    EXPECT_TRUE(held.contains("该请求正在本收费点入账")) << held.toStdString();
}

// A done request its desk goes on to record holds its months until that
// recording ends; one never ended (its desk could not say so) is listed on
// every desk once a recording's time is over by the database's clock.
TEST_F(RequestDriverTest, ARecordingNeverEndedIsListedOnceItsTimeIsOver)
{
    Flight flight(db(), request(), kAt);
    Reply printed = paid("J1");
    printed.recording = true;
    flight.replied(printed, {}, kAt);
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), flight.id());
    EXPECT_TRUE(OutsideRequests::unapplied(db(), QStringLiteral("01")).isEmpty());
    const auto heldText = [&] { return Ledger::heldRefusal(db(), Ledger::read(db(), may)).text(); };
    EXPECT_TRUE(heldText().contains("该请求正在本收费点入账，请在其结束后再处理")) << heldText().toStdString();
    {
        const ServerClockAhead later(301);
        const QList<Entry> listed = OutsideRequests::unapplied(db(), QStringLiteral("01"));
        ASSERT_EQ(listed.size(), 1);
        EXPECT_EQ(listed.first().id, flight.id());
        EXPECT_TRUE(heldText().contains("请先在[停车费收费]中核对并登记其结果")) << heldText().toStdString();
    }
    // Recorded at last: settled, the month free; recorded twice, refused.
    EXPECT_TRUE(OutsideRequests::recorded(db(), flight.id(), QStringLiteral("已入账"), QStringLiteral("1001"), kAt));
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), 0);
    EXPECT_FALSE(OutsideRequests::recorded(db(), flight.id(), QStringLiteral("已入账"), QStringLiteral("1001"), kAt));
    EXPECT_FALSE(OutsideRequests::notRecorded(db(), flight.id(), QStringLiteral("失败")));
}

} // namespace
