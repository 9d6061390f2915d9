// The contract every party's adaptor keeps with the request host: the same
// cells of a request's life, run over each party with its carrier faked and
// its window's and caller's roads as the program takes them, give the same
// outcomes. Whatever a party made is on a row, held and listed until it is
// settled, never overwritten or refused away, and applied only as the books
// show it; a request without a reply is unknown, never failed, and holds its
// months and tickets until it ends; a late answer is written once and told;
// an earlier request is settled by what it was sent for. A party that
// answers only within its run (its window drives the program) is asked only
// what it can meet: its own replies, never a wait. A party added here by one
// adaptor keeps it with no other change.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>

#include "common/Dialect.h"
#include "common/Sql.h"
#include "ledger/TicketStock.h"
#include "platform/Errors.h"
#include "platform/ExchangeWait.h"
#include "platform/MsgBox.h"
#include "platform/ProgramEnd.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestBook.h"
#include "requests/RequestHost.h"
#include "shell/Connection.h"
#include "support/BetweenStatements.h"
#include "support/DbFixture.h"
#include "support/JournalEnds.h"
#include "support/QtPrint.h"
#include "support/RequestContract.h"
#include "support/ServerClock.h"

using namespace OutsideRequests;
using Contract::FakeCarrier;
using Contract::Kit;

std::unique_ptr<Kit> makeQrPaymentKit();
std::unique_ptr<Kit> makeEInvoiceKit();
std::unique_ptr<Kit> makeVatFileKit();
std::unique_ptr<Kit> makeTaxPrintKit();
std::unique_ptr<Kit> makeTaxRefundKit();
std::unique_ptr<Kit> makeTestWalletKit();

namespace {

// The kits of the parties, each built anew for a test: every party there
// is, and one added in the test. Those the program waits for, and those
// whose window drives the program and answers within the run.
const Contract::NamedKit kWaited[] = {
    {"QrPayment", makeQrPaymentKit},
    {"EInvoice", makeEInvoiceKit},
    {"VatFile", makeVatFileKit},
    {"TestWallet", makeTestWalletKit},
};
const Contract::NamedKit kWindowDriven[] = {
    {"TaxPrint", makeTaxPrintKit},
    {"TaxRefund", makeTaxRefundKit},
};
// Those whose made reply is on a ticket of the suite's own books (a print,
// a red letter).
const Contract::NamedKit kTicketMaking[] = {
    {"VatFile", makeVatFileKit},
    {"TaxPrint", makeTaxPrintKit},
    {"TaxRefund", makeTaxRefundKit},
};
// Those whose earlier request found made is written by the host (not
// matched first by a window in its own books).
const Contract::NamedKit kHostFound[] = {
    {"QrPayment", makeQrPaymentKit},
    {"EInvoice", makeEInvoiceKit},
    {"TaxPrint", makeTaxPrintKit},
    {"TestWallet", makeTestWalletKit},
};
std::vector<Contract::NamedKit> everyKit()
{
    std::vector<Contract::NamedKit> all(std::begin(kWaited), std::end(kWaited));
    all.insert(all.end(), std::begin(kWindowDriven), std::end(kWindowDriven));
    return all;
}

std::string kitName(const ::testing::TestParamInfo<Contract::NamedKit>& info) { return info.param.name; }

// A second desk on the same database file: a connection of its own, as
// another program on the database has.
class SecondDesk {
public:
    explicit SecondDesk(const QString& path)
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        d.setDatabaseName(path);
        if (d.open())
            Dialect::prepareEmbedded(d);
    }
    ~SecondDesk()
    {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    SecondDesk(const SecondDesk&) = delete;
    SecondDesk& operator=(const SecondDesk&) = delete;
    QSqlDatabase db() const { return QSqlDatabase::database(kName, false); }

private:
    static inline const QString kName = QStringLiteral("Tolvane.SecondDesk");
};

} // namespace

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

    // The request run by the host for its window; a reply handed to the
    // window to match (in the run, or late while it is there) is matched
    // as that window matches it.
    Asked ask(FakeCarrier& c)
    {
        adaptor = kit->adaptor(db(), c);
        const Asked asked = Host::run(db(), owner.get(), adaptor, [this](const Late& l) {
            told << l;
            if (l.toMatch)
                match(l.id, l.reply);
        });
        lastAsked = asked.id;
        if (asked.toMatch)
            match(asked.id, asked.reply);
        return asked;
    }
    void match(qint64 id, const Reply& r)
    {
        try {
            matchFailed = kit->match(db(), *adaptor, id, r);
        } catch (const AppError& e) {
            matchFailed = e.description();
        }
    }
    // The request run and left without an outcome: a party waited for
    // by its deadline, one whose window drives the program by its window
    // going during the run.
    Asked leftUnknown(FakeCarrier& c)
    {
        if (const std::optional<Delivery> nothing = kit->nothingSure())
            c.inSend = *nothing;
        return ask(c);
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
    // Every month and ticket of the request held by request `id` (0: by
    // none).
    bool heldBy(qint64 id) const
    {
        for (qint64 m : kit->months())
            if (holderOfMonth(db(), m) != id)
                return false;
        for (qint64 t : kit->tickets())
            if (TicketStock::read(db(), t).heldBy != id)
                return false;
        return true;
    }
    // The ticket made reply n is on is no other road's to take: held by
    // request `id`, or issued or voided already.
    bool ticketKept(qint64 id, int n) const
    {
        const qint64 t = kit->madeTicket(db(), n);
        if (t == 0)
            return true;
        const TicketStock::Ticket ticket = TicketStock::read(db(), t);
        return ticket.heldBy == id || !ticket.issued.isEmpty() || !ticket.voided.isEmpty();
    }
    // The row is listed for the operator: without an outcome, or done and
    // left unapplied (or its recording left by its desk).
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
    Made madeBy(int n) const { return made[n]; }
    bool kitIs(const char* name) const { return std::string(GetParam().name) == name; }
    // Those numbers are on a row of the journal.
    bool onARow(const Made& m)
    {
        for (const QString& id : rows(QStringLiteral("SELECT ID FROM 外部请求日志")))
            if (read(db(), id.toLongLong()).made == kept(m))
                return true;
        return false;
    }

    // What a made reply n left on its row: its numbers, done, and as the
    // party's road leaves it: applied (the books show it, nothing held,
    // nothing listed), recording for its caller (held, not listed while its
    // desk records it; followed below), or unapplied (held, listed, the
    // books untouched).
    void expectMadeNow(qint64 id, const Made& made, int n, Books then)
    {
        const Entry row = read(db(), id);
        EXPECT_EQ(row.state, State::Done);
        EXPECT_EQ(row.made, kept(made));
        EXPECT_EQ(row.books(), then);
        switch (then) {
        case Books::Applied:
            EXPECT_TRUE(heldBy(0));
            EXPECT_TRUE(kit->applied(db(), n));
            EXPECT_FALSE(listed(id));
            break;
        case Books::Recording:
        case Books::Unapplied:
            EXPECT_TRUE(heldBy(id));
            EXPECT_EQ(listed(id), then == Books::Unapplied) << "listed once nobody records it";
            EXPECT_FALSE(kit->applied(db(), n));
            break;
        default:
            ADD_FAILURE() << "a made reply comes to applied, recording or unapplied";
        }
    }
    // A recording followed: listed once the time a recording takes is over
    // with nobody recording it, and recorded by its caller as the program
    // records it: settled, the books showing it, nothing held.
    void followRecording(qint64 id, int n)
    {
        ASSERT_EQ(read(db(), id).books(), Books::Recording);
        {
            const ServerClockAhead aDayLater(24 * 3600);
            EXPECT_TRUE(listed(id)) << "its desk did not record it in its time";
        }
        ASSERT_TRUE(kit->record(db(), id, n));
        EXPECT_EQ(read(db(), id).books(), Books::Settled);
        EXPECT_TRUE(heldBy(0));
        EXPECT_TRUE(kit->applied(db(), n));
        EXPECT_FALSE(listed(id));
    }
    void expectMade(qint64 id, const Made& made, int n, Books then)
    {
        expectMadeNow(id, made, n, then);
        if (then == Books::Recording)
            followRecording(id, n);
    }
    void expectMade(qint64 id, int n, Books then) { expectMade(id, madeBy(n), n, then); }
    // What a made reply left on its row when it was not applied: its
    // numbers, never refused away, unknown or unapplied, what it is for
    // held and the row listed.
    void expectKeptNotApplied(qint64 id, int n)
    {
        const Entry row = read(db(), id);
        EXPECT_EQ(row.made, kept(madeBy(n)));
        EXPECT_TRUE(row.state == State::Unknown || row.books() == Books::Unapplied) << row.outcome.toStdString();
        EXPECT_TRUE(heldBy(id));
        EXPECT_TRUE(listed(id));
        EXPECT_FALSE(kit->applied(db(), n));
    }
    void inTime(bool made, bool inSend);
    enum class Row { Sent, Unknown, Refused };
    void failedWrite(Row r);
    void earlierSettled(Said finding);
    void takenSince(Said finding);
    void madeAfterNotMadeThere(bool betweenReadAndWrite);
    void secondMadeAfterMadeThere(bool betweenReadAndWrite);
    void settledInTheRun(Finding f);
    void takenDuringTheQuestion(Finding f);
    int requests() { return scalar(QStringLiteral("SELECT COUNT(*) FROM 外部请求日志")).toInt(); }
    // The operator's answer to the question on the earlier request `e`, as
    // its adaptor asks it before `a` is sent: the button of finding `f`, and
    // each number its offer reads that the row lacks, as reply 1 made it.
    void answerEarlier(const Adaptor& a, const Entry& e, Finding f)
    {
        const Question q = a.earlierQuestion(e);
        for (qsizetype i = 0; i < q.offers.size(); ++i) {
            if (q.offers[i].finding != f)
                continue;
            // [否] walks on to the next finding; the last is [否] of the box
            // that offers the last two.
            for (qsizetype k = 0; k < i; ++k)
                boxes.answer(MsgBox::No);
            if (i + 1 < q.offers.size() || i == 0)
                boxes.answer(MsgBox::Yes);
            const Made& by = madeBy(1);
            for (const ReadNumber& r : q.offers[i].reads) {
                const auto number = [&](const Made& m) -> QString {
                    switch (r.field) {
                    case ReadNumber::Order: return m.order;
                    case ReadNumber::MerchantOrder: return m.merchantOrder;
                    case ReadNumber::PaidAt: return m.paidAt.isValid() ? m.paidAt.toString(Sql::DateTimeForm) : QString();
                    case ReadNumber::InvoiceCode: return m.invoiceCode;
                    case ReadNumber::InvoiceNumber: return m.invoiceNumber;
                    case ReadNumber::Book: return m.book;
                    case ReadNumber::Number: return m.number;
                    }
                    return {};
                };
                if (number(e.made).isEmpty())
                    boxes.answerInput(number(by));
            }
            return;
        }
        ADD_FAILURE() << "no offer of that finding in: " << q.text.toStdString();
    }

    std::unique_ptr<Kit> kit;
    std::unique_ptr<QWidget> owner;
    std::shared_ptr<Adaptor> adaptor;
    QList<Late> told;
    QString matchFailed; // why the window's match of a reply failed
    qint64 lastAsked = 0; // the request ask() ran last
    Made made[3];
};

