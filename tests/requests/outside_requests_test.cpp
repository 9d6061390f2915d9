// The journal of outside requests: a request is on record, with its months
// held, before it leaves; its life follows one table; what the party made is
// never dropped and its numbers are on record once.
#include <QProcess>
#include <gtest/gtest.h>

#include "common/Dialect.h"
#include "common/Sql.h"
#include "ledger/LedgerMonths.h"
#include "requests/OutsideRequests.h"
#include "requests/ScanRequest.h"
#include "support/DbFixture.h"
#include "support/JournalEnds.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/ServerClock.h"

namespace {

using OutsideRequests::Ended;
using OutsideRequests::Ending;
using OutsideRequests::Entry;
using OutsideRequests::Event;
using OutsideRequests::Made;
using OutsideRequests::Party;
using OutsideRequests::Request;
using OutsideRequests::Settlement;
using OutsideRequests::State;

const QDateTime kAt(QDate(2024, 6, 15), QTime(10, 1, 2));

class OutsideRequestsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        may = Seed::add(db(), Seed::Month{.registration = 7, .month = "202405", .amount = "75.05"});
        june = Seed::add(db(), Seed::Month{.registration = 7, .month = "202406", .amount = "75.05"});
    }

    Request payment(const QString& office = QStringLiteral("01")) const
    {
        Request r = ScanRequest({may, june}, QStringLiteral("150.10"));
        r.office = office;
        return r;
    }
    // A request with no months, which holds nothing.
    static Request bare(Party p = Party::QrPayment)
    {
        Request r;
        r.party = p;
        r.office = QStringLiteral("01");
        r.amount = Decimal::fromInt(10);
        return r;
    }
    qint64 sent(const Request& r, const QDateTime& at = kAt)
    {
        const OutsideRequests::Recorded rec = OutsideRequests::record(db(), r, at);
        EXPECT_FALSE(rec.refused.has_value()) << (rec.refused ? rec.refused->text.toStdString() : std::string());
        return rec.id;
    }
    static Ending ending(Event e, const Made& made = {})
    {
        return Ending{e, QStringLiteral("结果"), made, QStringLiteral("1002"), kAt.addSecs(60)};
    }
    static Made order(const QString& o)
    {
        Made m;
        m.order = o;
        m.merchantOrder = QStringLiteral("M") + o;
        m.paidAt = kAt;
        return m;
    }
    static Ledger::Collection cash()
    {
        Ledger::Collection c;
        c.receiptDate = QDate(2024, 6, 15);
        c.method = QStringLiteral("现金");
        c.collector = QStringLiteral("王强");
        return c;
    }
    QString dueOf(qint64 id) { return scalar("SELECT 到期时间 FROM 外部请求日志 WHERE ID = ?", {id}).toString(); }
    QStringList holds() { return rows("SELECT 类别, 对象ID, 请求ID FROM 外部请求占用 ORDER BY 类别, 对象ID"); }

    qint64 may = 0, june = 0;
};

TEST_F(OutsideRequestsTest, ARequestIsReadBackAsItWasSentWithItsRunAndItsDue)
{
    Request r = payment();
    r.tickets = {5};
    const qint64 id = sent(r);
    const Entry e = OutsideRequests::read(db(), id);
    EXPECT_EQ(e.id, id);
    EXPECT_EQ(e.state, State::Sent);
    EXPECT_EQ(e.sentAt, kAt);
    // Due by the database's clock, whatever the desk's says (kAt).
    const qint64 dueIn = OutsideRequests::serverNow(db()).secsTo(e.dueAt);
    EXPECT_GE(dueIn, 28);
    EXPECT_LE(dueIn, 30);
    EXPECT_EQ(e.request.months, QList<qint64>({may, june}));
    EXPECT_EQ(e.request.tickets, QList<qint64>({5}));
    EXPECT_EQ(e.request.amount, *Decimal::parse(QStringLiteral("150.10")));
    EXPECT_EQ(e.request.payer, "陈明");
    EXPECT_EQ(e.run.pid, OutsideRequests::thisRun().pid);
    EXPECT_FALSE(e.run.token.isEmpty());
    EXPECT_FALSE(OutsideRequests::gone(e.run)) << "this program runs";
    EXPECT_EQ(holds(), QStringList({QString("月份|%1|%2").arg(may).arg(id), QString("月份|%1|%2").arg(june).arg(id),
                                    QString("票据|5|%1").arg(id)}));
    EXPECT_EQ(OutsideRequests::read(db(), id + 1).id, 0);
}

