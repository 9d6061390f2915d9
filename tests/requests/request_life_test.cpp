// A request's whole life, for every party alike, driven as the roads drive
// it: a flight, the party's replies and the operator's findings, the
// recording and settling of what was made. After every step the journal
// must hold what the project promises of an outside request: what a party
// made is on a row, never overwritten nor refused away, and listed until it
// is settled; a request without an outcome, or done and not yet applied,
// holds its month and ticket, and nothing else holds them.
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "common/Sql.h"
#include "platform/Errors.h"
#include "requests/RequestDriver.h"
#include "requests/ScanRequest.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"
#include "support/Seed.h"

namespace {

using OutsideRequests::Apply;
using OutsideRequests::Books;
using OutsideRequests::Entry;
using OutsideRequests::Flight;
using OutsideRequests::From;
using OutsideRequests::Made;
using OutsideRequests::Party;
using OutsideRequests::Reply;
using OutsideRequests::Request;
using OutsideRequests::Said;
using OutsideRequests::State;
using OutsideRequests::Target;

const QDateTime kAt(QDate(2024, 6, 15), QTime(10, 1, 2));
const QString kOffice = QStringLiteral("01");

// What happens to the request, in order. The first step is given to its
// flight; the later ones to its row, as a late reply or a finding is.
enum class Act { Reply, Left, Recorded, NotRecorded, Settled };
struct Step {
    Act act = Act::Reply;
    From from = From::Party;
    Said said = Said::Nothing;
    char numbers = 0;       // 'A' or 'B': which of the party's numbers a made reply names
    bool fails = false;     // its recording fails: the numbers are kept on the row
    bool recording = false; // its desk goes on to record it
    bool unapplied = false; // not to be applied to its months here
};
const Step made{.said = Said::Made, .numbers = 'A'};
const Step madeOther{.said = Said::Made, .numbers = 'B'};
const Step notMade{.said = Said::NotMade};
const Step nothing{.said = Said::Nothing};
const Step left{.act = Act::Left};
const Step unwritten{.said = Said::Made, .numbers = 'A', .fails = true};
const Step unwrittenOther{.said = Said::Made, .numbers = 'B', .fails = true};
const Step recording{.said = Said::Made, .numbers = 'A', .recording = true};
const Step keptUnapplied{.said = Said::Made, .numbers = 'A', .unapplied = true};
const Step foundMade{.from = From::Operator, .said = Said::Made, .numbers = 'A'};
const Step foundOther{.from = From::Operator, .said = Said::Made, .numbers = 'B'};
const Step foundNotMade{.from = From::Operator, .said = Said::NotMade};
const Step recorded{.act = Act::Recorded};
const Step notRecorded{.act = Act::NotRecorded};
const Step settled{.act = Act::Settled};

// A request's row: the first, or one a second answer was kept on.
enum class Row { None, First, Apart };

struct Case {
    const char* name;
    std::vector<Step> steps;
    State state;   // of the first row
    Books books;   // of the first row
    char numbers;  // on the first row: 0, 'A', 'B'
    char apart;    // on a row of its own: 0 for none
    Row holder;    // of the month and the ticket
    std::vector<Row> listed;
};

using enum Row;
const Case kCases[] = {
    // name, steps; the first row's state, books and numbers; the numbers kept
    // apart; who holds the month and the ticket; which rows are listed.
    {"made in its wait", {made}, State::Done, Books::Applied, 'A', 0, None, {}},
    {"not made", {notMade}, State::Refused, Books::None, 0, 0, None, {}},
    {"no answer: the flight left", {left}, State::Unknown, Books::None, 0, 0, First, {First}},
    {"a reply saying nothing sure", {nothing}, State::Unknown, Books::None, 0, 0, First, {First}},
    {"made, the same again", {made, made}, State::Done, Books::Applied, 'A', 0, None, {}},
    {"made, the same found", {made, foundMade}, State::Done, Books::Applied, 'A', 0, None, {}},
    {"made, then other numbers", {made, madeOther}, State::Done, Books::Applied, 'A', 'B', Apart, {Apart}},
    {"made, then not made found", {made, foundNotMade}, State::Done, Books::Applied, 'A', 0, None, {}},
    {"not made, made late", {notMade, made}, State::Done, Books::Unapplied, 'A', 0, First, {First}},
    {"not made, made late twice", {notMade, made, made}, State::Done, Books::Unapplied, 'A', 0, First, {First}},
    {"not made, made late, settled", {notMade, made, settled}, State::Done, Books::Settled, 'A', 0, None, {}},
    {"left, made found", {left, foundMade}, State::Done, Books::Applied, 'A', 0, None, {}},
    {"left, not made found", {left, foundNotMade}, State::Refused, Books::None, 0, 0, None, {}},
    {"made, not written", {unwritten}, State::Unknown, Books::None, 'A', 0, First, {First}},
    {"not written, the same found", {unwritten, foundMade}, State::Done, Books::Applied, 'A', 0, None, {}},
    {"not written, the same replied", {unwritten, made}, State::Done, Books::Applied, 'A', 0, None, {}},
    {"not written, others found", {unwritten, foundOther}, State::Unknown, Books::None, 'A', 'B', First, {First, Apart}},
    {"not written, others, not made found", {unwritten, foundOther, foundNotMade}, State::Done, Books::Unapplied, 'A', 'B',
     First, {First, Apart}},
    {"not written, not made found", {unwritten, foundNotMade}, State::Done, Books::Unapplied, 'A', 0, First, {First}},
    {"not written, not made replied", {unwritten, notMade}, State::Done, Books::Unapplied, 'A', 0, First, {First}},
    {"not written, others not written", {unwritten, unwrittenOther}, State::Unknown, Books::None, 'A', 'B', First,
     {First, Apart}},
    // Being recorded by this desk, in its time: held, listed only once that time is over.
    {"made, its desk recording", {recording}, State::Done, Books::Recording, 'A', 0, First, {}},
    {"recording, recorded", {recording, recorded}, State::Done, Books::Settled, 'A', 0, None, {}},
    {"recording, not recorded", {recording, notRecorded}, State::Done, Books::Unapplied, 'A', 0, First, {First}},
    {"made, kept unapplied", {keptUnapplied}, State::Done, Books::Unapplied, 'A', 0, First, {First}},
    {"kept unapplied, settled", {keptUnapplied, settled}, State::Done, Books::Settled, 'A', 0, None, {}},
};

// The numbers each party makes: a payment's orders, an e-invoice's code and
// number, a printed ticket's book and number.
Made numbersOf(Party p, char which)
{
    const QString n = QString(QLatin1Char(which));
    Made m;
    switch (p) {
    case Party::QrPayment:
        m.order = QStringLiteral("J") + n;
        m.merchantOrder = QStringLiteral("MJ") + n;
        m.paidAt = kAt.addSecs(5);
        break;
    case Party::EInvoice:
        m.invoiceCode = QStringLiteral("044001900111");
        m.invoiceNumber = QStringLiteral("000001") + n;
        break;
    case Party::VatFile:
        m.book = QStringLiteral("ZP1");
        m.number = QStringLiteral("000100") + n;
        break;
    case Party::TaxPrint:
        m.book = QStringLiteral("SK1");
        m.number = QStringLiteral("001234") + n;
        break;
    case Party::TaxRefund:
        m.book = QStringLiteral("FS1");
        m.number = QStringLiteral("000500") + n;
        break;
    }
    return m;
}

// The numbers as compared: those the journal tells two answers apart by.
QString key(const Made& made)
{
    const Made m = OutsideRequests::kept(made);
    return QStringList{m.order, m.merchantOrder, m.invoiceCode, m.invoiceNumber, m.book, m.number}.join(u'|');
}

// Without an outcome, or done and not yet applied: it holds its month and ticket.
bool holding(const Entry& e)
{
    return e.state == State::Sent || e.state == State::Unknown || e.books() == Books::Recording ||
           e.books() == Books::Unapplied;
}

class RequestLifeTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        may = Seed::add(db(), Seed::Month{.registration = 7, .month = "202405", .amount = "30.00"});
        ticket = Seed::add(db(), Seed::Ticket{.book = "SK1", .number = "00012345"});
    }

    Request requestOf(Party p) const
    {
        Request r = ScanRequest({may}, QStringLiteral("30.00"));
        r.party = p;
        r.tickets = {ticket};
        r.code = OutsideRequests::partyText(p) + QStringLiteral(" 0001");
        return r;
    }

    QList<Entry> journal()
    {
        QList<Entry> all;
        for (const QString& id : rows("SELECT ID FROM 外部请求日志 ORDER BY ID"))
            all << OutsideRequests::read(db(), id.toLongLong());
        return all;
    }
    qint64 apartOf(qint64 id) { return scalar("SELECT ID FROM 外部请求日志 WHERE 上一请求ID = ?", {id}).toLongLong(); }
    qint64 ticketHolder()
    {
        return scalar("SELECT 请求ID FROM 外部请求占用 WHERE 类别 = ? AND 对象ID = ?", {QStringLiteral("票据"), ticket})
            .toLongLong();
    }
    QSet<qint64> listed()
    {
        QSet<qint64> ids;
        for (const Entry& e : OutsideRequests::pending(db(), kOffice) + OutsideRequests::unapplied(db(), kOffice))
            ids << e.id;
        return ids;
    }

    void run(Party p, const Step& s, const Target& to);
    void checkInvariants();
    void settleEverything(Party p);

    qint64 may = 0, ticket = 0;
    QStringList keptNumbers;      // what the road kept of each made answer
    QList<Made> saidMade;         // every number a party was said to have made
    QMap<qint64, QString> onRow;  // the numbers each row first held
};

