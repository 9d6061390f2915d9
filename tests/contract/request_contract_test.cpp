// The contract every party's adaptor keeps with the request host: the same
// cells of a request's life, run over each party with its carrier faked,
// give the same outcomes. Whatever a party made is on a row and listed until
// settled, never overwritten or refused away; a request without a reply is
// unknown, never failed, and holds its months until it ends; a late answer
// is written once and told; an earlier request is settled by what it was
// sent for. A party added here by one adaptor keeps it with no other change.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "ledger/LedgerMonths.h"
#include "platform/Errors.h"
#include "platform/ExchangeWait.h"
#include "platform/MsgBox.h"
#include "platform/ProgramEnd.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestHost.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"
#include "support/RequestContract.h"
#include "support/Seed.h"

using namespace OutsideRequests;
using Contract::FakeCarrier;
using Contract::Kit;

// ---- A party added by one adaptor: a wallet that pays months ----

namespace {

class TestWallet : public Adaptor {
public:
    static PartyTexts texts() { return {QStringLiteral("测试钱包"), QStringLiteral("停车费收费"), {}}; }

    TestWallet(QList<qint64> months, FakeCarrier& carrier) : months_(std::move(months)), carrier_(carrier) {}

    Party party() const override { return Registration<TestWallet>::party(); }
    Request request() const override
    {
        Request r;
        r.party = party();
        r.office = QStringLiteral("01");
        r.registrationId = 7;
        r.payer = QStringLiteral("陈明");
        r.months = months_;
        r.amount = *Decimal::parse(QStringLiteral("60.00"));
        r.code = QStringLiteral("W-0001");
        r.operatorCode = QStringLiteral("1001");
        return r;
    }
    bool same(const Entry& earlier) const override { return earlier.request.code == request().code; }
    int waitMs() const override { return carrier_.waitMs; }
    QString waitText() const override { return QStringLiteral("正在等待测试钱包答复"); }
    Sending send(const Back& back) override { return carrier_.carry(back); }
    Reply read(const Delivery& d) override
    {
        const QString text = QString::fromUtf8(d.bytes);
        Reply r;
        if (text.startsWith(QStringLiteral("paid "))) {
            r.said = Said::Made;
            r.made.order = QStringLiteral("T") + text.mid(5);
            r.made.merchantOrder = QStringLiteral("M") + text.mid(5);
            r.outcome = QStringLiteral("已支付 ") + r.made.order;
        } else if (text == QStringLiteral("no")) {
            r.said = Said::NotMade;
            r.outcome = QStringLiteral("未支付");
        } else {
            r.outcome = QStringLiteral("答复无法识别");
        }
        return r;
    }
    Apply apply() override
    {
        Apply a;
        a.apply = [this](const Entry& row) -> std::optional<NotApplied> {
            for (qint64 m : months_)
                if (Ledger::Result r = Ledger::payByScan(db_(), Ledger::Payer::registration(7).actingFor(row.id),
                                                         {m, std::nullopt}, row.made.order, row.made.merchantOrder))
                    return NotApplied{r, r->text()};
            return std::nullopt;
        };
        a.afterNotMade = QStringLiteral("此前已登记为未支付");
        return a;
    }
    std::function<QSqlDatabase()> db_;

private:
    QList<qint64> months_;
    FakeCarrier& carrier_;
};

class TestWalletKit : public Kit {
public:
    QString name() const override { return QStringLiteral("测试钱包"); }
    void seed(const QSqlDatabase& db) override
    {
        months_ = {Seed::add(db, Seed::Month{.registration = 7, .month = "202405", .amount = "30.00"}),
                   Seed::add(db, Seed::Month{.registration = 7, .month = "202406", .amount = "30.00"})};
    }
    std::shared_ptr<Adaptor> adaptor(const QSqlDatabase& db, FakeCarrier& c) override
    {
        auto a = std::make_shared<TestWallet>(months_, c);
        a->db_ = [db] { return db; };
        return a;
    }
    Delivery made(int n) const override { return {true, "paid " + QByteArray::number(n), {}}; }
    Delivery notMade() const override { return {true, "no", {}}; }
    QList<qint64> months() const override { return months_; }
    bool applied(const QSqlDatabase& db, int n) const override
    {
        for (qint64 m : months_) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT 交易订单号 FROM WYZJ WHERE ZJ_ID = ?"));
            q.addBindValue(m);
            if (!q.exec() || !q.next() || q.value(0).toString() != QStringLiteral("T%1").arg(n))
                return false;
        }
        return true;
    }

private:
    QList<qint64> months_;
};

} // namespace