TEST_F(OutsideRequestsTest, TheRowIsCommittedBeforeTheRequestLeavesAndNeverInsideAnotherTransaction)
{
    {
        Sql::Transaction outer(db());
        EXPECT_THROW(OutsideRequests::record(db(), payment(), kAt), AppError);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(), 0);
    const qint64 id = sent(payment());
    {
        // What follows the request and fails takes nothing of the row.
        Sql::Transaction later(db());
        exec("DELETE FROM 外部请求日志");
    }
    EXPECT_EQ(OutsideRequests::read(db(), id).state, State::Sent);
}

// Nothing is sent for months gone, held, re-priced or for another amount;
// the road's own check runs inside the same write and is taken back.
TEST_F(OutsideRequestsTest, ARequestIsRefusedBeforeItIsSentAndWritesNothing)
{
    const qint64 first = sent(payment());
    struct Case {
        const char* name;
        std::function<void(Request&)> change;
        QString text;
    };
    const QList<Case> cases{
        // Still in its wait at this desk: nobody is sent to settle it.
        {"held by another request", [](Request&) {},
         "202405月份有一笔扫码支付尚无结果（金额 150.10，发送于 2024-06-15 10:01:02），本次处理未记录，"
         "该请求正由本收费点的操作员 1001 办理，其结果由该收费点登记，请在其结束后再处理"},
        {"another amount", [&](Request& r) { r.months = {may}; exec("DELETE FROM 外部请求占用"); },
         "所选月份的应收合计为75.05元，与本次金额150.10元不符，本次未发送，请重新选择月份"},
        {"a month gone", [&](Request& r) { r.months = {999}; },
         "月份的应收款已被删除或已转到其他户，本次处理未记录，请重新选择"},
        {"a VAT file whose name is on record, whatever became of it",
         [&](Request& r) {
             r.party = OutsideRequests::Party::VatFile;
             r.months = {};
             r.code = "88800000057.XML";
             const qint64 earlier = sent(r);
             OutsideRequests::endAlone(db(), earlier, {OutsideRequests::Event::AnsweredNot, "开票失败", {}, "1001", kAt});
         },
         "增值税接口文件名88800000057.XML已经用过，本次未导出，请重新导出"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Request r = payment();
        c.change(r);
        const QStringList before = rows("SELECT * FROM 外部请求日志");
        const OutsideRequests::Recorded rec = OutsideRequests::record(db(), r, kAt);
        ASSERT_TRUE(rec.refused.has_value());
        EXPECT_EQ(rec.refused->text, c.text);
        EXPECT_EQ(rows("SELECT * FROM 外部请求日志"), before);
    }
    Q_UNUSED(first);

    // The road's check refuses: nothing held, nothing journaled, and what
    // the check wrote is taken back.
    exec("DELETE FROM 外部请求占用");
    exec("DELETE FROM 外部请求日志");
    const OutsideRequests::Recorded rec = OutsideRequests::record(db(), payment(), kAt, [&]() -> Ledger::Result {
        exec("UPDATE WYZJ SET 交易订单号 = '?' WHERE ZJ_ID = ?", {may});
        return Ledger::Refusal{may, "202405", Ledger::Why::Taken};
    });
    ASSERT_TRUE(rec.refused.has_value());
    EXPECT_EQ(rec.refused->text, "202405月份已在此期间收款或结账，本次处理未记录，请重新选择");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(), 0);
    EXPECT_TRUE(holds().isEmpty());
    EXPECT_TRUE(scalar("SELECT 交易订单号 FROM WYZJ WHERE ZJ_ID = ?", {may}).isNull());
}

