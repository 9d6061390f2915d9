// The answer of a party applied once, the life after "done" and the one clock
// by which desks decide a wait is over.
#include <QDateTime>
#include <QSqlDatabase>
#include <gtest/gtest.h>

#include "common/Schema.h"
#include "common/Sql.h"
#include "ledger/LedgerMonths.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "requests/OutsideRequests.h"
#include "requests/ScanRequest.h"
#include "shell/Connection.h"
#include "support/BetweenStatements.h"
#include "support/DbFixture.h"
#include "support/JournalEnds.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/ServerClock.h"

namespace {

using OutsideRequests::Answer;
using OutsideRequests::BookEvent;
using OutsideRequests::Books;
using OutsideRequests::Ended;
using OutsideRequests::Ending;
using OutsideRequests::Entry;
using OutsideRequests::Event;
using OutsideRequests::Made;
using OutsideRequests::NotApplied;
using OutsideRequests::Party;
using OutsideRequests::Request;
using OutsideRequests::Settlement;
using OutsideRequests::State;

const QDateTime kAt(QDate(2024, 6, 15), QTime(10, 1, 2));

class RequestAnswersTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        may = Seed::add(db(), Seed::Month{.registration = 7, .month = "202405", .amount = "30.00"});
    }

    qint64 sent(int waitSeconds = 30, const QDateTime& at = kAt)
    {
        Request r = ScanRequest({may}, QStringLiteral("30.00"), QStringLiteral("郭静"));
        r.code = QStringLiteral("微信 134567890123");
        r.waitSeconds = waitSeconds;
        const OutsideRequests::Recorded rec = OutsideRequests::record(db(), r, at);
        EXPECT_FALSE(rec.refused.has_value()) << (rec.refused ? rec.refused->text.toStdString() : std::string());
        return rec.id;
    }
    static Made order(const QString& o)
    {
        Made m;
        m.order = o;
        m.merchantOrder = QStringLiteral("M") + o;
        m.paidAt = kAt;
        return m;
    }
    static Ending ending(Event e, const Made& made = {})
    {
        return Ending{e, QStringLiteral("交易单号 ") + made.order, made, QStringLiteral("1001"), kAt.addSecs(20)};
    }
    // The scan's answer as the cashier applies it: its payment kept, its
    // months stamped with its order.
    Answer paid(const QString& o)
    {
        Answer a{ending(Event::Answered, order(o)), {}, {}};
        a.keep = [this](const Entry& row) { kept << row.made.order; };
        a.apply = [this, o](const Entry& row) -> std::optional<NotApplied> {
            if (Ledger::Result r = Ledger::payByScan(db(), Ledger::Payer::registration(7).actingFor(row.id),
                                                     {may, std::nullopt}, o, QStringLiteral("M") + o))
                return NotApplied{r, r->text()};
            return std::nullopt;
        };
        return a;
    }
    QString orderOnMay() { return scalar("SELECT 交易订单号 FROM WYZJ WHERE ZJ_ID = ?", {may}).toString(); }

    qint64 may = 0;
    QStringList kept;
};

TEST_F(RequestAnswersTest, AMadeAnswerIsAppliedWithItsMoveAndKeptOnce)
{
    const qint64 id = sent();
    const OutsideRequests::Answered a = OutsideRequests::answer(db(), id, paid("J1"));
    EXPECT_EQ(a.end.ended, Ended::Moved);
    EXPECT_FALSE(a.notApplied.has_value());
    EXPECT_EQ(a.end.entry.state, State::Done);
    EXPECT_FALSE(a.end.entry.unapplied);
    EXPECT_EQ(orderOnMay(), "J1");
    EXPECT_EQ(kept, QStringList({"J1"}));
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), 0);

    // The same answer again changes nothing and keeps nothing twice.
    EXPECT_EQ(OutsideRequests::answer(db(), id, paid("J1")).end.ended, Ended::AlreadySo);
    EXPECT_EQ(kept, QStringList({"J1"}));
}