std::unique_ptr<Kit> makeQrPaymentKit();
std::unique_ptr<Kit> makeEInvoiceKit();
std::unique_ptr<Kit> makeVatFileKit();
std::unique_ptr<Kit> makeTaxPrintKit();
std::unique_ptr<Kit> makeTaxRefundKit();

// The kits of the parties, each built anew for a test: every party there
// is, and one added here.
const Contract::NamedKit kKits[] = {
    {"QrPayment", makeQrPaymentKit},
    {"EInvoice", makeEInvoiceKit},
    {"VatFile", makeVatFileKit},
    {"TaxPrint", makeTaxPrintKit},
    {"TaxRefund", makeTaxRefundKit},
    {"TestWallet", [] { return std::unique_ptr<Kit>(new TestWalletKit); }},
};

// ---- The contract ----

class RequestContract : public DbTest, public ::testing::WithParamInterface<Contract::NamedKit> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        kit = GetParam().make();
        kit->seed(db());
        owner = std::make_unique<QWidget>();
        // What replies 1 and 2 made, as the party reads them before any
        // request of it is on record.
        FakeCarrier none;
        const std::shared_ptr<Adaptor> reader = kit->adaptor(db(), none);
        for (int n : {1, 2})
            made[n] = reader->read(kit->made(n)).made;
    }
    void TearDown() override
    {
        owner.reset();
        kit.reset();
        DbTest::TearDown();
    }

    Asked ask(FakeCarrier& c)
    {
        adaptor = kit->adaptor(db(), c);
        return Host::run(db(), owner.get(), adaptor, [this](const Late& l) { told << l; });
    }
    // Waits for `done` as the event loop runs (a queued telling).
    static bool until(const std::function<bool()>& done)
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        QTimer ceiling;
        ceiling.setSingleShot(true);
        QObject::connect(&ceiling, &QTimer::timeout, &loop, &QEventLoop::quit);
        poll.start(1);
        ceiling.start(20000);
        if (!done())
            loop.exec();
        return done();
    }
    // Every month held by request `id` (0: by none).
    bool heldBy(qint64 id) const
    {
        for (qint64 m : kit->months())
            if (holderOfMonth(db(), m) != id)
                return false;
        return true;
    }
    // The row is listed for the operator: without an outcome, or done and
    // left unapplied.
    bool listed(qint64 id) const
    {
        const QString office = QStringLiteral("01");
        for (const Entry& e : pending(db(), office))
            if (e.id == id)
                return true;
        for (const Entry& e : unapplied(db(), office))
            if (e.id == id)
                return true;
        return false;
    }
    // Writes of the months and tickets fail while blocked.
    void blockTheBooks(bool on)
    {
        if (on) {
            exec(QStringLiteral("CREATE TRIGGER 测试_WYZJ BEFORE UPDATE ON WYZJ BEGIN SELECT RAISE(ABORT, '写入失败'); END"));
            exec(QStringLiteral("CREATE TRIGGER 测试_票据 BEFORE UPDATE ON 票据 BEGIN SELECT RAISE(ABORT, '写入失败'); END"));
            exec(QStringLiteral(
                "CREATE TRIGGER 测试_开票 BEFORE INSERT ON 票据开票数据 BEGIN SELECT RAISE(ABORT, '写入失败'); END"));
        } else {
            exec(QStringLiteral("DROP TRIGGER 测试_WYZJ"));
            exec(QStringLiteral("DROP TRIGGER 测试_票据"));
            exec(QStringLiteral("DROP TRIGGER 测试_开票"));
        }
    }
    Made madeBy(int n) const { return made[n]; }
    // What a made reply left on its row: its numbers, done, and either
    // applied (the months free, the kit sees reply n applied) or kept for
    // its desk to record or for the operator to settle (recording or
    // unapplied: the months held by it, listed once nobody records it).
    void expectMade(qint64 id, const Made& made, int n)
    {
        const Entry row = read(db(), id);
        EXPECT_EQ(row.state, State::Done);
        EXPECT_EQ(row.made, kept(made));
        if (!row.unapplied && !row.recording) {
            EXPECT_TRUE(heldBy(0));
            EXPECT_TRUE(kit->applied(db(), n));
        } else {
            EXPECT_TRUE(heldBy(id));
            EXPECT_TRUE(row.recording || listed(id));
        }
    }
    void expectMade(qint64 id, int n) { expectMade(id, madeBy(n), n); }
    // What a made reply left on its row when it was not applied: its
    // numbers, never refused away, the months held and the row listed (or
    // its desk still recording it).
    void expectKeptNotApplied(qint64 id, int n)
    {
        const Entry row = read(db(), id);
        EXPECT_EQ(row.made, kept(madeBy(n)));
        EXPECT_NE(row.state, State::Refused);
        EXPECT_TRUE(row.state == State::Unknown || row.unapplied || row.recording);
        EXPECT_TRUE(heldBy(id));
        EXPECT_TRUE(row.recording || listed(id));
    }
    void inTime(bool made, bool inSend);
    enum class Row { Sent, Unknown, Refused };
    void failedWrite(Row r);
    void earlierSettled(Said finding);

    std::unique_ptr<Kit> kit;
    std::unique_ptr<QWidget> owner;
    std::shared_ptr<Adaptor> adaptor;
    QList<Late> told;
    Made made[3];
};