void RequestLifeTest::run(Party p, const Step& s, const Target& to)
{
    const qint64 id = to.id();
    switch (s.act) {
    case Act::Left: return; // the flight goes out of scope without a reply
    case Act::Recorded:
        EXPECT_TRUE(OutsideRequests::recorded(db(), id, QStringLiteral("已入账"), QStringLiteral("1001"), kAt));
        return;
    case Act::NotRecorded: EXPECT_TRUE(OutsideRequests::notRecorded(db(), id, QStringLiteral("入账失败"))); return;
    case Act::Settled:
        EXPECT_TRUE(OutsideRequests::settled(db(), id, OutsideRequests::Settlement::Refunded, QStringLiteral("已退款"),
                                             QStringLiteral("1002"), kAt));
        return;
    case Act::Reply: break;
    }
    Reply r{s.said, QStringLiteral("答复")};
    if (s.said == Said::Made) {
        r.made = numbersOf(p, s.numbers);
        r.recording = s.recording;
        r.unapplied = s.unapplied;
        saidMade << r.made;
    }
    Apply a;
    a.afterNotMade = QStringLiteral("此前已登记为没有完成");
    if (s.fails)
        a.keep = [](const Entry&) { throw AppError(ErrNo::InvalidUse, QStringLiteral("数据库忙")); };
    else
        a.keep = [this](const Entry& row) { keptNumbers << key(row.made); };

    // The same numbers again on a done row change nothing.
    const Entry before = OutsideRequests::read(db(), id);
    const qint64 rowsBefore = scalar("SELECT COUNT(*) FROM 外部请求日志").toLongLong();
    const bool again = s.said == Said::Made && before.state == State::Done && key(before.made) == key(r.made);
    if (s.fails)
        EXPECT_THROW(OutsideRequests::reply(db(), to, r, a, QStringLiteral("1002"), kAt.addSecs(60)), AppError);
    else
        OutsideRequests::reply(db(), to, r, a, QStringLiteral("1002"), kAt.addSecs(60));
    if (again) {
        const Entry after = OutsideRequests::read(db(), id);
        EXPECT_EQ(after.state, before.state);
        EXPECT_EQ(after.outcome, before.outcome);
        EXPECT_EQ(after.endedAt, before.endedAt);
        EXPECT_EQ(after.unapplied, before.unapplied);
        EXPECT_EQ(after.books(), before.books());
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志").toLongLong(), rowsBefore);
    }
}