// What cannot be applied is taken back whole; the answer stands, unapplied,
// and the party's payment is still kept.
TEST_F(RequestAnswersTest, AnAnswerTheMonthsRefuseIsKeptDoneAndUnappliedWithWhy)
{
    const qint64 id = sent();
    Answer a = paid("J1");
    const auto apply = a.apply;
    a.apply = [&](const Entry& row) -> std::optional<NotApplied> {
        apply(row); // written, then refused: taken back
        return NotApplied{std::nullopt, QStringLiteral("所选月份的应收合计与支付金额不符")};
    };
    const OutsideRequests::Answered r = OutsideRequests::answer(db(), id, a);
    ASSERT_TRUE(r.notApplied.has_value());
    EXPECT_TRUE(r.end.entry.unapplied);
    EXPECT_EQ(r.end.entry.outcome, "交易单号 J1；未入账：所选月份的应收合计与支付金额不符");
    EXPECT_EQ(orderOnMay(), "") << "the stamp is taken back";
    EXPECT_EQ(kept, QStringList({"J1"}));
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), id) << "kept unapplied, it holds its months";
    ASSERT_TRUE(OutsideRequests::settle(db(), id, Settlement::Refunded, "交易单号 J1；已退款", "1001", kAt));
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), 0) << "settled, they are free";

    a.apply = [](const Entry&) -> std::optional<NotApplied> { throw AppError(ErrNo::InvalidUse, QStringLiteral("坏")); };
    const qint64 second = sent();
    const OutsideRequests::Answered thrown = OutsideRequests::answer(db(), second, {ending(Event::Answered, order("J2")), {}, a.apply});
    EXPECT_TRUE(thrown.end.entry.unapplied);
    EXPECT_EQ(thrown.notApplied->why, "坏");
}

// On the server another desk may record "not made" between this desk's read
// of the row and its write: the made answer is decided again against the row
// as it stands, kept done and unapplied, never taken back.
TEST_F(RequestAnswersTest, AMadeAnswerMeetingNotMadeBetweenReadAndWriteIsKeptUnapplied)
{
    const qint64 id = sent();
    OutsideRequests::endAlone(db(), id, ending(Event::NoAnswer));
    BetweenStatements otherDesk("UPDATE 外部请求日志", [&] {
        Sql::exec(db(), QStringLiteral("UPDATE 外部请求日志 SET 状态 = '被拒绝', 结果 = '核对：没有扣款' WHERE ID = ?"), {id});
        Sql::exec(db(), QStringLiteral("DELETE FROM 外部请求占用 WHERE 请求ID = ?"), {id});
    });
    const OutsideRequests::Answered r = OutsideRequests::answer(db(), id, paid("J1"));
    ASSERT_TRUE(otherDesk.acted());
    EXPECT_EQ(r.end.ended, Ended::Moved);
    const Entry e = OutsideRequests::read(db(), id);
    EXPECT_EQ(e.state, State::Done);
    EXPECT_TRUE(e.unapplied) << "made after \"not made\"";
    EXPECT_EQ(e.made.order, "J1");
    EXPECT_EQ(orderOnMay(), "") << "not applied over the operator's \"not made\"";
    EXPECT_EQ(kept, QStringList({"J1"})) << "the payment made has its record";
    EXPECT_EQ(OutsideRequests::unapplied(db(), "01").size(), 1);
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), id) << "it holds May again until it is settled";
}

// A second payment naming other numbers than the row's is kept on a row of
// its own. Another desk keeping the same payment apart between this desk's
// check of the numbers and its write: the answer is decided again against
// the rows as they stand, and told as on record (the operator's finding: as
// taken since he was shown it), never a database error. (Here the other
// desk runs inside this desk's transaction, so its row goes with this
// desk's refusal.)
TEST_F(RequestAnswersTest, ASecondPaymentKeptApartAtAnotherDeskMeanwhileIsOnRecordOnce)
{
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "the operator's finding" : "the party's answer");
        exec("DELETE FROM 外部请求占用");
        const QString first = shown ? QStringLiteral("F1") : QStringLiteral("P1");
        const QString second = shown ? QStringLiteral("F2") : QStringLiteral("P2");
        const qint64 id = sent();
        OutsideRequests::endAlone(db(), id, ending(Event::Answered, order(first)));
        const Entry seen = OutsideRequests::read(db(), id);
        BetweenStatements otherDesk("INSERT INTO 外部请求日志",
                                    [&] { OutsideRequests::answer(db(), id, {ending(Event::Answered, order(second)), {}, {}}); });
        Answer a = paid(second);
        if (shown)
            a.shown = seen;
        try {
            const OutsideRequests::Answered r = OutsideRequests::answer(db(), id, a);
            ASSERT_TRUE(shown) << "a party's answer on record elsewhere is refused";
            EXPECT_TRUE(r.taken.has_value());
        } catch (const AppError& e) {
            EXPECT_FALSE(shown) << e.description().toStdString();
            EXPECT_EQ(e.number(), ErrNo::InvalidUse) << e.description().toStdString();
        }
        ASSERT_TRUE(otherDesk.acted());
    }
}

