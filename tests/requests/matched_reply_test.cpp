// A reply the window matches before it is recorded (a printed number
// located, a red letter confirmed) is a handle of the host: its row in
// flight at this desk while the window is there, open at no other desk,
// confirmed or left by the window, and left unknown when the window goes.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "common/Dialect.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestHost.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/ServerClock.h"

namespace {

using OutsideRequests::Asked;
using OutsideRequests::Entry;
using OutsideRequests::Host;
using OutsideRequests::Matched;
using OutsideRequests::Said;

// A print whose number its window locates before it is recorded: answered
// at once with the number, held on the month 101 (recorded as a VAT file's,
// whose window matches it so).
class PrintToLocate : public OutsideRequests::Adaptor {
public:
    OutsideRequests::Party party() const override { return OutsideRequests::Party::VatFile; }
    OutsideRequests::Request request() const override
    {
        OutsideRequests::Request r;
        r.party = party();
        r.office = QStringLiteral("01");
        r.registrationId = 7;
        r.months = {101};
        r.amount = Decimal::parse("350.00").value();
        r.payer = QStringLiteral("陈明");
        r.code = QStringLiteral("P-1");
        r.operatorCode = QStringLiteral("1001");
        return r;
    }
    bool same(const Entry&) const override { return false; }
    int waitMs() const override { return 1000; }
    QString waitText() const override { return QStringLiteral("正在等待打印"); }
    OutsideRequests::Sending send(const OutsideRequests::Back& back) override
    {
        if (beforeAnswer)
            beforeAnswer();
        back({true, "00012345", {}});
        return {true, {}, true};
    }
    OutsideRequests::Reply read(const OutsideRequests::Delivery& d) override
    {
        OutsideRequests::Reply r{Said::Made, QStringLiteral("已打印")};
        r.made.number = QString::fromLatin1(d.bytes);
        return r;
    }
    OutsideRequests::Apply apply() override { return {}; }
    bool matchedFirst(const OutsideRequests::Reply& r) const override { return r.said == Said::Made; }
    QString unmatched(const Entry&, const OutsideRequests::Reply& r) override
    {
        return QStringLiteral("已打印") + r.made.number + QStringLiteral("，未定位");
    }
    int matchSeconds() const override { return seconds; }
    int seconds = 120;
    std::function<void()> beforeAnswer; // what happens before the program answers
};

// This desk and a second one on the same database file.
class MatchedReplyTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Seed::add(db(), Seed::Registration{.id = 7});
        Seed::add(db(), Seed::Month{.registration = 7, .month = "202405", .amount = 350, .more = {{"ZJ_ID", 101}}});
        QSqlDatabase other = QSqlDatabase::cloneDatabase(db(), kOtherDesk);
        ASSERT_TRUE(other.open());
        Dialect::registerFunctions(other); // as every desk's connection
        window = std::make_unique<QWidget>();
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        QSqlDatabase::removeDatabase(kOtherDesk);
        DbTest::TearDown();
    }
    // The print run by this desk's window, its number handed over to locate.
    Asked located()
    {
        const Asked asked = Host::run(db(), window.get(), adaptor);
        EXPECT_TRUE(asked.toMatch);
        EXPECT_TRUE(asked.matched.open());
        EXPECT_EQ(asked.matched.reply().made.number, "00012345");
        return asked;
    }
    // What the second desk lists as open: the request's ID, or none.
    QList<qint64> openAtTheOtherDesk()
    {
        QList<qint64> ids;
        for (const Entry& e : OutsideRequests::pending(QSqlDatabase::database(kOtherDesk), "01"))
            ids << e.id;
        return ids;
    }
    QString row(qint64 id) { return rows("SELECT 状态, 结果 FROM 外部请求日志 WHERE ID = ?", {id}).value(0); }
    qint64 holder() { return OutsideRequests::holderOfMonth(db(), 101); }

    static inline const QString kOtherDesk = QStringLiteral("matched-other-desk");
    std::shared_ptr<PrintToLocate> adaptor = std::make_shared<PrintToLocate>();
    std::unique_ptr<QWidget> window;
};

// Runs the event loop until done() holds; fails after a minute.
bool eventually(const std::function<bool()>& done)
{
    QDeadlineTimer limit(60000);
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

} // namespace