// What the journal must hold whatever happened so far.
void RequestLifeTest::checkInvariants()
{
    const QList<Entry> all = journal();
    const QSet<qint64> shown = listed();
    bool anyHolding = false;
    for (const Entry& e : all) {
        anyHolding = anyHolding || holding(e);
        // The numbers on a row stay as first written; a row with numbers is never refused.
        if (!e.made.isEmpty()) {
            EXPECT_NE(e.state, State::Refused) << "refused: row " << e.id << " holds " << key(e.made).toStdString();
            if (!onRow.contains(e.id))
                onRow.insert(e.id, key(e.made));
        }
        if (onRow.contains(e.id)) {
            EXPECT_EQ(key(e.made), onRow.value(e.id)) << "row " << e.id << " overwritten";
        }
    }
    // Every number a party made is on a row, listed until it is applied or settled.
    for (const Made& m : saidMade) {
        const auto on = std::find_if(all.begin(), all.end(), [&](const Entry& e) { return key(e.made) == key(m); });
        ASSERT_NE(on, all.end()) << key(m).toStdString() << " is on no row";
        const Books b = on->books();
        EXPECT_TRUE(b == Books::Applied || b == Books::Settled || b == Books::Recording || shown.contains(on->id))
            << key(m).toStdString() << " on row " << on->id << " is not listed";
    }
    // The month and the ticket: held together, by a request that holds, whenever one does.
    const qint64 holder = OutsideRequests::holderOfMonth(db(), may);
    EXPECT_EQ(ticketHolder(), holder);
    EXPECT_EQ(holder != 0, anyHolding);
    for (const QString& by : rows("SELECT 请求ID FROM 外部请求占用"))
        EXPECT_TRUE(holding(OutsideRequests::read(db(), by.toLongLong()))) << "row " << by.toStdString() << " holds";
    // Each of the party's numbers is kept once.
    EXPECT_EQ(QSet<QString>(keptNumbers.begin(), keptNumbers.end()).size(), keptNumbers.size()) << keptNumbers.join(u' ').toStdString();
}