// Every cell of both tables: a move in the table is taken, any other changes
// nothing.
TEST_F(RequestAnswersTest, EveryCellOfTheLifeTablesIsTakenOrRefused)
{
    const State states[] = {State::Sent, State::Done, State::Refused, State::Unknown};
    const Event events[] = {Event::Answered, Event::AnsweredNot, Event::NoAnswer, Event::FoundMade, Event::FoundNotMade};
    int n = 0;
    for (const State from : states)
        for (const Event event : events) {
            SCOPED_TRACE(testing::Message() << OutsideRequests::stateText(from).toStdString() << " × " << int(event));
            // Each case alone: a row kept unapplied by an earlier one would
            // take back the month this one gives back.
            exec("DELETE FROM 外部请求占用");
            exec("DELETE FROM 外部请求日志");
            const qint64 id = sent();
            const QString own = QString::number(++n);
            if (from != State::Sent) {
                const Event to = from == State::Done ? Event::Answered
                                 : from == State::Refused ? Event::AnsweredNot
                                                         : Event::NoAnswer;
                OutsideRequests::endAlone(db(), id, ending(to, to == Event::NoAnswer ? Made{} : order(own)));
            }
            const Entry before = OutsideRequests::read(db(), id);
            ASSERT_EQ(before.state, from);
            const OutsideRequests::EndResult r = OutsideRequests::endAlone(db(), id, ending(event, order(own)));
            const std::optional<OutsideRequests::Transition> t = OutsideRequests::next(from, event);
            const Entry after = OutsideRequests::read(db(), id);
            if (t) {
                EXPECT_EQ(r.ended, Ended::Moved);
                EXPECT_EQ(after.state, t->to);
                EXPECT_EQ(after.unapplied, t->unapplied);
                EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may) != 0, t->to == State::Unknown || t->unapplied)
                    << "unknown or kept unapplied, it holds its month";
            } else {
                EXPECT_EQ(r.ended, Ended::AlreadySo);
                EXPECT_EQ(after.state, before.state);
                EXPECT_EQ(after.outcome, before.outcome);
            }
        }

    const Books books[] = {Books::None, Books::Applied, Books::Recording, Books::Unapplied, Books::Settled};
    const BookEvent bookEvents[] = {BookEvent::Settle, BookEvent::StopRecording};
    for (const Books from : books)
        for (const BookEvent event : bookEvents) {
            SCOPED_TRACE(testing::Message() << int(from) << " × " << int(event));
            // Each case alone: a row kept unapplied by an earlier one would
            // take back the month this one gives back.
            exec("DELETE FROM 外部请求占用");
            exec("DELETE FROM 外部请求日志");
            const qint64 id = sent();
            const QString own = QStringLiteral("B") + QString::number(++n);
            if (from != Books::None) {
                Ending done = ending(Event::Answered, order(own));
                done.recording = from == Books::Recording;
                done.unapplied = from == Books::Unapplied || from == Books::Settled;
                OutsideRequests::endAlone(db(), id, done);
                if (from == Books::Settled) {
                    ASSERT_TRUE(OutsideRequests::settle(db(), id, Settlement::Refunded, "已退款", "1001", kAt));
                }
            }
            ASSERT_EQ(OutsideRequests::read(db(), id).books(), from);
            const bool moved = event == BookEvent::Settle
                                   ? OutsideRequests::settle(db(), id, Settlement::Voided, "已作废", "1001", kAt)
                                   : OutsideRequests::stopRecording(db(), id, "收款未记录");
            const std::optional<OutsideRequests::BookTransition> t = OutsideRequests::nextBooks(from, event);
            EXPECT_EQ(moved, t.has_value());
            EXPECT_EQ(OutsideRequests::read(db(), id).books(), t ? t->to : from);
            if (t) {
                EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may) != 0, t->to == Books::Unapplied)
                    << "unapplied, it holds its months until settled";
            }
        }
}