// A reply in time, handed over in the send or during the wait: made is on
// the row (applied, or held for its recording); not made frees the months
// with nothing applied.
void RequestContract::inTime(bool made, bool inSend)
{
    FakeCarrier carrier;
    const Delivery d = made ? kit->made(1) : kit->notMade();
    if (inSend)
        carrier.inSend = d;
    else
        carrier.duringWait = [d](const Back& b) { b(d); };
    const Asked asked = ask(carrier);
    ASSERT_EQ(asked.end, Asked::End::Answered) << asked.why.toStdString();
    EXPECT_FALSE(asked.error.has_value()) << (asked.error ? asked.error->description() : QString()).toStdString();
    if (made) {
        expectMade(asked.id, 1);
    } else {
        EXPECT_EQ(read(db(), asked.id).state, State::Refused);
        EXPECT_FALSE(kit->applied(db(), 1));
        EXPECT_TRUE(heldBy(0));
    }
    EXPECT_EQ(carrier.sent, 1);
}
TEST_P(RequestContract, MadeInTheSend) { inTime(true, true); }
TEST_P(RequestContract, MadeDuringTheWait) { inTime(true, false); }
TEST_P(RequestContract, NotMadeInTheSend) { inTime(false, true); }
TEST_P(RequestContract, NotMadeDuringTheWait) { inTime(false, false); }

// Without a reply (the deadline passes, the window closes) the request is
// unknown, its months held and the request listed; nothing reaching the
// party ends it not made, the months free.
TEST_P(RequestContract, NoReplyByTheDeadlineLeavesItUnknownAndHolding)
{
    FakeCarrier never;
    const Asked asked = ask(never);
    EXPECT_EQ(asked.end, Asked::End::Unknown);
    EXPECT_EQ(read(db(), asked.id).state, State::Unknown);
    EXPECT_TRUE(heldBy(asked.id));
    EXPECT_TRUE(listed(asked.id));
}

