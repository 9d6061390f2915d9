// Each write of a request's row that another desk could meet carries, in
// its own statement, the row as this desk read it: the operator's finding
// (the row as he was shown it: its state, the program carrying it, its
// wait's end), a desk taking a row in flight, and a desk renewing its wait.
// Another desk acting between the read and the write, as the server lets
// it, has this desk's write refused: nothing of it is written.
#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

#include "common/Sql.h"
#include "requests/OutsideRequests.h"
#include "requests/ScanRequest.h"
#include "support/BetweenStatements.h"
#include "support/DbFixture.h"
#include "support/JournalEnds.h"
#include "support/QtPrint.h"
#include "support/Seed.h"

namespace {

using OutsideRequests::Answer;
using OutsideRequests::Answered;
using OutsideRequests::Ending;
using OutsideRequests::Entry;
using OutsideRequests::Event;
using OutsideRequests::Made;
using OutsideRequests::State;

const QDateTime kAt(QDate(2024, 6, 15), QTime(10, 1, 2));

class RowGuardsTest : public DbTest {
public:
    using DbTest::db;
    void SetUp() override
    {
        DbTest::SetUp();
        may = Seed::add(db(), Seed::Month{.registration = 7, .month = "202405", .amount = "30.00"});
    }
    // A scan of May, sent by this program and holding May.
    qint64 sent()
    {
        const OutsideRequests::Recorded rec = OutsideRequests::record(db(), ScanRequest({may}, "30.00"), kAt);
        EXPECT_FALSE(rec.refused.has_value());
        return rec.id;
    }
    // The same, left unknown by this program.
    qint64 leftUnknown()
    {
        const qint64 id = sent();
        OutsideRequests::endAlone(db(), id, {Event::NoAnswer, QStringLiteral("未得到答复"), {}, QStringLiteral("1001"), kAt});
        return id;
    }
    // The row's wait over by the database's clock, its program still this one.
    void waitOver(qint64 id) { setDue(id, OutsideRequests::serverNow(db()).addSecs(-60)); }
    void setDue(qint64 id, const QDateTime& due)
    {
        Sql::updateRow(db(), QStringLiteral("外部请求日志"), {{QStringLiteral("到期时间"), due}}, QStringLiteral("ID = ?"), {id});
    }
    // Another program (on another machine, or a later one of this number)
    // carrying the row now, due then, in flight (sent) or left unknown.
    void carriedBy(qint64 id, const OutsideRequests::Run& run, const QDateTime& due, State state)
    {
        Sql::updateRow(db(), QStringLiteral("外部请求日志"),
                       {{QStringLiteral("状态"), OutsideRequests::stateText(state)},
                        {QStringLiteral("主机"), run.host},
                        {QStringLiteral("进程号"), run.pid},
                        {QStringLiteral("进程标识"), run.token},
                        {QStringLiteral("到期时间"), due}},
                       QStringLiteral("ID = ?"), {id});
    }
    static OutsideRequests::Run otherMachine() { return {QStringLiteral("OTHER-PC"), 4242, QStringLiteral("4242-1")}; }
    static OutsideRequests::Run laterHere()
    {
        OutsideRequests::Run later = OutsideRequests::thisRun();
        later.token += QStringLiteral("-later");
        return later;
    }
    // The operator's finding on the row as he was shown it.
    static Answer finding(bool made, const Entry& shown)
    {
        Made m;
        if (made)
            m.order = QStringLiteral("J1");
        Answer a{Ending{made ? Event::FoundMade : Event::FoundNotMade, QStringLiteral("核对"), m, QStringLiteral("1009"), kAt},
                 {}, {}};
        a.shown = shown;
        return a;
    }
    // The row's state, program and wait's end.
    static QString stateOf(const Entry& e)
    {
        return OutsideRequests::stateText(e.state) + QLatin1Char('|') + e.run.host + QLatin1Char('|') + e.run.token +
               QLatin1Char('|') + e.dueAt.toString(Qt::ISODate);
    }

    qint64 may = 0;
};

// Between the finding's read of the row and its write, another desk takes
// the row without leaving another state on it: the finding is not written,
// the operator is told, and May stays held.
TEST_F(RowGuardsTest, AFindingIsWrittenOnlyOnTheRowAsShownWhateverChangedBetweenItsReadAndItsWrite)
{
    struct Case {
        const char* meanwhile;
        bool leftUnknown; // shown unknown, left by this program; else sent, its wait over
        std::function<void(RowGuardsTest&, qint64)> act;
    };
    const Case cases[] = {
        {"its sender renewed its wait (its wait's end alone changed)", false,
         [](RowGuardsTest& t, qint64 id) { EXPECT_TRUE(OutsideRequests::renewWait(t.db(), id, 60)); }},
        {"another program took it and left it unknown (its program alone changed)", true,
         [](RowGuardsTest& t, qint64 id) {
             t.carriedBy(id, otherMachine(), OutsideRequests::serverNow(t.db()).addSecs(-60), State::Unknown);
         }},
        {"a later program of this number took it and left it unknown", true,
         [](RowGuardsTest& t, qint64 id) {
             t.carriedBy(id, laterHere(), OutsideRequests::serverNow(t.db()).addSecs(-60), State::Unknown);
         }},
    };
    for (const Case& c : cases) {
        for (const bool made : {false, true}) {
            SCOPED_TRACE(std::string(c.meanwhile) + (made ? ", found made" : ", found not made"));
            exec("DELETE FROM 外部请求占用");
            exec("DELETE FROM 外部请求日志");
            const qint64 id = c.leftUnknown ? leftUnknown() : sent();
            if (!c.leftUnknown)
                waitOver(id);
            const Entry shown = OutsideRequests::read(db(), id);
            ASSERT_TRUE(shown.open(OutsideRequests::serverNow(db())));
            BetweenStatements otherDesk(QStringLiteral("UPDATE 外部请求日志"), [&] { c.act(*this, id); });
            const Answered answered = OutsideRequests::answer(db(), id, finding(made, shown));
            ASSERT_TRUE(otherDesk.acted());
            EXPECT_TRUE(answered.taken.has_value()) << "the operator told nothing";
            // Refused, this desk's transaction is taken back, and the other
            // desk's write with it (it ran inside it): the row is as shown.
            const Entry row = OutsideRequests::read(db(), id);
            EXPECT_EQ(stateOf(row), stateOf(shown)) << "written over the other desk's";
            EXPECT_TRUE(row.made.isEmpty());
            EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), id);
        }
    }
}