// Every road that takes or changes a month goes through the ledger, which
// refuses a month held, naming the request and where to settle it.
TEST_F(OutsideRequestsTest, TheLedgerRefusesAHeldMonthOnEveryRoadAndTheRequestItselfTakesIt)
{
    Request vat = payment();
    vat.party = Party::VatFile;
    const qint64 id = sent(vat);
    OutsideRequests::endAlone(db(), id, ending(Event::NoAnswer)); // its outcome to be recorded
    const auto reg = Ledger::Payer::registration(7);
    const Ledger::Seen seen{may, Decimal::parse(QStringLiteral("75.05"))};
    const QString before = rows("SELECT * FROM WYZJ").join('\n');
    struct Road {
        const char* name;
        std::function<Ledger::Result()> take;
    };
    const QList<Road> roads{
        {"cash", [&] { return Ledger::collect(db(), reg, seen, cash()); }},
        {"scan", [&] { return Ledger::payByScan(db(), reg, seen, "J1", "M1"); }},
        {"pre-issue", [&] { return Ledger::preIssue(db(), reg, seen, {"B01", "0001"}, std::nullopt, QVariant()); }},
        {"settlement", [&] { return Ledger::adjust(db(), reg, seen, {QDate(2024, 6, 30), QDate(2024, 6, 30), {}}); }},
        {"deletion", [&] { return Ledger::remove(db(), reg, seen); }},
        {"discount", [&] { return Ledger::reprice(db(), reg, seen, Decimal::fromInt(50)); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const Ledger::Result refused = road.take();
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->why, Ledger::Why::Held);
        EXPECT_EQ(refused->request, id);
        EXPECT_EQ(refused->text(), "202405月份有一笔增值税发票尚无结果（金额 150.10，发送于 2024-06-15 10:01:02），"
                                   "本次处理未记录，请先在[增值税发票打印]中核对并登记其结果");
        EXPECT_EQ(refused->heldReason(), "202405月份有一笔增值税发票尚无结果（金额 150.10，发送于 2024-06-15 10:01:02），"
                                         "请先在[增值税发票打印]中核对并登记其结果");
        EXPECT_EQ(refused->settledIn, "增值税发票打印") << "where a screen opens it";
    }
    EXPECT_EQ(rows("SELECT * FROM WYZJ").join('\n'), before);

    // The request recording what its party did takes its own months.
    EXPECT_FALSE(Ledger::payByScan(db(), reg.actingFor(id), seen, "J1", "M1").has_value());
    // Once it has ended, the months are free.
    OutsideRequests::endAlone(db(), id, ending(Event::AnsweredNot));
    EXPECT_TRUE(holds().isEmpty());
    EXPECT_FALSE(Ledger::collect(db(), reg, Ledger::Seen{june, std::nullopt}, cash()).has_value());
}

// Two desks journaling for the same month: the check and the hold are one
// write, so only the first leaves.
TEST_F(OutsideRequestsTest, TwoDesksCannotBothHoldAMonth)
{
    QSqlDatabase other = QSqlDatabase::cloneDatabase(db(), QStringLiteral("other-desk"));
    ASSERT_TRUE(other.open());
    Dialect::registerFunctions(other); // as every desk's connection
    {
        const OutsideRequests::Recorded mine = OutsideRequests::record(db(), payment(), kAt);
        ASSERT_FALSE(mine.refused.has_value());
        Request e = payment();
        e.party = Party::EInvoice;
        const OutsideRequests::Recorded theirs = OutsideRequests::record(other, e, kAt);
        ASSERT_TRUE(theirs.refused.has_value());
        EXPECT_EQ(theirs.refused->refusal->why, Ledger::Why::Held);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(), 1);
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other-desk"));
}

// The life, state × event, as a table: what each end leaves, and whether the
// months are given back.
TEST_F(OutsideRequestsTest, TheLifeOfARequestFollowsItsTable)
{
    struct Case {
        State from;
        Event event;
        Ended ended;
        State to;
        bool unapplied;
        bool held; // months still held after
    };
    using enum State;
    using enum Event;
    const Case cases[] = {
        {Sent, Answered, Ended::Moved, Done, false, false},
        {Sent, AnsweredNot, Ended::Moved, Refused, false, false},
        {Sent, NoAnswer, Ended::Moved, Unknown, false, true},
        {Sent, FoundMade, Ended::Moved, Done, false, false},
        {Sent, FoundNotMade, Ended::Moved, Refused, false, false},
        {Unknown, Answered, Ended::Moved, Done, false, false},
        {Unknown, AnsweredNot, Ended::Moved, Refused, false, false},
        {Unknown, NoAnswer, Ended::AlreadySo, Unknown, false, true},
        {Unknown, FoundMade, Ended::Moved, Done, false, false},
        {Unknown, FoundNotMade, Ended::Moved, Refused, false, false},
        // Made after "not made": kept, unapplied, holding again the month
        // it could still pay.
        {Refused, Answered, Ended::Moved, Done, true, true},
        {Refused, FoundMade, Ended::Moved, Done, true, true},
        {Refused, AnsweredNot, Ended::AlreadySo, Refused, false, false},
        {Refused, NoAnswer, Ended::AlreadySo, Refused, false, false},
        // Done stays done: "not made" or silence after it changes nothing.
        {Done, AnsweredNot, Ended::AlreadySo, Done, false, false},
        {Done, FoundNotMade, Ended::AlreadySo, Done, false, false},
        {Done, NoAnswer, Ended::AlreadySo, Done, false, false},
        {Done, Answered, Ended::AlreadySo, Done, false, false}, // the same payment again
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << " × " << int(c.event));
        // Each case alone: a row kept unapplied by an earlier one would
        // take back the month this one gives back.
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        const qint64 id = sent(payment());
        const QString own = QString::number(++n);
        if (c.from == Unknown)
            OutsideRequests::endAlone(db(), id, ending(NoAnswer));
        if (c.from == Refused)
            OutsideRequests::endAlone(db(), id, ending(AnsweredNot));
        if (c.from == Done)
            OutsideRequests::endAlone(db(), id, ending(Answered, order(own)));
        const OutsideRequests::EndResult r = OutsideRequests::endAlone(db(), id, ending(c.event, order(own)));
        EXPECT_EQ(r.ended, c.ended);
        const Entry e = OutsideRequests::read(db(), id);
        EXPECT_EQ(e.state, c.to);
        EXPECT_EQ(e.unapplied, c.unapplied);
        EXPECT_EQ(!holds().isEmpty(), c.held);
        if (c.to == Done) {
            EXPECT_EQ(e.made.order, own) << "the numbers are columns";
        }
        EXPECT_EQ(OutsideRequests::next(c.from, c.event).has_value(), c.ended == Ended::Moved);
    }
}