TEST_P(RequestContract, TheWindowClosingDuringTheWaitLeavesItUnknownAndHolding)
{
    FakeCarrier closing;
    closing.waitMs = 60000;
    closing.duringWait = [this](const Back&) { owner.reset(); };
    const Asked asked = ask(closing);
    EXPECT_EQ(asked.end, Asked::End::Left);
    EXPECT_EQ(read(db(), asked.id).state, State::Unknown);
    EXPECT_EQ(read(db(), asked.id).outcome, adaptor->leftText(true));
    EXPECT_TRUE(heldBy(asked.id));
    EXPECT_TRUE(listed(asked.id));
}

// Quitting during the wait asks first: refused, the wait goes on to the
// party's reply; insisted on, the wait ends at once and the request is
// unknown, holding, never failed.
TEST_P(RequestContract, QuittingDuringTheWaitRefusedWaitsForTheReply)
{
    FakeCarrier staying;
    staying.waitMs = 60000;
    staying.duringWait = [this](const Back& b) {
        boxes.answer(MsgBox::No);
        EXPECT_FALSE(ProgramEnd::end());
        b(kit->made(1));
    };
    const Asked asked = ask(staying);
    EXPECT_EQ(asked.end, Asked::End::Answered);
    EXPECT_FALSE(programEnded);
    EXPECT_EQ(boxes.boxes.size(), 1);
    expectMade(asked.id, 1);
}

TEST_P(RequestContract, QuittingDuringTheWaitInsistedLeavesItUnknown)
{
    FakeCarrier quitting;
    quitting.waitMs = 60000;
    quitting.duringWait = [this](const Back&) {
        boxes.answer(MsgBox::Yes);
        EXPECT_TRUE(ProgramEnd::end());
    };
    const Asked asked = ask(quitting);
    EXPECT_EQ(asked.end, Asked::End::Left);
    EXPECT_TRUE(programEnded);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes.last().text, Exchange::LeaveQuestion(partyText(adaptor->party())));
    EXPECT_EQ(read(db(), asked.id).state, State::Unknown);
    EXPECT_TRUE(heldBy(asked.id) || kit->months().isEmpty());
    EXPECT_TRUE(listed(asked.id));
}

TEST_P(RequestContract, NothingReachingThePartyEndsItNotMade)
{
    FakeCarrier failing;
    failing.fails = QStringLiteral("未能送出");
    const Asked asked = ask(failing);
    EXPECT_EQ(asked.end, Asked::End::NotSent);
    EXPECT_EQ(read(db(), asked.id).state, State::Refused);
    EXPECT_TRUE(heldBy(0));
}