// While the window locates the print the row is in flight at this desk,
// however long past the run's wait: another desk never finds it left (and
// never frees its months for a second print). Its wait is renewed while
// the window is there; the window destroyed without its close leaves it
// unknown at once, with what the adaptor says, listed at the other desk
// and still holding its month.
TEST_F(MatchedReplyTest, ARowBeingMatchedIsOpenAtNoOtherDeskUntilItsWindowGoes)
{
    adaptor->seconds = 3;
    const Asked asked = located();
    EXPECT_EQ(row(asked.id), "已发送|<null>");
    EXPECT_TRUE(openAtTheOtherDesk().isEmpty());
    {
        // Ten minutes on by the database's clock: the run's wait and the
        // handle's are long over, till the handle renews its own.
        const ServerClockAhead later(600);
        EXPECT_TRUE(eventually([&] { return openAtTheOtherDesk().isEmpty(); })) << "renewed while the window is there";
    }
    window.reset();
    EXPECT_EQ(row(asked.id), "未知|已打印00012345，未定位");
    EXPECT_EQ(openAtTheOtherDesk(), QList<qint64>{asked.id});
    EXPECT_EQ(holder(), asked.id);
}

// A window closed and deleted while its run waits is touched no more: the
// print to locate goes to the run's caller on a handle of its own, and once
// that is let go the row is unknown with what the adaptor says, listed at
// the other desk and still holding its month.
TEST_F(MatchedReplyTest, AWindowDeletedDuringItsWaitIsNotTouchedAfterIt)
{
    adaptor->beforeAnswer = [this] { window.reset(); };
    Asked asked = Host::run(db(), window.get(), adaptor);
    EXPECT_EQ(asked.end, Asked::End::Answered);
    EXPECT_TRUE(asked.toMatch);
    EXPECT_EQ(row(asked.id), "已发送|<null>");
    asked.matched = {};
    EXPECT_EQ(row(asked.id), "未知|已打印00012345，未定位");
    EXPECT_EQ(openAtTheOtherDesk(), QList<qint64>{asked.id});
    EXPECT_EQ(holder(), asked.id);
}