// A party waited for: late, left by a deadline, a close or a quit.
class WaitedContract : public RequestContract {};
// A party whose window drives the program and answers within the run.
class WindowDrivenContract : public RequestContract {};
// A party whose earlier request found made is written by the host.
class HostFoundContract : public RequestContract {};
// A party whose made reply is on a ticket of the suite's books.
class TicketMakingContract : public RequestContract {};

// A reply in time, handed over in the send or during the wait: made is on
// the row as the party's road leaves it; not made frees the months and
// tickets with nothing applied.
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
    EXPECT_TRUE(matchFailed.isEmpty()) << matchFailed.toStdString();
    if (made) {
        expectMade(asked.id, 1, kit->madeInTime());
    } else {
        EXPECT_EQ(read(db(), asked.id).state, State::Refused);
        EXPECT_FALSE(kit->applied(db(), 1));
        EXPECT_TRUE(heldBy(0));
        EXPECT_FALSE(listed(asked.id));
    }
    EXPECT_EQ(carrier.sent, 1);
}
TEST_P(RequestContract, MadeInTheSend) { inTime(true, true); }
TEST_P(RequestContract, NotMadeInTheSend) { inTime(false, true); }
TEST_P(WaitedContract, MadeDuringTheWait) { inTime(true, false); }
TEST_P(WaitedContract, NotMadeDuringTheWait) { inTime(false, false); }

// Without a reply (the deadline passes, the window closes) the request is
// unknown, what it is for held and the request listed; nothing reaching
// the party ends it not made, all of it free.
TEST_P(WaitedContract, NoReplyByTheDeadlineLeavesItUnknownAndHolding)
{
    FakeCarrier never;
    const Asked asked = ask(never);
    EXPECT_EQ(asked.end, Asked::End::Unknown);
    EXPECT_EQ(read(db(), asked.id).state, State::Unknown);
    EXPECT_TRUE(heldBy(asked.id));
    EXPECT_TRUE(listed(asked.id));
}

TEST_P(WaitedContract, TheWindowClosingDuringTheWaitLeavesItUnknownAndHolding)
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
TEST_P(WaitedContract, QuittingDuringTheWaitRefusedWaitsForTheReply)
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
    expectMade(asked.id, 1, kit->madeInTime());
}