// On the server another desk may move a done row in its books between this
// desk's read of it and its write: the write finds it so by its guard and
// is refused, never overwriting what the other desk recorded.
TEST_F(RequestAnswersTest, AMoveInTheBooksMeetingAnotherDesksBetweenReadAndWriteIsRefused)
{
    struct Case {
        const char* name;
        Books from;
        BookEvent event;    // this desk's move
        const char* other;  // the other desk's, between this desk's read and write
    } cases[] = {
        {"applied here, refunded there", Books::Unapplied, BookEvent::Settle,
         "UPDATE 外部请求日志 SET 未入账 = 0, 了结 = '已退款', 结果 = '已退款' WHERE ID = ?"},
        {"recorded here, voided there", Books::Recording, BookEvent::Settle,
         "UPDATE 外部请求日志 SET 入账中 = 0, 了结 = '已作废', 结果 = '已作废' WHERE ID = ?"},
        {"recorded here, left unapplied there", Books::Recording, BookEvent::Settle,
         "UPDATE 外部请求日志 SET 入账中 = 0, 未入账 = 1, 结果 = '收款未记录' WHERE ID = ?"},
        {"not recorded here, recorded there", Books::Recording, BookEvent::StopRecording,
         "UPDATE 外部请求日志 SET 入账中 = 0, 了结 = '已入账', 结果 = '已入账' WHERE ID = ?"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 外部请求占用");
        const qint64 id = sent();
        Ending done = ending(Event::Answered, order(QStringLiteral("R") + QString::number(++n)));
        done.recording = c.from == Books::Recording;
        done.unapplied = c.from == Books::Unapplied;
        OutsideRequests::endAlone(db(), id, done);
        ASSERT_EQ(OutsideRequests::read(db(), id).books(), c.from);
        const QStringList before = rows("SELECT * FROM 外部请求日志 WHERE ID = ?", {id});
        BetweenStatements otherDesk("UPDATE 外部请求日志", [&] { exec(c.other, {id}); });
        const bool moved = c.event == BookEvent::Settle
                               ? OutsideRequests::settle(db(), id, Settlement::Applied, "已入账", "1001", kAt)
                               : OutsideRequests::stopRecording(db(), id, "收款未记录");
        ASSERT_TRUE(otherDesk.acted());
        EXPECT_FALSE(moved);
        // Refused, this desk's transaction took back the other desk's write
        // too (one database file here): the row is as it was read.
        EXPECT_EQ(rows("SELECT * FROM 外部请求日志 WHERE ID = ?", {id}), before);
    }
}

// Two desks' clocks stand apart; the wait is decided by the database's.
TEST_F(RequestAnswersTest, AWaitEndsByTheDatabasesClockNeverADesks)
{
    // Sent by a desk whose clock is behind, read by one whose clock is ahead:
    // neither decides it.
    const qint64 id = sent(20, QDateTime::currentDateTime().addSecs(-300));
    const auto listed = [&] {
        for (const Entry& e : OutsideRequests::pending(db(), "01"))
            if (e.id == id)
                return true;
        return false;
    };
    EXPECT_FALSE(listed()) << "its wait is not over at the database";
    {
        const ServerClockAhead later(21);
        EXPECT_TRUE(listed());
    }
    // An earlier version's row, sent with no due time: its program is gone.
    exec("UPDATE 外部请求日志 SET 到期时间 = NULL, 主机 = NULL, 进程号 = NULL, 进程标识 = NULL WHERE ID = ?", {id});
    EXPECT_TRUE(listed());
}

// A desk's clock an hour behind or ahead of the database's: the due times
// it writes (the end of a request's wait, the end of the time its recording
// takes) are by the database's clock, so that every desk reads them alike.
TEST_F(RequestAnswersTest, DueTimesAreWrittenByTheDatabasesClockWhateverTheDesksSays)
{
    struct DeskClock {
        explicit DeskClock(const QDateTime& at) { Clock::set(at); }
        ~DeskClock() { Clock::reset(); }
    };
    const auto serverNow = [&] { return OutsideRequests::serverNow(db()); };
    for (const qint64 apart : {-3600, 3600}) {
        SCOPED_TRACE(apart);
        exec("DELETE FROM 外部请求占用");
        const DeskClock desk(serverNow().addSecs(apart));

        const QDateTime beforeSent = serverNow();
        const qint64 id = sent(30, Clock::now());
        const QDateTime afterSent = serverNow();
        const QDateTime due = OutsideRequests::read(db(), id).dueAt;
        EXPECT_GE(due, beforeSent.addSecs(30));
        EXPECT_LE(due, afterSent.addSecs(30));

        Ending recording = ending(Event::Answered, order(QStringLiteral("C") + QString::number(apart)));
        recording.recording = true;
        recording.at = Clock::now();
        const QDateTime beforeAnswer = serverNow();
        OutsideRequests::endAlone(db(), id, recording);
        const QDateTime afterAnswer = serverNow();
        const QDateTime recordedBy = OutsideRequests::read(db(), id).dueAt;
        EXPECT_GE(recordedBy, beforeAnswer.addSecs(300));
        EXPECT_LE(recordedBy, afterAnswer.addSecs(300));
    }
}

} // namespace