// A second made answer naming other numbers is money taken twice or a second
// invoice: kept on a row of its own, done and unapplied, and listed.
TEST_F(OutsideRequestsTest, ASecondAnswerWithOtherNumbersIsKeptApartAndListed)
{
    const qint64 id = sent(payment());
    ASSERT_EQ(OutsideRequests::endAlone(db(), id, ending(Event::Answered, order("J1"))).ended, Ended::Moved);
    const OutsideRequests::EndResult r = OutsideRequests::endAlone(db(), id, ending(Event::Answered, order("J2")));
    ASSERT_EQ(r.ended, Ended::Kept);
    EXPECT_EQ(r.entry.previousId, id);
    EXPECT_EQ(r.entry.made.order, "J2");
    EXPECT_TRUE(r.entry.unapplied);
    const QList<Entry> listed = OutsideRequests::unapplied(db(), QStringLiteral("01"));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].id, r.entry.id);
    // The same again changes nothing more.
    EXPECT_THROW(OutsideRequests::endAlone(db(), id, ending(Event::Answered, order("J2"))), AppError)
        << "J2 is on record already";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(), 2);
}

// An order number, an invoice and a printed number are on record once: the
// same payment recorded for a second request is refused and writes nothing.
TEST_F(OutsideRequestsTest, ANumberMadeIsOnRecordForOneRequestOnly)
{
    const qint64 first = sent(bare());
    const qint64 second = sent(bare());
    ASSERT_EQ(OutsideRequests::endAlone(db(), first, ending(Event::FoundMade, order("J1"))).ended, Ended::Moved);
    try {
        OutsideRequests::endAlone(db(), second, ending(Event::FoundMade, order("J1")));
        FAIL() << "J1 recorded twice";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), "交易单号 J1 已登记在另一笔请求上，本次未记录，请核对");
    }
    EXPECT_EQ(OutsideRequests::read(db(), second).state, State::Sent);

    Made invoice;
    invoice.invoiceCode = "044001900111";
    invoice.invoiceNumber = "00000002";
    const qint64 third = sent(bare(Party::EInvoice));
    const qint64 fourth = sent(bare(Party::EInvoice));
    OutsideRequests::endAlone(db(), third, ending(Event::Answered, invoice));
    EXPECT_THROW(OutsideRequests::endAlone(db(), fourth, ending(Event::FoundMade, invoice)), AppError);
    // The unique keys hold whatever the caller: a direct write is refused too.
    EXPECT_THROW(Sql::exec(db(), "UPDATE 外部请求日志 SET 交易单号 = 'J1' WHERE ID = ?", {fourth}), AppError);
}