TEST_P(WaitedContract, QuittingDuringTheWaitInsistedLeavesItUnknown)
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
    ASSERT_EQ(boxes.boxes.size(), 1) << boxes.texts().join("\n").toStdString();
    EXPECT_EQ(boxes.boxes.last().text, Exchange::LeaveQuestion(partyText(adaptor->party())));
    EXPECT_TRUE(boxes.boxes.last().text.contains("程序运行期间迟到的答复仍会记录"));
    EXPECT_EQ(read(db(), asked.id).state, State::Unknown);
    EXPECT_TRUE(heldBy(asked.id));
    EXPECT_TRUE(listed(asked.id));
}

// A quit insisted on ends the wait at once: the run is over before the
// next event is handled, never running on to the party's deadline.
TEST_P(WaitedContract, AQuitInsistedOnEndsTheWaitAtOnce)
{
    struct Seen {
        bool returned = false;
        bool ranOn = false; // the wait still running once the quit was handled
    };
    const auto seen = std::make_shared<Seen>();
    FakeCarrier quitting;
    quitting.waitMs = 600000;
    quitting.duringWait = [this, seen](const Back& b) {
        boxes.answer(MsgBox::Yes);
        EXPECT_TRUE(ProgramEnd::end());
        QMetaObject::invokeMethod(
            qApp,
            [seen, b] {
                if (seen->returned)
                    return;
                seen->ranOn = true;
                b(Delivery{false, {}, QStringLiteral("答复无法读取")}); // ends a wait that ran on
            },
            Qt::QueuedConnection);
    };
    const Asked asked = ask(quitting);
    seen->returned = true;
    EXPECT_FALSE(seen->ranOn) << "the wait ran on after the quit was insisted on";
    EXPECT_EQ(asked.end, Asked::End::Left);
    EXPECT_EQ(read(db(), asked.id).state, State::Unknown);
    EXPECT_EQ(read(db(), asked.id).outcome, adaptor->leftText(true));
    QCoreApplication::processEvents();
}

// While its wait lasts the request is in the air: no other desk takes it
// for left (by the database's clock, whatever the desks' own), where "not
// made" would free what the party may still be paying for. Once the wait
// is over it is listed.
TEST_P(WaitedContract, ARequestInItsWaitIsOpenElsewhereOnlyOnceTheWaitIsOver)
{
    FakeCarrier waiting;
    waiting.waitMs = 60000;
    std::optional<bool> listedInTheWait;
    waiting.duringWait = [this, &listedInTheWait](const Back& b) {
        {
            // Half the wait gone by the database's clock.
            ServerClockAhead later(30);
            listedInTheWait = listed(b.requestId());
        }
        b(Delivery{false, {}, QStringLiteral("答复无法读取")});
    };
    const Asked asked = ask(waiting);
    ASSERT_TRUE(listedInTheWait.has_value());
    EXPECT_FALSE(*listedInTheWait) << "a request still in its wait was open to another desk";
    ASSERT_EQ(read(db(), asked.id).state, State::Unknown);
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
    EXPECT_FALSE(listed(asked.id));
}

// Asked to quit while its window drives the program, the question promises
// no late answer: the program never answers by itself. A party that may
// answer late says that it is still recorded (WaitedContract above).
TEST_P(WindowDrivenContract, QuittingWhileTheProgramIsDrivenPromisesNoLateAnswer)
{
    FakeCarrier driven;
    driven.onCarry = [this](const Back&) {
        boxes.answer(MsgBox::No);
        EXPECT_FALSE(ProgramEnd::end());
    };
    driven.inSend = kit->made(1);
    const Asked asked = ask(driven);
    EXPECT_EQ(asked.end, Asked::End::Answered);
    EXPECT_FALSE(programEnded);
    ASSERT_FALSE(boxes.boxes.isEmpty());
    const QString question = boxes.boxes.first().text;
    EXPECT_EQ(question, Exchange::LeaveQuestion(partyText(adaptor->party()), adaptor->whenLeft()));
    EXPECT_FALSE(question.contains("迟到的答复")) << question.toStdString();
    EXPECT_TRUE(question.contains("税控软件的记录")) << question.toStdString();
}

// A party whose window drives the program says what came of the run: each
// of its replies is written as it reads — nothing sure leaves the request
// unknown, holding and listed; a print that came out wrong (or under
// another number) is done, with nothing of it to record, what it held free.
TEST_P(WindowDrivenContract, TheRepliesItGivesAreWrittenAsTheyRead)
{
    for (const Kit::OwnReply& own : kit->ownReplies()) {
        SCOPED_TRACE(own.name);
        FakeCarrier carrier;
        carrier.inSend = own.d;
        const Asked asked = ask(carrier);
        ASSERT_EQ(asked.end, Asked::End::Answered) << asked.why.toStdString();
        EXPECT_FALSE(asked.toMatch);
        const Entry row = read(db(), asked.id);
        EXPECT_EQ(row.state, own.state);
        EXPECT_EQ(row.outcome, own.outcome);
        EXPECT_EQ(row.made.isEmpty(), !own.unapplied);
        EXPECT_EQ(carrier.sent, 1);
        if (own.unapplied) {
            // Made all the same: held and listed until it is settled from
            // the book, by the finding its line offers.
            EXPECT_EQ(row.books(), Books::Unapplied);
            EXPECT_TRUE(heldBy(asked.id));
            EXPECT_TRUE(ticketKept(asked.id, 1));
            std::optional<BookLine> line;
            for (const BookLine& l : book(db(), QStringLiteral("01")))
                if (l.entry.id == asked.id)
                    line = l;
            ASSERT_TRUE(line.has_value()) << "listed in the book";
            ASSERT_FALSE(line->question.offers.isEmpty());
            const Written written =
                writeFinding(db(), *line, line->question.offers[0].finding, {}, QStringLiteral("1001"), QDateTime::currentDateTime());
            EXPECT_TRUE(written.written) << written.text.toStdString();
            EXPECT_TRUE(ticketKept(0, 1)) << "set aside, never free again";
            EXPECT_FALSE(listed(asked.id));
        } else if (own.state == State::Unknown) {
            EXPECT_TRUE(heldBy(asked.id));
            EXPECT_TRUE(listed(asked.id));
            // Found not printed, it frees what it held for the next reply.
            kit->found(db(), *adaptor, row, Said::NotMade, {});
            ASSERT_EQ(read(db(), asked.id).state, State::Refused);
        } else {
            EXPECT_EQ(row.books(), Books::Applied);
            EXPECT_FALSE(listed(asked.id));
        }
        EXPECT_TRUE(heldBy(0));
        for (int n : {1, 2})
            EXPECT_FALSE(kit->applied(db(), n));
    }
}