// A row in flight at another desk (its program there, its wait running)
// takes no finding, whatever row the caller read: made or not, nothing is
// written and the operator is told where it is handled.
TEST_F(RowGuardsTest, AFindingIsNotWrittenOnARowInFlightAtAnotherDesk)
{
    for (const bool made : {false, true}) {
        SCOPED_TRACE(made ? "found made" : "found not made");
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        const qint64 id = sent();
        carriedBy(id, otherMachine(), OutsideRequests::serverNow(db()).addSecs(600), State::Sent);
        const Entry inFlight = OutsideRequests::read(db(), id);
        ASSERT_FALSE(inFlight.open(OutsideRequests::serverNow(db())));
        const Answered answered = OutsideRequests::answer(db(), id, finding(made, inFlight));
        ASSERT_TRUE(answered.taken.has_value());
        EXPECT_EQ(*answered.taken, QStringLiteral("该请求正在收费点 OTHER-PC处理，本次未记录，请在其结束后再核对"));
        EXPECT_EQ(stateOf(OutsideRequests::read(db(), id)), stateOf(inFlight));
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), id);
    }
}

// A desk takes a row in flight (to match a reply or a finding) only as it
// read it: another desk taking or answering it between the read and the
// write leaves it that desk's.
TEST_F(RowGuardsTest, ARowIsTakenInFlightOnlyAsItWasRead)
{
    struct Case {
        const char* meanwhile;
        std::function<void(RowGuardsTest&, qint64)> act;
    };
    const Case cases[] = {
        {"another program took it in flight",
         [](RowGuardsTest& t, qint64 id) {
             t.carriedBy(id, otherMachine(), OutsideRequests::serverNow(t.db()).addSecs(120), State::Sent);
         }},
        {"another desk found it not made",
         [](RowGuardsTest& t, qint64 id) {
             OutsideRequests::endAlone(t.db(), id, {Event::FoundNotMade, QStringLiteral("核对：没有扣款"), {},
                                                       QStringLiteral("1002"), kAt});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        const qint64 id = leftUnknown();
        const Entry seen = OutsideRequests::read(db(), id);
        BetweenStatements otherDesk(QStringLiteral("UPDATE 外部请求日志"), [&] { c.act(*this, id); });
        EXPECT_FALSE(OutsideRequests::takeInFlight(db(), seen, 120));
        ASSERT_TRUE(otherDesk.acted());
        // Taken back with this desk's refused transaction, as the other
        // desk's write that ran inside it: nothing of this desk's written.
        EXPECT_EQ(stateOf(OutsideRequests::read(db(), id)), stateOf(seen)) << "taken from the other desk";
    }
}

// A desk renews the wait of its own row in flight only: taken by another
// program once its wait was over (another machine's, or a later program of
// this number) before the renewal or between its read and its write, the
// row keeps the wait that program gave it.
TEST_F(RowGuardsTest, AWaitIsRenewedOnlyOnThisProgramsOwnRow)
{
    struct Case {
        const char* taker;
        OutsideRequests::Run run;
        bool betweenReadAndWrite;
    };
    const Case cases[] = {
        {"another machine's program, before", otherMachine(), false},
        {"another machine's program, between the read and the write", otherMachine(), true},
        {"a later program of this number, between the read and the write", laterHere(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taker);
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        const qint64 id = sent();
        const QDateTime theirs = OutsideRequests::serverNow(db()).addSecs(45);
        const auto take = [&] { carriedBy(id, c.run, theirs, State::Sent); };
        if (!c.betweenReadAndWrite)
            take();
        BetweenStatements otherDesk(c.betweenReadAndWrite ? QStringLiteral("UPDATE 外部请求日志") : QString(), take);
        EXPECT_FALSE(OutsideRequests::renewWait(db(), id, 600));
        EXPECT_EQ(otherDesk.acted(), c.betweenReadAndWrite);
        // (Between, the other desk's write ran inside this desk's refused
        // transaction, and was taken back with it.)
        EXPECT_LT(OutsideRequests::read(db(), id).dueAt, OutsideRequests::serverNow(db()).addSecs(300))
            << "renewed another program's wait";
    }
}

} // namespace
