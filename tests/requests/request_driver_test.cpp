// The driver of a request's life: what a flight left without a reply, a
// reply that cannot be written and a recording that never ends leave on the
// row, whichever road drives it.
#include <QDateTime>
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
        // Every outcome but unknown frees the month.
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), c.to == State::Unknown ? id : 0);
        if (c.to == State::Unknown)
            OutsideRequests::reply(db(), id, From::Operator, Reply{Said::NotMade, QString()}, {}, QStringLiteral("1002"), kAt);
    }
}

// A made reply whose recording fails is not dropped: its numbers stay on the
// row, unknown, for the operator to record by them; the failure is said.
TEST_F(RequestDriverTest, AMadeReplyThatCannotBeWrittenKeepsItsNumbersOnTheRow)
{
    Flight flight(db(), request(), kAt);
    Apply failing;
    failing.keep = [](const Entry&) { throw AppError(ErrNo::InvalidUse, QStringLiteral("数据库忙")); };
    EXPECT_THROW(flight.replied(paid("J7"), failing, kAt.addSecs(3)), AppError);
    const Entry e = OutsideRequests::read(db(), flight.id());
    EXPECT_EQ(e.state, State::Unknown);
    EXPECT_EQ(e.made.order, "J7");
    EXPECT_EQ(e.outcome, "交易单号 J7；记录失败");
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), flight.id());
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