// A late answer is written on its row once and told; the same numbers
// again change nothing; other numbers are kept on a row of their own,
// unapplied and listed, the first numbers untouched.
TEST_P(WaitedContract, LateAnswersAreWrittenOnceAndTold)
{
    FakeCarrier carrier;
    const Asked asked = ask(carrier);
    ASSERT_EQ(asked.end, Asked::End::Unknown);
    ASSERT_TRUE(carrier.back.has_value());

    (*carrier.back)(kit->made(1));
    ASSERT_TRUE(until([&] { return told.size() == 1; }));
    EXPECT_EQ(told[0].id, asked.id);
    EXPECT_TRUE(matchFailed.isEmpty()) << matchFailed.toStdString();
    expectMadeNow(asked.id, madeBy(1), 1, kit->madeInTime());

    // The same answer again, then other numbers: told in the order they
    // came, the repeat writing nothing new (told as the party reads it: a
    // repeat it reads as nothing sure is not told).
    const bool repeatTold = adaptor->read(kit->made(1)).said != Said::Nothing;
    (*carrier.back)(kit->made(1));
    (*carrier.back)(kit->made(2));
    ASSERT_TRUE(until([&] { return told.last().reply.made == madeBy(2); }));
    ASSERT_EQ(told.size(), repeatTold ? 3 : 2);
    EXPECT_EQ(told.first().reply.made, madeBy(1));
    for (const Late& repeat : told.mid(1, told.size() - 2)) {
        EXPECT_EQ(repeat.reply.made, madeBy(1));
        EXPECT_EQ(repeat.answered.end.ended, Ended::AlreadySo);
    }
    EXPECT_TRUE(matchFailed.isEmpty()) << matchFailed.toStdString();

    const QStringList apart = rows(QStringLiteral("SELECT ID FROM 外部请求日志 WHERE ID <> ?"), {asked.id});
    ASSERT_EQ(apart.size(), 1) << "the other numbers on a row of their own";
    const Entry other = read(db(), apart.first().toLongLong());
    EXPECT_EQ(other.state, State::Done);
    EXPECT_TRUE(other.unapplied);
    EXPECT_EQ(other.made, kept(madeBy(2)));
    EXPECT_TRUE(listed(other.id));
    expectMade(asked.id, 1, kit->madeInTime());
}

// A late answer that comes while the window still says the wait's outcome
// is kept for it, to be said in that outcome's place, and so is a second
// one, in the order they came; taken, each is written (or matched by the
// window, as it matches a reply), and once the window is gone nothing more
// is told.
TEST_P(WaitedContract, LateAnswersAreKeptWhileTheOutcomeIsSaid)
{
    FakeCarrier carrier;
    const Asked asked = ask(carrier);
    ASSERT_EQ(asked.end, Asked::End::Unknown);
    {
        HoldLate hold(asked.id);
        (*carrier.back)(kit->made(1));
        (*carrier.back)(kit->made(2));
        QCoreApplication::processEvents();
        EXPECT_TRUE(told.isEmpty()) << "kept, not told";
        const std::optional<Late> first = hold.take();
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->reply.said, Said::Made);
        EXPECT_EQ(first->reply.made, madeBy(1));
        const std::optional<Late> second = hold.take();
        ASSERT_TRUE(second.has_value()) << "a second late answer is kept too";
        EXPECT_EQ(second->reply.made, madeBy(2));
        EXPECT_FALSE(hold.take().has_value());
        for (const Late& l : {*first, *second})
            if (l.toMatch)
                match(l.id, l.reply);
        owner.reset();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(read(db(), asked.id).state, State::Done);
    EXPECT_EQ(read(db(), asked.id).made, kept(madeBy(1)));
    EXPECT_TRUE(onARow(madeBy(2))) << "the second on a row of its own";
}

// Those not taken while it is said are told in the order they came, once
// the window has said the outcome.
TEST_P(WaitedContract, LateAnswersNotTakenAreToldInTheirOrderOnceTheOutcomeIsSaid)
{
    FakeCarrier carrier;
    const Asked asked = ask(carrier);
    ASSERT_EQ(asked.end, Asked::End::Unknown);
    {
        HoldLate hold(asked.id);
        (*carrier.back)(kit->made(1));
        (*carrier.back)(kit->made(2));
    }
    ASSERT_TRUE(until([&] { return told.size() == 2; }));
    EXPECT_EQ(told[0].reply.made, madeBy(1));
    EXPECT_EQ(told[1].reply.made, madeBy(2));
}

// With the window gone, a late answer is written as the party reads it
// with nobody there to match it, and told to nobody.
TEST_P(WaitedContract, ALateAnswerAfterTheWindowWentIsWrittenAndToldToNobody)
{
    FakeCarrier carrier;
    const Asked asked = ask(carrier);
    ASSERT_EQ(asked.end, Asked::End::Unknown);
    owner.reset();
    (*carrier.back)(kit->made(1));
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.isEmpty());
    expectMade(asked.id, 1, kit->madeUnwatched());
}

// The program's connection replaced after the run (注销 closes it, a new
// login opens another): a late answer is written through the connection
// of the moment, never one held from the run.
TEST_P(WaitedContract, ALateAnswerAfterTheConnectionWasReplacedIsWritten)
{
    FakeCarrier carrier;
    const Asked asked = ask(carrier);
    ASSERT_EQ(asked.end, Asked::End::Unknown);
    CloseDbConnection();
    ASSERT_TRUE(ConnectDatabase());
    (*carrier.back)(kit->made(1));
    ASSERT_TRUE(until([&] { return told.size() == 1; }));
    EXPECT_FALSE(told[0].error.has_value()) << told[0].error->description().toStdString();
    EXPECT_TRUE(matchFailed.isEmpty()) << matchFailed.toStdString();
    expectMade(asked.id, 1, kit->madeInTime());
}

// Made after not made: what the party did stands, unapplied, holding what
// it is for and listed until settled.
TEST_P(WaitedContract, MadeAfterNotMadeIsKeptUnappliedAndHolds)
{
    FakeCarrier carrier;
    carrier.inSend = kit->notMade();
    const Asked asked = ask(carrier);
    ASSERT_EQ(read(db(), asked.id).state, State::Refused);
    (*carrier.back)(kit->made(1));
    ASSERT_TRUE(until([&] { return told.size() == 1; }));
    EXPECT_FALSE(told[0].toMatch) << "found not made before: recorded, never matched";
    expectMadeNow(asked.id, madeBy(1), 1, Books::Unapplied);
}