// What is left: the operator finds "not made" for each request without an
// outcome, and settles what was made and not applied; then nothing is held
// and nothing is listed.
void RequestLifeTest::settleEverything(Party p)
{
    for (const Entry& e : OutsideRequests::pending(db(), kOffice))
        run(p, foundNotMade, Target{nullptr, e.id, From::Operator});
    for (const Entry& e : journal())
        if (e.books() == Books::Recording || e.books() == Books::Unapplied)
            run(p, settled, Target{nullptr, e.id});
    checkInvariants();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求占用").toLongLong(), 0);
}

TEST_F(RequestLifeTest, EveryPartysRequestKeepsWhatWasMadeAndHoldsUntilItEnds)
{
    for (const Party p : OutsideRequests::parties())
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << OutsideRequests::partyText(p).toStdString() << ": " << c.name);
            exec("DELETE FROM 外部请求占用");
            exec("DELETE FROM 外部请求日志");
            keptNumbers.clear();
            saidMade.clear();
            onRow.clear();
            qint64 id = 0;
            {
                Flight flight(db(), requestOf(p), kAt);
                ASSERT_FALSE(flight.refused().has_value()) << flight.refused()->text.toStdString();
                id = flight.id();
                run(p, c.steps.front(), Target{&flight});
            }
            EXPECT_NE(OutsideRequests::read(db(), id).state, State::Sent) << "a flight gone left its request sent";
            checkInvariants();
            for (size_t i = 1; i < c.steps.size(); ++i) {
                run(p, c.steps[i], Target{nullptr, id, c.steps[i].from});
                checkInvariants();
            }

            const Entry first = OutsideRequests::read(db(), id);
            const qint64 apart = apartOf(id);
            const auto idOf = [&](Row r) { return r == First ? id : r == Apart ? apart : 0; };
            EXPECT_EQ(OutsideRequests::stateText(first.state), OutsideRequests::stateText(c.state));
            EXPECT_EQ(int(first.books()), int(c.books));
            EXPECT_EQ(key(first.made), c.numbers ? key(numbersOf(p, c.numbers)) : key(Made{}));
            EXPECT_EQ(apart != 0, c.apart != 0);
            if (c.apart) {
                EXPECT_EQ(key(OutsideRequests::read(db(), apart).made), key(numbersOf(p, c.apart)));
            }
            EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), idOf(c.holder));
            QSet<qint64> expected;
            for (const Row r : c.listed)
                expected << idOf(r);
            EXPECT_EQ(listed(), expected);

            settleEverything(p);
        }
}

} // namespace