// A late answer is written on its row once and told; the same numbers
// again change nothing; other numbers are kept on a row of their own,
// unapplied and listed, the first numbers untouched.
TEST_P(RequestContract, LateAnswersAreWrittenOnceAndTold)
{
    FakeCarrier carrier;
    const Asked asked = ask(carrier);
    ASSERT_EQ(asked.end, Asked::End::Unknown);
    ASSERT_TRUE(carrier.back.has_value());

    (*carrier.back)(kit->made(1));
    ASSERT_TRUE(until([&] { return told.size() == 1; }));
    EXPECT_EQ(told[0].id, asked.id);
    expectMade(asked.id, 1);

    // The same answer again: told or not, nothing new is written.
    (*carrier.back)(kit->made(1));
    QCoreApplication::processEvents();
    if (told.size() == 2) {
        EXPECT_EQ(told[1].answered.end.ended, Ended::AlreadySo);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM 外部请求日志")).toInt(), 1);

    const int before = int(told.size());
    (*carrier.back)(kit->made(2));
    ASSERT_TRUE(until([&] { return told.size() == before + 1; }));
    EXPECT_EQ(told.last().answered.end.ended, Ended::Kept);
    const Entry apart = told.last().answered.end.entry;
    EXPECT_NE(apart.id, asked.id);
    EXPECT_TRUE(apart.unapplied);
    EXPECT_EQ(apart.made, kept(madeBy(2)));
    EXPECT_TRUE(listed(apart.id));
    expectMade(asked.id, 1);
}

// A late answer that comes while the window still says the wait's outcome
// is kept for it, to be said in that outcome's place; once the window is
// gone nothing is told, but the answer is written all the same.
TEST_P(RequestContract, ALateAnswerIsKeptWhileTheOutcomeIsSaid)
{
    FakeCarrier carrier;
    const Asked asked = ask(carrier);
    ASSERT_EQ(asked.end, Asked::End::Unknown);
    {
        HoldLate hold(asked.id);
        (*carrier.back)(kit->made(1));
        const std::optional<Late> late = hold.take();
        ASSERT_TRUE(late.has_value());
        EXPECT_EQ(late->reply.said, Said::Made);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(read(db(), asked.id).state, State::Done);
}

TEST_P(RequestContract, ALateAnswerAfterTheWindowWentIsWrittenAndToldToNobody)
{
    FakeCarrier carrier;
    const Asked asked = ask(carrier);
    ASSERT_EQ(asked.end, Asked::End::Unknown);
    owner.reset();
    (*carrier.back)(kit->made(1));
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.isEmpty());
    expectMade(asked.id, 1);
}

// Made after not made: what the party did stands, unapplied, holding the
// months and listed until settled.
TEST_P(RequestContract, MadeAfterNotMadeIsKeptUnappliedAndHolds)
{
    FakeCarrier carrier;
    carrier.inSend = kit->notMade();
    const Asked asked = ask(carrier);
    ASSERT_EQ(read(db(), asked.id).state, State::Refused);
    (*carrier.back)(kit->made(1));
    ASSERT_TRUE(until([&] { return told.size() == 1; }));
    const Entry row = read(db(), asked.id);
    EXPECT_EQ(row.state, State::Done);
    EXPECT_TRUE(row.unapplied);
    EXPECT_EQ(row.made, kept(madeBy(1)));
    EXPECT_FALSE(kit->applied(db(), 1));
    EXPECT_TRUE(heldBy(asked.id));
    EXPECT_TRUE(listed(asked.id));
}

// A made reply whose write fails, on a row sent (in time), unknown (late)
// or refused (made after not made): its numbers stay on the row, listed,
// the months held, and the caller is told it failed.
void RequestContract::failedWrite(Row r)
{
    FakeCarrier carrier;
    if (r == Row::Refused)
        carrier.inSend = kit->notMade();
    // The books fail once the request is recorded (a party's dry run of its
    // months writes them too), as the reply comes in time.
    if (r == Row::Sent)
        carrier.duringWait = [this](const Back& b) {
            blockTheBooks(true);
            b(kit->made(1));
        };
    const Asked asked = ask(carrier);
    if (r != Row::Sent) {
        blockTheBooks(true);
        (*carrier.back)(kit->made(1));
        ASSERT_TRUE(until([&] { return told.size() == 1; }));
    }
    blockTheBooks(false);
    // The caller learns it was not recorded (an error, or kept unapplied),
    // unless the party's answer is recorded by its desk afterwards.
    const Entry row = read(db(), asked.id);
    if (r != Row::Refused && !row.recording && !(r == Row::Sent ? asked.answered : told[0].answered).end.unapplied) {
        EXPECT_TRUE(r == Row::Sent ? (asked.error || asked.answered.notApplied)
                                   : (told[0].error || told[0].answered.notApplied));
    }
    expectKeptNotApplied(asked.id, 1);
}
TEST_P(RequestContract, AFailedWriteOnARowSentKeepsWhatWasMade) { failedWrite(Row::Sent); }
TEST_P(RequestContract, AFailedWriteOnARowUnknownKeepsWhatWasMade) { failedWrite(Row::Unknown); }
TEST_P(RequestContract, AFailedWriteOnARowRefusedKeepsWhatWasMade) { failedWrite(Row::Refused); }

// An earlier request left without an outcome is the same request asked
// again: found, and settled by the operator's finding — made records what
// it was sent for (or what he read in the party's records), not made frees
// the months. A finding never overwrites numbers a party made.
void RequestContract::earlierSettled(Said finding)
{
    FakeCarrier first;
    const Asked asked = ask(first);
    ASSERT_EQ(asked.end, Asked::End::Unknown);
    FakeCarrier again;
    const std::shared_ptr<Adaptor> retry = kit->adaptor(db(), again);
    const std::optional<Entry> earlier = Host::earlier(db(), *retry);
    ASSERT_TRUE(earlier.has_value());
    EXPECT_EQ(earlier->id, asked.id);
    const Made sentFor = retry->sentFor(*earlier);
    Host::found(db(), *retry, *earlier, finding, QStringLiteral("操作员核对"), QDateTime::currentDateTime(), madeBy(1));
    const Entry row = read(db(), asked.id);
    if (finding == Said::Made) {
        expectMade(asked.id, sentFor.isEmpty() ? madeBy(1) : sentFor, 1);
    } else {
        EXPECT_EQ(row.state, State::Refused);
        EXPECT_TRUE(heldBy(0));
    }
    EXPECT_FALSE(Host::earlier(db(), *retry).has_value());
    EXPECT_EQ(again.sent, 0);
}
TEST_P(RequestContract, AnEarlierRequestFoundMadeIsRecordedByWhatItWasSentFor) { earlierSettled(Said::Made); }
TEST_P(RequestContract, AnEarlierRequestFoundNotMadeFreesItsMonths) { earlierSettled(Said::NotMade); }

TEST_P(RequestContract, AFindingNeverOverwritesWhatThePartyMade)
{
    FakeCarrier carrier;
    const Asked asked = ask(carrier);
    ASSERT_EQ(asked.end, Asked::End::Unknown);
    blockTheBooks(true);
    (*carrier.back)(kit->made(1));
    ASSERT_TRUE(until([&] { return told.size() == 1; }));
    blockTheBooks(false);
    ASSERT_EQ(read(db(), asked.id).made, kept(madeBy(1)));

    Host::found(db(), *adaptor, read(db(), asked.id), Said::NotMade, QStringLiteral("操作员核对"),
                QDateTime::currentDateTime());
    EXPECT_EQ(read(db(), asked.id).state, State::Done);
    expectKeptNotApplied(asked.id, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryParty, RequestContract, ::testing::ValuesIn(kKits),
                         [](const ::testing::TestParamInfo<Contract::NamedKit>& info) { return info.param.name; });

// A party is registered once, by its adaptor, under texts of its own.
TEST(PartyRegistration, APartyIsKnownByItsTextsOnceRegistered)
{
    const Party wallet = Registration<TestWallet>::party();
    EXPECT_EQ(Registration<TestWallet>::party(), wallet);
    EXPECT_EQ(partyText(wallet), QStringLiteral("测试钱包"));
    EXPECT_EQ(partyOf(QStringLiteral("测试钱包")), wallet);
    EXPECT_EQ(settledIn(wallet), QStringLiteral("停车费收费"));
    EXPECT_TRUE(parties().contains(wallet));
    EXPECT_THROW(registerParty({QStringLiteral("测试钱包"), QStringLiteral("别处"), {}}), AppError);
    EXPECT_THROW(registerParty({QStringLiteral("扫码支付"), QStringLiteral("别处"), {}}), AppError);
    EXPECT_EQ(registerParty({partyText(Party::VatFile), settledIn(Party::VatFile, false), settledIn(Party::VatFile, true)}),
              Party::VatFile);
    EXPECT_THROW(partyOf(QStringLiteral("无此对方")), AppError);
}

// Every party the journal knows has an adaptor of its own among the kits,
// so every one of them keeps the contract: a party without one fails here.
class EveryPartysKit : public DbTest {};

TEST_F(EveryPartysKit, EachPartyIsRunByItsOwnAdaptor)
{
    QList<Party> run;
    for (const Contract::NamedKit& k : kKits) {
        FakeCarrier none;
        const std::unique_ptr<Kit> kit = k.make();
        run << kit->adaptor(db(), none)->party();
    }
    for (Party p : parties())
        EXPECT_EQ(run.count(p), 1) << partyText(p).toStdString();
}