// A made answer kept apart while another row holds what it is for takes
// it back as soon as that row gives it back (settled, here refunded): what
// it is for is never free while a made answer for it waits to be settled.
TEST_P(WaitedContract, AnAnswerKeptApartTakesBackWhatTheOtherRowGivesBack)
{
    FakeCarrier carrier;
    const Asked asked = ask(carrier);
    ASSERT_EQ(asked.end, Asked::End::Unknown);
    owner.reset(); // nobody there to match what comes
    kit->failWrites(db(), true);
    (*carrier.back)(kit->made(1));
    kit->failWrites(db(), false);
    if (read(db(), asked.id).state == State::Unknown)
        kit->found(db(), *adaptor, read(db(), asked.id), Said::NotMade, {});
    ASSERT_EQ(read(db(), asked.id).books(), Books::Unapplied);
    (*carrier.back)(kit->made(2));
    const QStringList apart = rows(QStringLiteral("SELECT ID FROM 外部请求日志 WHERE ID <> ?"), {asked.id});
    ASSERT_EQ(apart.size(), 1);
    const qint64 second = apart.first().toLongLong();
    ASSERT_EQ(read(db(), second).books(), Books::Unapplied);
    EXPECT_TRUE(heldBy(asked.id));

    ASSERT_TRUE(settled(db(), asked.id, Settlement::Refunded, QStringLiteral("已退款"), QStringLiteral("1001"),
                        QDateTime::currentDateTime()));
    EXPECT_TRUE(heldBy(second)) << "taken back by the answer kept apart";
    EXPECT_TRUE(listed(second));
}

// A made reply whose write fails — the write the party's made answer makes
// (the months, the ticket, the red letter's voids, the print's recording
// row) — on a row sent (in time), unknown (late) or refused (made after
// not made): its numbers stay on the row, listed, what it is for held, and
// the caller is told it failed.
void RequestContract::failedWrite(Row r)
{
    FakeCarrier carrier;
    if (r == Row::Refused)
        carrier.inSend = kit->notMade();
    // The writes fail once the request is recorded (a party's dry run of its
    // months writes them too), as the reply comes in time.
    if (r == Row::Sent) {
        carrier.onCarry = [this](const Back&) { kit->failWrites(db(), true); };
        if (kit->answersInTheSend())
            carrier.inSend = kit->made(1);
        else
            carrier.duringWait = [this](const Back& b) { b(kit->made(1)); };
    }
    const Asked asked = ask(carrier);
    if (r != Row::Sent) {
        kit->failWrites(db(), true);
        (*carrier.back)(kit->made(1));
        ASSERT_TRUE(until([&] { return told.size() == 1; }));
    }
    kit->failWrites(db(), false);
    // The window that matched it goes.
    if (!matchFailed.isEmpty())
        kit->unmatched(db(), *adaptor);
    // The caller learns it was not recorded: an error, or kept unapplied
    // with why.
    if (r == Row::Sent) {
        ASSERT_EQ(asked.end, Asked::End::Answered);
        EXPECT_TRUE(asked.error || asked.answered.notApplied || !matchFailed.isEmpty());
    } else {
        EXPECT_TRUE(told[0].error || told[0].answered.notApplied || told[0].answered.end.unapplied ||
                    !matchFailed.isEmpty());
    }
    expectKeptNotApplied(asked.id, 1);
}
TEST_P(RequestContract, AFailedWriteOnARowSentKeepsWhatWasMade)
{
    failedWrite(Row::Sent);
}
TEST_P(WaitedContract, AFailedWriteOnARowUnknownKeepsWhatWasMade)
{
    failedWrite(Row::Unknown);
}
TEST_P(WaitedContract, AFailedWriteOnARowRefusedKeepsWhatWasMade) { failedWrite(Row::Refused); }

// The ticket a made reply is on is no other road's to take while its
// request is kept for its caller's recording, or kept unapplied: held by
// it, or spent (issued, voided) already.
TEST_P(TicketMakingContract, TheTicketAReplyMadeIsKeptForItsRecording)
{
    FakeCarrier carrier;
    carrier.inSend = kit->made(1);
    const Asked asked = ask(carrier);
    ASSERT_EQ(asked.end, Asked::End::Answered);
    ASSERT_TRUE(matchFailed.isEmpty()) << matchFailed.toStdString();
    EXPECT_TRUE(ticketKept(asked.id, 1));
}

TEST_P(TicketMakingContract, TheTicketAReplyMadeIsKeptWhileItIsUnapplied)
{
    failedWrite(Row::Sent);
    EXPECT_TRUE(ticketKept(lastAsked, 1));
}

// An earlier request left without an outcome is the same request asked
// again: found, and settled by the operator's finding through the road the
// program takes — made records what it was sent for (or what he read in the
// party's records), not made frees what it held.
void RequestContract::earlierSettled(Said finding)
{
    FakeCarrier first;
    const Asked asked = leftUnknown(first);
    ASSERT_EQ(read(db(), asked.id).state, State::Unknown);
    FakeCarrier again;
    const std::shared_ptr<Adaptor> retry = kit->adaptor(db(), again);
    const std::optional<Entry> earlier = Host::earlier(db(), *retry);
    ASSERT_TRUE(earlier.has_value());
    EXPECT_EQ(earlier->id, asked.id);
    const Made sentFor = retry->sentFor(*earlier);
    kit->found(db(), *retry, *earlier, finding, madeBy(1));
    if (finding == Said::Made) {
        expectMade(asked.id, sentFor.isEmpty() ? madeBy(1) : sentFor, 1, kit->foundMade());
    } else {
        EXPECT_EQ(read(db(), asked.id).state, State::Refused);
        EXPECT_TRUE(heldBy(0));
        EXPECT_FALSE(listed(asked.id));
    }
    EXPECT_FALSE(Host::earlier(db(), *retry).has_value());
    EXPECT_EQ(again.sent, 0);
}
TEST_P(RequestContract, AnEarlierRequestFoundMadeIsRecordedByWhatItWasSentFor) { earlierSettled(Said::Made); }
TEST_P(RequestContract, AnEarlierRequestFoundNotMadeFreesWhatItHeld) { earlierSettled(Said::NotMade); }

