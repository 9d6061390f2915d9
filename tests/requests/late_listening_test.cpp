// A request left unknown whose sender still hears its answer (the carrier
// keeps its Back) is the sender's: open at no other desk until its late
// listening is over, judged by the database's clock whatever a desk's own
// says; then open at every desk at once.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "common/Sql.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestHost.h"
#include "shell/Connection.h"
#include "support/ChildDesk.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/ServerClock.h"

namespace {

using OutsideRequests::Asked;
using OutsideRequests::Entry;
using OutsideRequests::Host;
using OutsideRequests::Said;

// A scan of month 101 whose service never answers in the wait; its carrier
// keeps the Back (a late answer may still come) until it lets go.
class Listened : public OutsideRequests::Adaptor {
public:
    OutsideRequests::Party party() const override { return OutsideRequests::Party::QrPayment; }
    OutsideRequests::Request request() const override
    {
        OutsideRequests::Request r;
        r.party = party();
        r.office = QStringLiteral("01");
        r.registrationId = 7;
        r.months = {101};
        r.amount = Decimal::parse("350.00").value();
        r.payer = QStringLiteral("陈明");
        r.code = QStringLiteral("134567890123");
        r.operatorCode = QStringLiteral("1001");
        return r;
    }
    bool same(const Entry&) const override { return false; }
    int waitMs() const override { return 30; }
    QString waitText() const override { return QStringLiteral("正在等待扫码支付结果"); }
    OutsideRequests::Sending send(const OutsideRequests::Back& b) override
    {
        back = b;
        return {};
    }
    OutsideRequests::Reply read(const OutsideRequests::Delivery& d) override
    {
        OutsideRequests::Reply r{Said::Made, QStringLiteral("已支付")};
        r.made.order = QString::fromLatin1(d.bytes);
        return r;
    }
    OutsideRequests::Apply apply() override
    {
        OutsideRequests::Apply a;
        if (keepFails)
            a.keep = [](const Entry&) { throw AppError(ErrNo::InvalidUse, QStringLiteral("磁盘已满")); };
        return a;
    }
    int matchSeconds() const override { return seconds; }

    std::optional<OutsideRequests::Back> back;
    int seconds = 120;
    bool keepFails = false; // what a made answer keeps cannot be written
};

class LateListeningTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Seed::add(db(), Seed::Registration{.id = 7});
        Seed::add(db(), Seed::Month{.registration = 7, .month = "202405", .amount = 350, .more = {{"ZJ_ID", 101}}});
        window = std::make_unique<QWidget>();
        window->show();
    }
    void TearDown() override
    {
        adaptor->back.reset(); // the carrier lets go: its request is heard no more
        window.reset();
        DbTest::TearDown();
    }
    // The scan run by this desk's window, left unknown by its wait.
    qint64 leftUnknown()
    {
        const Asked asked = Host::run(db(), window.get(), adaptor);
        EXPECT_EQ(asked.end, Asked::End::Unknown);
        EXPECT_TRUE(adaptor->back.has_value());
        return asked.id;
    }
    // The carrier lets go: no answer can come any more.
    void hearsNoMore() { adaptor->back.reset(); }
    // What another program on this database lists as open, its own clock
    // `days` apart from this desk's.
    QList<qint64> openAtAnotherDesk(int days = 0)
    {
        QProcess desk;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TOLVANE_CHILD_DB", dbPath());
        env.insert("TOLVANE_CHILD_CLOCK_DAYS", QString::number(days));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        desk.setProcessEnvironment(env);
        desk.setProcessChannelMode(QProcess::SeparateChannels);
        desk.start(QCoreApplication::applicationFilePath(),
                   {"--gtest_also_run_disabled_tests", "--gtest_filter=LateListeningChild.DISABLED_ListsWhatIsOpen"});
        EXPECT_TRUE(desk.waitForFinished(120000));
        QList<qint64> ids;
        bool said = false;
        for (const QByteArray& line : desk.readAllStandardOutput().split('\n'))
            if (line.startsWith("OPEN=")) {
                said = true;
                for (const QByteArray& id : line.mid(5).split(','))
                    if (!id.isEmpty())
                        ids << id.toLongLong();
            }
        EXPECT_TRUE(said) << "the other desk listed nothing";
        return ids;
    }
    QDateTime dueAt(qint64 id) { return OutsideRequests::read(db(), id).dueAt; }

    std::shared_ptr<Listened> adaptor = std::make_shared<Listened>();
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

// Run as a child process by the tests below: another desk on the database
// TOLVANE_CHILD_DB, its clock TOLVANE_CHILD_CLOCK_DAYS apart, says which
// requests of office 01 it finds open.
TEST(LateListeningChild, DISABLED_ListsWhatIsOpen)
{
    const QString path = ChildDesk::database();
    if (path.isEmpty())
        GTEST_SKIP();
    QTemporaryDir dir;
    ASSERT_TRUE(ChildDesk::open(dir, path));
    Clock::set(QDateTime::currentDateTime().addDays(qEnvironmentVariableIntValue("TOLVANE_CHILD_CLOCK_DAYS")));
    QStringList ids;
    for (const Entry& e : OutsideRequests::pending(DbConnection(), QStringLiteral("01")))
        ids << QString::number(e.id);
    std::printf("OPEN=%s\n", qPrintable(ids.join(QLatin1Char(','))));
    std::fflush(stdout);
    Clock::reset();
}