namespace {

// A database an earlier version left: requests sent and never answered (its
// desk killed during the wait), payments and a tax print recorded before the
// journal kept their numbers in columns.
class EarlierJournalTest : public DbTest {
protected:
    QString oldPath() const { return dir.path() + "/earlier.db"; }
    void createAtStep(int step, const QStringList& rows)
    {
        {
            QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "earlier-database");
            old.setDatabaseName(oldPath());
            ASSERT_TRUE(old.open());
            Schema::upgradeTo(old, step);
            for (const QString& sql : rows)
                Sql::exec(old, sql);
            old.close();
        }
        QSqlDatabase::removeDatabase("earlier-database");
    }
};

} // namespace

TEST_F(EarlierJournalTest, RowsLeftSentAreOpenAtOnceAndNumbersRecordedBeforeCountAsOnRecord)
{
    createAtStep(92, {
        "INSERT INTO WYZJ (ZJ_ID, DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE) VALUES (1, 7, '202405', '0501', 30)",
        "INSERT INTO WYZJ (ZJ_ID, DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, 交易订单号) VALUES (2, 7, '202404', '0501', 30, 'J0 ')",
        "INSERT INTO 外部请求日志 (ID, 对方, 管理处代号, DJ_ID, 月份, 金额, 代码, 发送时间, 状态)"
        " VALUES (1, '扫码支付', '01', 7, '1', 30, '微信 13', '2024-06-15 10:00:00', '已发送')",
        "INSERT INTO 外部请求日志 (ID, 对方, 管理处代号, 金额, 代码, 发送时间, 状态, 结果)"
        " VALUES (2, '税控发票', '01', 30, 'SK2024A 00012345', '2024-06-15 10:05:00', '已完成', 'SK2024A,00012345,77')",
        "INSERT INTO 微信交易记录 (交易单号, 管理处代号, 实收金额, 日期, DJ_ID, 商户订单号)"
        " VALUES ('J1', '01', 30, '2024-05-15 09:00:00', 7, 'M1')",
    });
    ASSERT_TRUE(OpenDatabase("", "", oldPath(), ""));
    ASSERT_EQ(Schema::version(db()), Schema::latest());

    // The row left sent holds its month and is listed at once.
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), 1), 1);
    QList<qint64> listed;
    for (const Entry& e : OutsideRequests::pending(db(), "01"))
        listed << e.id;
    EXPECT_EQ(listed, QList<qint64>({1}));

    // The payments recorded before are on record: typed again for the
    // request left sent, they are refused.
    for (const QString& o : {QStringLiteral("J1"), QStringLiteral("J0")}) {
        Made m;
        m.order = o;
        try {
            OutsideRequests::endAlone(db(), 1, Ending{Event::FoundMade, "x", m, "1001", kAt});
            ADD_FAILURE() << o.toStdString() << " recorded twice";
        } catch (const AppError& e) {
            EXPECT_EQ(e.description(), QStringLiteral("交易单号 %1 已登记在另一笔请求上，本次未记录，请核对").arg(o));
        }
    }
    EXPECT_EQ(OutsideRequests::read(db(), 1).state, State::Sent);
    EXPECT_TRUE(OutsideRequests::unapplied(db(), "01").isEmpty()) << "payments of before were applied";

    // The tax print's ticket is in its columns.
    const Entry print = OutsideRequests::read(db(), 2);
    EXPECT_EQ(print.made.book, "SK2024A");
    EXPECT_EQ(print.made.number, "00012345");
}