// A finding the operator read before another desk took the row (its window
// matching what the party's records show, as a red letter is confirmed or a
// print located) is written nowhere: the row stays in flight at that desk,
// holding what it is for, nothing of it applied. Once that desk leaves it,
// the finding read anew is written.
void RequestContract::takenSince(Said finding)
{
    FakeCarrier first;
    const Asked asked = leftUnknown(first);
    ASSERT_EQ(read(db(), asked.id).state, State::Unknown);
    FakeCarrier again;
    const std::shared_ptr<Adaptor> otherDesk = kit->adaptor(db(), again);
    const std::optional<Entry> shown = Host::earlier(db(), *otherDesk);
    ASSERT_TRUE(shown.has_value());
    const int requests = scalar(QStringLiteral("SELECT COUNT(*) FROM 外部请求日志")).toInt();

    FakeCarrier none;
    Matched taking = Host::match(db(), nullptr, kit->adaptor(db(), none), read(db(), asked.id), From::Operator);
    ASSERT_TRUE(taking);
    try {
        kit->found(db(), *otherDesk, *shown, finding, madeBy(1));
    } catch (const AppError&) {
        // Refused as the program refuses it there: nothing written.
    }
    const Entry row = read(db(), asked.id);
    EXPECT_EQ(row.state, State::Sent) << row.outcome.toStdString();
    EXPECT_TRUE(row.made.isEmpty());
    EXPECT_TRUE(heldBy(asked.id));
    EXPECT_FALSE(listed(asked.id));
    EXPECT_FALSE(kit->applied(db(), 1));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM 外部请求日志")).toInt(), requests);

    taking.leaveUnknown();
    taking = {};
    const std::optional<Entry> anew = Host::earlier(db(), *otherDesk);
    ASSERT_TRUE(anew.has_value());
    const Made sentFor = otherDesk->sentFor(*anew);
    kit->found(db(), *otherDesk, *anew, finding, madeBy(1));
    if (finding == Said::Made) {
        expectMade(asked.id, sentFor.isEmpty() ? madeBy(1) : sentFor, 1, kit->foundMade());
    } else {
        EXPECT_EQ(read(db(), asked.id).state, State::Refused);
        EXPECT_TRUE(heldBy(0));
    }
    EXPECT_EQ(again.sent, 0);
}
TEST_P(RequestContract, AFindingNotMadeReadBeforeAnotherDeskTookTheRowWritesNothing) { takenSince(Said::NotMade); }
TEST_P(RequestContract, AFindingMadeReadBeforeAnotherDeskTookTheRowWritesNothing) { takenSince(Said::Made); }

// The operator here reads the party's records and finds the request made
// while another desk finds it not made (before his finding is read, or
// between its read and its write): what the party made is news of money,
// never dropped — kept on the row as made after "not made", done and
// unapplied, holding what it was for and listed, its outcome saying that it
// was recorded not made before.
void RequestContract::madeAfterNotMadeThere(bool betweenReadAndWrite)
{
    FakeCarrier first;
    const Asked asked = leftUnknown(first);
    ASSERT_EQ(read(db(), asked.id).state, State::Unknown);
    FakeCarrier here;
    const std::shared_ptr<Adaptor> thisDesk = kit->adaptor(db(), here);
    const std::optional<Entry> shown = Host::earlier(db(), *thisDesk);
    ASSERT_TRUE(shown.has_value());
    const Made sentFor = thisDesk->sentFor(*shown);
    FakeCarrier none;
    const std::shared_ptr<Adaptor> otherDesk = kit->adaptor(db(), none);
    const auto notMadeThere = [&] { kit->found(db(), *otherDesk, read(db(), asked.id), Said::NotMade, {}); };
    if (!betweenReadAndWrite)
        notMadeThere();
    {
        BetweenStatements between(betweenReadAndWrite ? QStringLiteral("UPDATE 外部请求日志") : QString(), notMadeThere);
        kit->found(db(), *thisDesk, *shown, Said::Made, madeBy(1));
        EXPECT_EQ(between.acted(), betweenReadAndWrite);
    }
    const Entry row = read(db(), asked.id);
    EXPECT_EQ(row.state, State::Done) << row.outcome.toStdString();
    EXPECT_EQ(row.books(), Books::Unapplied);
    EXPECT_EQ(row.made, kept(sentFor.isEmpty() ? madeBy(1) : sentFor));
    EXPECT_TRUE(row.outcome.contains(QStringLiteral("；未入账：此前已登记为"))) << row.outcome.toStdString();
    EXPECT_TRUE(heldBy(asked.id));
    EXPECT_TRUE(listed(asked.id));
    EXPECT_FALSE(kit->applied(db(), 1));
}
TEST_P(HostFoundContract, AMadeFindingAfterAnotherDesksNotMadeIsKeptUnapplied) { madeAfterNotMadeThere(false); }
TEST_P(HostFoundContract, AMadeFindingMeetingAnotherDesksNotMadeBeforeItsWriteIsKeptUnapplied)
{
    madeAfterNotMadeThere(true);
}

// The operator reads in the party's records a second thing it made for the
// request (other numbers) while another desk records the first as made:
// the second is news of money as well, kept on a row of its own, done and
// unapplied and listed, never dropped as a finding read before the row
// ended. (A party whose finding records what it was sent for has no second
// numbers to read.)
void RequestContract::secondMadeAfterMadeThere(bool betweenReadAndWrite)
{
    FakeCarrier first;
    const Asked asked = leftUnknown(first);
    ASSERT_EQ(read(db(), asked.id).state, State::Unknown);
    FakeCarrier here;
    const std::shared_ptr<Adaptor> thisDesk = kit->adaptor(db(), here);
    const std::optional<Entry> shown = Host::earlier(db(), *thisDesk);
    ASSERT_TRUE(shown.has_value());
    if (!thisDesk->sentFor(*shown).isEmpty())
        GTEST_SKIP() << "a finding of this party records what it was sent for";
    FakeCarrier none;
    const std::shared_ptr<Adaptor> otherDesk = kit->adaptor(db(), none);
    const auto madeThere = [&] { kit->found(db(), *otherDesk, read(db(), asked.id), Said::Made, madeBy(1)); };
    if (!betweenReadAndWrite)
        madeThere();
    {
        BetweenStatements between(betweenReadAndWrite ? QStringLiteral("UPDATE 外部请求日志") : QString(), madeThere);
        kit->found(db(), *thisDesk, *shown, Said::Made, madeBy(2));
    }
    EXPECT_EQ(read(db(), asked.id).made, kept(madeBy(1)));
    EXPECT_EQ(read(db(), asked.id).state, State::Done);
    const QStringList apart = rows(QStringLiteral("SELECT ID FROM 外部请求日志 WHERE ID <> ?"), {asked.id});
    ASSERT_EQ(apart.size(), 1) << "the second numbers on a row of their own";
    const Entry other = read(db(), apart.first().toLongLong());
    EXPECT_EQ(other.state, State::Done);
    EXPECT_TRUE(other.unapplied);
    EXPECT_EQ(other.made, kept(madeBy(2)));
    EXPECT_TRUE(listed(other.id));
}
TEST_P(HostFoundContract, ASecondMadeFindingAfterAnotherDesksMadeIsKeptApart) { secondMadeAfterMadeThere(false); }
TEST_P(HostFoundContract, ASecondMadeFindingMeetingAnotherDesksMadeBeforeItsWriteIsKeptApart)
{
    secondMadeAfterMadeThere(true);
}