// Left unknown while its carrier may still hand over the answer, the scan
// is this desk's: its own operator finds it here, another desk does not —
// not even one whose clock runs a day ahead. Once nothing can come any
// more, every desk finds it at once.
TEST_F(LateListeningTest, ALeftRequestIsOpenElsewhereOnlyOnceItsSenderHearsNoMore)
{
    const qint64 id = leftUnknown();
    EXPECT_EQ(OutsideRequests::read(db(), id).state, OutsideRequests::State::Unknown);
    QList<qint64> here;
    for (const Entry& e : OutsideRequests::pending(db(), "01"))
        here << e.id;
    EXPECT_EQ(here, QList<qint64>{id}) << "its own desk settles it";
    EXPECT_TRUE(openAtAnotherDesk().isEmpty()) << "open elsewhere while its sender still hears the answer";
    EXPECT_TRUE(openAtAnotherDesk(1).isEmpty()) << "a desk's own clock judged it";

    hearsNoMore();
    EXPECT_EQ(openAtAnotherDesk(), QList<qint64>{id});
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), 101), id) << "still holding its month";
}

// The listening is renewed by the database's clock while it lasts, and
// ends as the carrier lets go.
TEST_F(LateListeningTest, TheListeningIsRenewedWhileItLastsAndEndsAsTheCarrierLetsGo)
{
    adaptor->seconds = 3;
    const qint64 id = leftUnknown();
    {
        // Ten minutes on by the database's clock: renewed past it.
        const ServerClockAhead later(600);
        EXPECT_TRUE(eventually([&] { return dueAt(id) > OutsideRequests::serverNow(db()); }))
            << "renewed while its sender listens";
    }
    hearsNoMore();
    EXPECT_LT(dueAt(id), OutsideRequests::serverNow(db())) << "its listening over, its due time is past";
}

// Taken by another program meanwhile (carried again there) and left
// unknown by it, the row is that program's: this desk's listening no longer
// renews it, so it stays open at every other desk once that program's own
// listening is over, and this desk letting go writes nothing on it.
TEST_F(LateListeningTest, ARowAnotherProgramTookAndLeftIsNoLongerRenewedHere)
{
    const qint64 id = leftUnknown();
    const QDateTime over = OutsideRequests::serverNow(db()).addSecs(-60);
    Sql::updateRow(db(), QStringLiteral("外部请求日志"),
                   {{QStringLiteral("主机"), QStringLiteral("OTHER-PC")},
                    {QStringLiteral("进程号"), 4242},
                    {QStringLiteral("进程标识"), QStringLiteral("4242-1")},
                    {QStringLiteral("到期时间"), over}},
                   QStringLiteral("ID = ?"), {id});
    const Entry left = OutsideRequests::read(db(), id);
    ASSERT_EQ(left.state, OutsideRequests::State::Unknown);
    ASSERT_FALSE(left.run == OutsideRequests::thisRun());

    // What this desk's listening does at its next tick.
    EXPECT_FALSE(OutsideRequests::listenOn(db(), id, adaptor->matchSeconds()));
    EXPECT_EQ(dueAt(id), left.dueAt) << "another program's row is not renewed here";
    QList<qint64> open;
    for (const Entry& e : OutsideRequests::pending(db(), "01"))
        open << e.id;
    EXPECT_EQ(open, QList<qint64>{id}) << "open at the desks that did not leave it";

    hearsNoMore();
    const Entry after = OutsideRequests::read(db(), id);
    EXPECT_EQ(after.run, left.run);
    EXPECT_EQ(after.dueAt, left.dueAt);
}

// A late answer that cannot be written, its window gone: its numbers are
// kept on its row, listed, and the program says it (nobody else is there
// to hear it).
TEST_F(LateListeningTest, ALateAnswerNotWrittenWithItsWindowGoneIsSaidToTheProgram)
{
    QList<OutsideRequests::Late> said;
    const OutsideRequests::LateTold program =
        OutsideRequests::setUnheard([&said](const OutsideRequests::Late& l) { said << l; });
    adaptor->keepFails = true;
    const qint64 id = leftUnknown();
    window.reset();
    (*adaptor->back)({true, "T-7", {}});
    EXPECT_TRUE(eventually([&] { return !said.isEmpty(); }));
    OutsideRequests::setUnheard(program);
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0].id, id);
    ASSERT_TRUE(said[0].error.has_value());
    // Said with the numbers the party gave, and why they are not written.
    const QString text = OutsideRequests::unwrittenText(said[0]);
    EXPECT_TRUE(text.contains("磁盘已满")) << text.toStdString();
    EXPECT_TRUE(text.contains("交易单号 T-7")) << text.toStdString();
    const Entry row = OutsideRequests::read(db(), id);
    EXPECT_EQ(row.state, OutsideRequests::State::Unknown);
    EXPECT_EQ(row.made.order, "T-7") << "kept on its row";
    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), 101), id);
}