// The window's own word: the print located and confirmed is recorded as it
// says, and nothing is left as the window goes; left by the window, or its
// window closed (hidden by its code), it is unknown. The handle lives with
// its window: the copies it was given let go, it stays in flight till the
// window goes.
TEST_F(MatchedReplyTest, ConfirmedOrLeftByTheWindowOrItsGoing)
{
    struct Case {
        const char* name;
        std::function<void(Matched&, QWidget&)> act;
        QString after;       // 状态|结果 after the act
        QString windowGone;  // and once the window is gone
    };
    const QString left = "未知|已打印00012345，未定位";
    const QList<Case> cases{
        {"confirmed, then the window goes",
         [](Matched& m, QWidget& w) {
             OutsideRequests::Reply printed{Said::Made, QStringLiteral("票号 00012345")};
             printed.made.number = QStringLiteral("00012345");
             EXPECT_EQ(m.confirm(printed).end.ended, OutsideRequests::Ended::Moved);
             w.close();
         },
         "已完成|票号 00012345", "已完成|票号 00012345"},
        {"confirmed in the book the operator located it in",
         [](Matched& m, QWidget& w) {
             OutsideRequests::Reply printed{Said::Made, QStringLiteral("票号 B02 00012345")};
             printed.made.book = QStringLiteral("B02");
             printed.made.number = QStringLiteral("00012345");
             EXPECT_EQ(m.confirm(printed).end.ended, OutsideRequests::Ended::Moved);
             w.close();
         },
         "已完成|票号 B02 00012345", "已完成|票号 B02 00012345"},
        {"left by the window",
         [](Matched& m, QWidget&) {
             m.leaveUnknown(QStringLiteral("取消定位"));
             EXPECT_FALSE(m.open());
             EXPECT_THROW(m.confirm({Said::Made, QStringLiteral("票号 00012345")}), AppError);
         },
         "未知|取消定位", "未知|取消定位"},
        {"the window closed", [](Matched&, QWidget& w) { w.close(); }, left, left},
        {"its copies let go", [](Matched& m, QWidget&) { m = {}; }, "已发送|<null>", left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        window = std::make_unique<QWidget>();
        window->show();
        Asked asked = located();
        const qint64 id = asked.id;
        c.act(asked.matched, *window);
        EXPECT_EQ(row(id), c.after);
        asked = {};
        window.reset();
        EXPECT_EQ(row(id), c.windowGone);
        // Matched or not, the number the party printed stays on the row,
        // and on no other.
        EXPECT_EQ(OutsideRequests::read(db(), id).made.number, "00012345");
        EXPECT_EQ(rows("SELECT ID FROM 外部请求日志 WHERE ID <> ?", {id}), QStringList{});
    }
}

// An earlier request the operator found made is matched through a handle
// as well; one another desk took or settled since it was read gives none.
TEST_F(MatchedReplyTest, AnEarlierRequestIsMatchedOnlyAsItWasRead)
{
    const qint64 id = OutsideRequests::record(db(), adaptor->request(), QDateTime::currentDateTime()).id;
    ASSERT_NE(id, 0);
    exec("UPDATE 外部请求日志 SET 状态 = '未知', 结果 = '未得到答复' WHERE ID = ?", {id});
    const Entry seen = OutsideRequests::read(db(), id);
    {
        // Matched with no window: its last copy let go leaves it.
        Matched found = Host::match(db(), nullptr, adaptor, seen, OutsideRequests::From::Operator);
        ASSERT_TRUE(found);
        EXPECT_EQ(row(id), "已发送|未得到答复");
        EXPECT_TRUE(openAtTheOtherDesk().isEmpty());
        EXPECT_FALSE(Host::match(db(), window.get(), adaptor, seen, OutsideRequests::From::Operator))
            << "in flight at this desk now: not as it was read";
    }
    EXPECT_EQ(row(id), "未知|已打印，未定位") << "let go, left unknown again";
    exec("UPDATE 外部请求日志 SET 状态 = '被拒绝' WHERE ID = ?", {id});
    EXPECT_FALSE(Host::match(db(), window.get(), adaptor, seen, OutsideRequests::From::Operator))
        << "settled at another desk meanwhile";
}

// A print left unmatched never takes numbers away: over a row that holds
// other numbers already (kept when their write failed), the row keeps its
// own and the new ones go on a row of their own, done and unapplied;
// numbers on record for another request stay there alone. Either way the
// row is left unknown.
TEST_F(MatchedReplyTest, ALeftPrintNeverTakesNumbersAway)
{
    struct Case {
        const char* name;
        QString onRow;     // 票据号 on the row before it is matched
        QString elsewhere; // 票据号 of another request's row
        QString rowAfter;  // 票据号 the row keeps
        QStringList apart; // 票据号 of the rows other than this one after
    };
    const QList<Case> cases{
        {"other numbers on the row", "00099999", {}, "00099999", {"00012345"}},
        {"on record for another request", {}, "00012345", {}, {"00012345"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        const qint64 id = OutsideRequests::record(db(), adaptor->request(), QDateTime::currentDateTime()).id;
        ASSERT_NE(id, 0);
        if (!c.onRow.isEmpty())
            exec("UPDATE 外部请求日志 SET 票据簿 = 'B01', 票据号 = ? WHERE ID = ?", {c.onRow, id});
        exec("UPDATE 外部请求日志 SET 状态 = '未知', 结果 = '未得到答复' WHERE ID = ?", {id});
        if (!c.elsewhere.isEmpty())
            exec("INSERT INTO 外部请求日志 (对方, 管理处代号, 发送时间, 金额, 状态, 票据簿, 票据号)"
                 " VALUES ('增值税发票', '01', '2024-06-15 10:00:00', '1.00', '已完成', 'B01', ?)",
                 {c.elsewhere});
        OutsideRequests::Reply printed{Said::Made, QStringLiteral("已打印")};
        printed.made.book = QStringLiteral("B01");
        printed.made.number = QStringLiteral("00012345");
        {
            const Matched m = Host::match(db(), window.get(), adaptor, OutsideRequests::read(db(), id),
                                          OutsideRequests::From::Party, printed);
            ASSERT_TRUE(m);
            window.reset();
        }
        const Entry left = OutsideRequests::read(db(), id);
        EXPECT_EQ(left.state, OutsideRequests::State::Unknown);
        EXPECT_EQ(left.made.number, c.rowAfter);
        EXPECT_EQ(rows("SELECT 票据号 FROM 外部请求日志 WHERE ID <> ?", {id}), c.apart);
        EXPECT_EQ(holder(), id);
        window = std::make_unique<QWidget>();
        window->show();
    }
}