// Two requests of the same months and tickets, the older holding nothing,
// as the journal's first version left them once its upgrade gave the hold
// to one: the one holding found not made gives back what it held, and the
// older, still without an outcome, takes it at once, so no other road takes
// what it may have made; found not made in its turn, it frees them.
TEST_P(RequestContract, AnOlderRequestWithoutAnOutcomeTakesBackWhatAnotherGivesBack)
{
    FakeCarrier first;
    const Asked older = leftUnknown(first);
    ASSERT_EQ(read(db(), older.id).state, State::Unknown);
    exec(QStringLiteral("DELETE FROM 外部请求占用 WHERE 请求ID = ?"), {older.id});
    FakeCarrier none;
    const std::shared_ptr<Adaptor> second = kit->askedAnew(db(), none);
    const Recorded holding = record(db(), second->request(), QDateTime::currentDateTime());
    ASSERT_FALSE(holding.refused.has_value()) << holding.refused->text.toStdString();
    endAlone(db(), holding.id,
             Ending{Event::NoAnswer, QStringLiteral("未得到答复"), {}, QStringLiteral("1001"), QDateTime::currentDateTime()});
    ASSERT_TRUE(heldBy(holding.id));

    kit->found(db(), *second, read(db(), holding.id), Said::NotMade, {});
    EXPECT_EQ(read(db(), holding.id).state, State::Refused);
    EXPECT_TRUE(heldBy(older.id)) << "what the older request may have made is free for other roads";

    kit->found(db(), *second, read(db(), older.id), Said::NotMade, {});
    EXPECT_EQ(read(db(), older.id).state, State::Refused);
    EXPECT_TRUE(heldBy(0));
}

// The same request asked again while an earlier one has no outcome: the
// host asks the operator the earlier one's question in its party's words
// before anything is recorded or sent, writes the finding, and, found not
// made, sends the new request; found made, nothing is sent again — its
// numbers recorded, or handed to the window that matches them first (the
// row in flight at this desk meanwhile).
void RequestContract::settledInTheRun(Finding f)
{
    FakeCarrier first;
    const Asked left = leftUnknown(first);
    const Entry shown = read(db(), left.id);
    ASSERT_EQ(shown.state, State::Unknown);
    const int before = requests();
    FakeCarrier again;
    if (kit->answersInTheSend())
        again.inSend = kit->notMade();
    const std::shared_ptr<Adaptor> retry = kit->askedAnew(db(), again);
    const Made sentFor = retry->sentFor(shown);
    answerEarlier(*retry, shown, f);
    bool askedFirst = false;
    boxes.onShow = [&](const RecordedBox& box) {
        askedFirst = true;
        EXPECT_TRUE(box.text.startsWith(retry->earlierQuestion(shown).text)) << box.text.toStdString();
        EXPECT_EQ(again.sent, 0) << "nothing sent before the finding";
        EXPECT_EQ(requests(), before) << "nothing recorded before the finding";
        EXPECT_TRUE(heldBy(left.id));
    };
    const Asked asked = Host::run(db(), owner.get(), retry);
    EXPECT_TRUE(askedFirst) << "the earlier request's question asked";
    if (f == Finding::NotMade) {
        EXPECT_EQ(read(db(), left.id).state, State::Refused) << "the finding written";
        ASSERT_NE(asked.end, Asked::End::Refused) << (asked.refused ? asked.refused->text.toStdString() : std::string());
        EXPECT_TRUE(asked.end == Asked::End::Answered || asked.end == Asked::End::Unknown);
        EXPECT_NE(asked.id, left.id);
        EXPECT_EQ(again.sent, 1) << "the new request sent";
        EXPECT_EQ(requests(), before + 1);
        return;
    }
    ASSERT_EQ(asked.end, Asked::End::Found);
    EXPECT_EQ(asked.id, left.id);
    EXPECT_EQ(again.sent, 0) << "found made, it is not sent again";
    EXPECT_EQ(requests(), before);
    if (retry->foundMatchedFirst()) {
        // Matched by its window before anything is written: this desk's
        // while it does so.
        ASSERT_TRUE(asked.toMatch);
        ASSERT_TRUE(asked.matched);
        EXPECT_EQ(read(db(), left.id).state, State::Sent);
        EXPECT_TRUE(heldBy(left.id));
        EXPECT_FALSE(listed(left.id));
        asked.matched.leaveUnknown();
        EXPECT_EQ(read(db(), left.id).state, State::Unknown);
        return;
    }
    EXPECT_FALSE(asked.toMatch);
    EXPECT_EQ(asked.answered.end.ended, Ended::Moved);
    expectMade(left.id, sentFor.isEmpty() ? madeBy(1) : sentFor, 1, kit->foundMade());
}
TEST_P(RequestContract, AnEarlierRequestFoundNotMadeInTheRunIsSettledAndTheRequestSent)
{
    settledInTheRun(Finding::NotMade);
}
TEST_P(RequestContract, AnEarlierRequestFoundMadeInTheRunIsSettledAndNothingSent) { settledInTheRun(Finding::Made); }

// Another desk takes the earlier request (matching it, as a red letter is
// confirmed or a print located) while the operator here reads its question:
// his finding is written nowhere, he is told, and nothing is recorded or
// sent.
void RequestContract::takenDuringTheQuestion(Finding f)
{
    FakeCarrier first;
    const Asked left = leftUnknown(first);
    const Entry shown = read(db(), left.id);
    ASSERT_EQ(shown.state, State::Unknown);
    const int before = requests();
    FakeCarrier again;
    const std::shared_ptr<Adaptor> retry = kit->askedAnew(db(), again);
    answerEarlier(*retry, shown, f);
    FakeCarrier none;
    Matched taking;
    boxes.onShow = [&](const RecordedBox&) {
        taking = Host::match(db(), nullptr, kit->adaptor(db(), none), read(db(), left.id), From::Operator);
    };
    const Asked asked = Host::run(db(), owner.get(), retry);
    ASSERT_TRUE(taking) << "the other desk took it";
    EXPECT_EQ(asked.end, Asked::End::PutOff);
    EXPECT_FALSE(asked.matched);
    ASSERT_GE(boxes.boxes.size(), 2) << "the question, then what became of it";
    EXPECT_FALSE(boxes.boxes.last().text.isEmpty()) << "the operator told where it is";
    EXPECT_TRUE(boxes.boxes.last().buttons == MsgBox::OKOnly) << boxes.boxes.last().text.toStdString();
    const Entry row = read(db(), left.id);
    EXPECT_EQ(row.state, State::Sent) << row.outcome.toStdString();
    EXPECT_TRUE(row.made.isEmpty());
    EXPECT_TRUE(heldBy(left.id));
    EXPECT_FALSE(kit->applied(db(), 1));
    EXPECT_EQ(again.sent, 0) << "nothing sent";
    EXPECT_EQ(requests(), before) << "nothing recorded";
    taking.leaveUnknown();
}
TEST_P(RequestContract, AnEarlierRequestTakenElsewhereDuringItsQuestionIsNotWrittenAndNothingSent)
{
    takenDuringTheQuestion(Finding::NotMade);
}
TEST_P(RequestContract, AnEarlierRequestTakenElsewhereBeforeItIsFoundMadeIsNotWrittenAndNothingSent)
{
    takenDuringTheQuestion(Finding::Made);
}