TEST_F(OutsideRequestsTest, ADoneRequestLeftUnappliedIsListedUntilSettledOnce)
{
    const qint64 applied = sent(bare());
    OutsideRequests::endAlone(db(), applied, ending(Event::Answered, order("1")));
    const qint64 left = sent(bare());
    Ending e = ending(Event::Answered, order("2"));
    e.unapplied = true;
    OutsideRequests::endAlone(db(), left, e);
    // Only what the party made is unapplied.
    const qint64 refused = sent(bare());
    Ending no = ending(Event::AnsweredNot);
    no.unapplied = true;
    OutsideRequests::endAlone(db(), refused, no);
    EXPECT_FALSE(OutsideRequests::read(db(), refused).unapplied);

    const QList<Entry> listed = OutsideRequests::unapplied(db(), QStringLiteral("01"));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].id, left);

    EXPECT_FALSE(OutsideRequests::settle(db(), applied, Settlement::Refunded, "x", "1002", kAt));
    EXPECT_TRUE(OutsideRequests::settle(db(), left, Settlement::Refunded, "交易单号 2；已退款", "1002", kAt));
    EXPECT_FALSE(OutsideRequests::settle(db(), left, Settlement::Applied, "again", "1002", kAt)) << "settled once";
    const Entry settled = OutsideRequests::read(db(), left);
    EXPECT_EQ(settled.settlement, Settlement::Refunded);
    EXPECT_EQ(settled.outcome, "交易单号 2；已退款");
    EXPECT_TRUE(OutsideRequests::unapplied(db(), QStringLiteral("01")).isEmpty());
}

// A VAT invoice printed for a collection its desk goes on to record keeps its
// months and is listed only once that desk's recording failed or its program
// is gone, never while the desk is still recording.
TEST_F(OutsideRequestsTest, APrintedInvoiceIsUnappliedOnlyOnceItsDeskCouldNotRecordIt)
{
    Request vat = payment();
    vat.party = Party::VatFile;
    const qint64 id = sent(vat);
    Made printed;
    printed.book = "FP2024A";
    printed.number = "03001007";
    Ending e = ending(Event::Answered, printed);
    e.recording = true;
    OutsideRequests::endAlone(db(), id, e);
    EXPECT_TRUE(OutsideRequests::read(db(), id).recording);
    EXPECT_EQ(holds().size(), 2) << "its months stay its own until recorded";
    EXPECT_TRUE(OutsideRequests::unapplied(db(), "01").isEmpty()) << "its desk is still recording";

    // The program is gone: listed.
    exec("UPDATE 外部请求日志 SET 进程标识 = 'an earlier run' WHERE ID = ?", {id});
    EXPECT_EQ(OutsideRequests::unapplied(db(), "01").size(), 1);
    exec("UPDATE 外部请求日志 SET 进程标识 = ? WHERE ID = ?", {OutsideRequests::thisRun().token, id});

    // The recording failed: unapplied, listed, its months held until the
    // print is settled.
    ASSERT_TRUE(OutsideRequests::stopRecording(db(), id, "收款未记录"));
    const Entry after = OutsideRequests::read(db(), id);
    EXPECT_TRUE(after.unapplied);
    EXPECT_FALSE(after.recording);
    EXPECT_EQ(after.outcome, "票据簿 FP2024A，票号 03001007；未入账：收款未记录");
    EXPECT_EQ(holds().size(), 2);
    EXPECT_EQ(OutsideRequests::unapplied(db(), "01").size(), 1);
    EXPECT_FALSE(OutsideRequests::stopRecording(db(), id, "again"));
    ASSERT_TRUE(OutsideRequests::settle(db(), id, Settlement::Voided, "已作废", "1002", kAt));
    EXPECT_TRUE(holds().isEmpty());
}