// Another desk finds the earlier request not made while the operator here
// reads its question, and he finds it made in the party's records (a print
// to be located, a red letter to be confirmed, or numbers written by the
// host): what the party made is news of money, never dropped — kept on the
// row as made after "not made", done and unapplied, holding what it was for
// and listed, its outcome saying it was recorded not made before, the
// operator told; nothing is recorded or sent again.
TEST_P(RequestContract, AnEarlierRequestFoundNotMadeElsewhereDuringItsQuestionAndMadeHereIsKeptUnapplied)
{
    FakeCarrier first;
    const Asked left = leftUnknown(first);
    const Entry shown = read(db(), left.id);
    ASSERT_EQ(shown.state, State::Unknown);
    const int before = requests();
    FakeCarrier again;
    const std::shared_ptr<Adaptor> retry = kit->askedAnew(db(), again);
    answerEarlier(*retry, shown, Finding::Made);
    FakeCarrier none;
    const std::shared_ptr<Adaptor> otherDesk = kit->adaptor(db(), none);
    bool foundThere = false;
    boxes.onShow = [&](const RecordedBox&) {
        if (!std::exchange(foundThere, true))
            kit->found(db(), *otherDesk, read(db(), left.id), Said::NotMade, {});
    };
    const Asked asked = Host::run(db(), owner.get(), retry);
    ASSERT_TRUE(foundThere) << "the other desk found it not made during the question";
    ASSERT_EQ(read(db(), left.id).state, State::Done) << read(db(), left.id).outcome.toStdString();
    EXPECT_TRUE(asked.end == Asked::End::Found || asked.end == Asked::End::PutOff);
    EXPECT_FALSE(asked.matched) << "nothing left to match: the row has its outcome";
    const Entry row = read(db(), left.id);
    EXPECT_EQ(row.books(), Books::Unapplied);
    EXPECT_TRUE(row.outcome.contains(QStringLiteral("此前已登记为"))) << row.outcome.toStdString();
    EXPECT_TRUE(heldBy(left.id)) << "what it was for held until it is settled";
    EXPECT_TRUE(listed(left.id));
    EXPECT_FALSE(kit->applied(db(), 1));
    EXPECT_EQ(again.sent, 0) << "nothing sent";
    EXPECT_EQ(requests(), before) << "nothing recorded";
}

// A party whose window drives the program holds the operator's boxes in its
// send ("税控发票是否正确打印了？"), however long they stay open: its row
// stays in flight at this desk meanwhile, its wait renewed by the
// database's clock, so that a second desk neither lists it as left nor
// hands it back as an earlier request to settle first.
TEST_P(WindowDrivenContract, ItsRowStaysInFlightWhileItsSendHoldsABoxOpen)
{
    SecondDesk desk(dbPath());
    ASSERT_TRUE(desk.db().isOpen());
    FakeCarrier carrier;
    carrier.waitMs = 3000; // renewed every second or so
    carrier.onCarry = [](const Back&) { MsgBox::show(QStringLiteral("税控发票是否正确打印了？"), MsgBox::YesNo); };
    carrier.inSend = kit->made(1);
    std::optional<bool> offered;
    boxes.answer(MsgBox::Yes);
    boxes.onShow = [&](const RecordedBox&) {
        const qint64 id = scalar(QStringLiteral("SELECT MAX(ID) FROM 外部请求日志")).toLongLong();
        // An hour on by the database's clock, the box still open.
        const ServerClockAhead later(3600);
        const bool renewed = until([&] { return read(desk.db(), id).dueAt > serverNow(desk.db()); });
        FakeCarrier none;
        bool listedThere = false;
        for (const Entry& e : pending(desk.db(), QStringLiteral("01")))
            listedThere = listedThere || e.id == id;
        offered = !renewed || listedThere || Host::earlier(desk.db(), *kit->adaptor(desk.db(), none)).has_value();
    };
    const Asked asked = ask(carrier);
    ASSERT_TRUE(offered.has_value()) << "no box was shown in the send";
    EXPECT_FALSE(*offered) << "a second desk was offered the row while its box was open";
    ASSERT_EQ(asked.end, Asked::End::Answered);
    expectMade(asked.id, 1, kit->madeInTime());
}

// Numbers the party made that could not be written stand over the
// operator's "not made": done, unapplied, holding and listed.
TEST_P(RequestContract, AFindingNeverOverwritesWhatThePartyMade)
{
    FakeCarrier carrier;
    carrier.onCarry = [this](const Back&) { kit->failWrites(db(), true); };
    if (kit->answersInTheSend())
        carrier.inSend = kit->made(1);
    const Asked asked = ask(carrier);
    if (!kit->answersInTheSend()) {
        // Late, with nobody there to match it.
        ASSERT_EQ(asked.end, Asked::End::Unknown);
        owner.reset();
        (*carrier.back)(kit->made(1));
    }
    kit->failWrites(db(), false);
    ASSERT_EQ(read(db(), asked.id).made, kept(madeBy(1)));

    kit->found(db(), *adaptor, read(db(), asked.id), Said::NotMade, {});
    EXPECT_EQ(read(db(), asked.id).state, State::Done);
    expectKeptNotApplied(asked.id, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryParty, RequestContract, ::testing::ValuesIn(everyKit()), kitName);
INSTANTIATE_TEST_SUITE_P(Waited, WaitedContract, ::testing::ValuesIn(kWaited), kitName);
INSTANTIATE_TEST_SUITE_P(WindowDriven, WindowDrivenContract, ::testing::ValuesIn(kWindowDriven), kitName);
INSTANTIATE_TEST_SUITE_P(TicketMaking, TicketMakingContract, ::testing::ValuesIn(kTicketMaking), kitName);
INSTANTIATE_TEST_SUITE_P(HostFound, HostFoundContract, ::testing::ValuesIn(kHostFound), kitName);

// Every party the journal knows has an adaptor of its own among the kits,
// so every one of them keeps the contract: a party without one fails here.
class EveryPartysKit : public DbTest {};

TEST_F(EveryPartysKit, EachPartyIsRunByItsOwnAdaptor)
{
    QList<Party> run;
    for (const Contract::NamedKit& k : everyKit()) {
        FakeCarrier none;
        const std::unique_ptr<Kit> kit = k.make();
        run << kit->adaptor(db(), none)->party();
    }
    for (Party p : parties())
        EXPECT_EQ(run.count(p), 1) << partyText(p).toStdString();
}