// Requests without an outcome: unknown ones, and sent ones whose wait is
// surely over or whose program is gone (one rule for every party); of the
// office and the parties named only.
TEST_F(OutsideRequestsTest, PendingAreTheUnknownAndTheSentWhoseWaitIsOverOrWhoseProgramIsGone)
{
    const auto at = [&](int secs) { return kAt.addSecs(secs); };
    const auto waiting = [](int secs, Party p = Party::QrPayment) {
        Request r = bare(p);
        r.waitSeconds = secs;
        return r;
    };
    const qint64 unknown = sent(bare(), at(0));
    OutsideRequests::endAlone(db(), unknown, ending(Event::NoAnswer));
    const qint64 overdue = sent(waiting(0));              // due at once
    const qint64 inFlight = sent(waiting(100), at(-600)); // due in 100 s, whatever the desk's clock says
    const qint64 orphaned = sent(waiting(100));           // its program killed
    exec("UPDATE 外部请求日志 SET 进程标识 = 'killed' WHERE ID = ?", {orphaned});
    const qint64 elsewhere = sent(waiting(100, Party::VatFile));
    exec("UPDATE 外部请求日志 SET 主机 = 'desk-2', 进程标识 = 'killed' WHERE ID = ?", {elsewhere});
    const qint64 done = sent(bare(), at(0));
    OutsideRequests::endAlone(db(), done, ending(Event::Answered));
    Request other = bare();
    other.office = "02";
    const qint64 otherOffice = sent(other, at(0));
    OutsideRequests::endAlone(db(), otherOffice, ending(Event::NoAnswer));

    const auto ids = [&](const QList<Party>& parties) {
        QList<qint64> out;
        for (const Entry& e : OutsideRequests::pending(db(), QStringLiteral("01 "), parties))
            out << e.id;
        return out;
    };
    const ServerClockAhead later(60);
    EXPECT_EQ(ids({}), QList<qint64>({unknown, overdue, orphaned})) << "another machine's program is never known gone";
    EXPECT_EQ(ids({Party::VatFile}), QList<qint64>());
    Q_UNUSED(inFlight);
}

// A program is told from a later one of the same number by its start, and
// a killed one is gone; one on another machine is never known gone.
TEST(OutsideRequestRuns, AProgramKilledIsGone)
{
    const OutsideRequests::Run self = OutsideRequests::thisRun();
    EXPECT_FALSE(OutsideRequests::gone(self));
    EXPECT_TRUE(OutsideRequests::gone({self.host, self.pid, QStringLiteral("an earlier start")}));
    EXPECT_FALSE(OutsideRequests::gone({QStringLiteral("another machine"), self.pid, QStringLiteral("x")}));
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 pid = child.processId();
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_TRUE(OutsideRequests::gone({self.host, pid, self.token}));
}

TEST_F(OutsideRequestsTest, IdsTravelAsACommaList)
{
    EXPECT_EQ(OutsideRequests::idsText({1, 22, 333}), "1,22,333");
    EXPECT_EQ(OutsideRequests::idsText({}), "");
    EXPECT_EQ(OutsideRequests::idsOf("1, 22,,x,333"), QList<qint64>({1, 22, 333}));
}

} // namespace
