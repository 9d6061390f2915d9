// The earlier request settled inside the run, and the one book of open
// requests: a party added by one adaptor and its registration is listed
// there with its question and settled from it, nothing else changed.
#include <QDateTime>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QWidget>
#include <gtest/gtest.h>

#include "cashier/RequestReconciliation.h"
#include "common/Sql.h"
#include "ledger/LedgerMonths.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "requests/RequestBook.h"
#include "requests/RequestHost.h"
#include "requests/ScanRequest.h"
#include "shell/LoginState.h"
#include "support/BetweenStatements.h"
#include "support/DbFixture.h"
#include "support/JournalEnds.h"
#include "support/Seed.h"

namespace {

using namespace OutsideRequests;

// A stored-value card paying one month: a party this program adds by its
// adaptor and the line that registers it, nothing more.
class StoredValueCard : public Adaptor {
public:
    static PartyTexts texts() { return {QStringLiteral("测试储值卡"), QStringLiteral("停车费收费"), {}}; }

    StoredValueCard(const QSqlDatabase& db, qint64 month) : db_(db), month_(month) {}
    static std::shared_ptr<StoredValueCard> ofRow(const QSqlDatabase& db, const Entry& e)
    {
        return std::make_shared<StoredValueCard>(db, e.request.months.value(0));
    }
    Party party() const override { return Registration<StoredValueCard>::party(); }
    Request request() const override
    {
        Request r;
        r.party = party();
        r.office = QStringLiteral("01");
        r.registrationId = 7;
        r.payer = QStringLiteral("陈明");
        r.months = {month_};
        r.amount = *Decimal::parse(QStringLiteral("30.00"));
        r.code = QStringLiteral("C-0001");
        r.operatorCode = QStringLiteral("1001");
        return r;
    }
    bool same(const Entry& earlier) const override { return earlier.request.code == request().code; }
    int waitMs() const override { return 1; }
    QString waitText() const override { return QStringLiteral("正在等待储值卡答复"); }
    // Carried, and never answered.
    Sending send(const Back&) override
    {
        ++sent;
        return {};
    }
    Reply read(const Delivery& d) override
    {
        const QString text = QString::fromUtf8(d.bytes);
        if (text.startsWith(QStringLiteral("paid "))) {
            Reply r{Said::Made, QStringLiteral("已支付")};
            r.made.order = QStringLiteral("S") + text.mid(5);
            return r;
        }
        return {Said::NotMade, QStringLiteral("未支付")};
    }
    Apply apply() override
    {
        Apply a;
        a.apply = [db = db_, month = month_](const Entry& row) -> std::optional<NotApplied> {
            if (Ledger::Result r = Ledger::payByScan(db, Ledger::Payer::registration(7).actingFor(row.id),
                                                     {month, std::nullopt}, row.made.order, row.made.order))
                return NotApplied{r, r->text()};
            return std::nullopt;
        };
        return a;
    }
    // What it found and wrote, in its own words.
    QString foundMadeText(const Entry& row, const Made&) const override
    {
        return QStringLiteral("已登记该笔储值卡支付，") + row.outcome;
    }
    int sent = 0;

private:
    QSqlDatabase db_;
    qint64 month_ = 0;
};

// A stored-value card whose payments made and not applied are settled in
// the book of open requests (not in a window of its own), its payment
// coded `code`.
class BookCard : public StoredValueCard {
public:
    static PartyTexts texts() { return {QStringLiteral("测试储值券"), BookScreen, {}}; }
    BookCard(const QSqlDatabase& db, qint64 month, const QString& code = QStringLiteral("C-0001"))
        : StoredValueCard(db, month), code_(code)
    {
    }
    static std::shared_ptr<BookCard> ofRow(const QSqlDatabase& db, const Entry& e)
    {
        return std::make_shared<BookCard>(db, e.request.months.value(0), e.request.code);
    }
    Party party() const override { return Registration<BookCard>::party(); }
    Request request() const override
    {
        Request r = StoredValueCard::request();
        r.code = code_;
        return r;
    }

private:
    QString code_;
};

// What a party needs to be answered from its row is asked as it is
// registered: an adaptor that cannot stand for a row alone is no party.
class WithoutItsRow : public Adaptor {
public:
    static PartyTexts texts();
};
static_assert(PartyAdaptor<StoredValueCard>);
static_assert(!PartyAdaptor<WithoutItsRow>, "a party is registered with its row's adaptor");

// A monthly pass whose row's adaptor asks the default question and applies
// nothing of what it made.
class MonthlyPass : public RowAdaptor {
public:
    static PartyTexts texts() { return {QStringLiteral("测试月票"), QStringLiteral("停车费收费"), {}}; }
    using RowAdaptor::RowAdaptor;
    static std::shared_ptr<MonthlyPass> ofRow(const QSqlDatabase&, const Entry& e) { return std::make_shared<MonthlyPass>(e); }
};

class RequestBookTest : public DbTest {
public:
    using DbTest::db;
    void SetUp() override
    {
        DbTest::SetUp();
        may = Seed::add(db(), Seed::Month{.registration = 7, .month = "202405", .amount = "30.00"});
    }
    std::shared_ptr<StoredValueCard> card() { return std::make_shared<StoredValueCard>(db(), may); }
    int rows() { return Sql::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM 外部请求日志")).toInt(); }
    // A card payment left without its answer: unknown, holding May.
    qint64 leftUnknown()
    {
        const Asked first = Host::run(db(), &owner, card());
        EXPECT_EQ(first.end, Asked::End::Unknown);
        return first.id;
    }
    // A card payment made and not applied to May.
    qint64 madeUnapplied()
    {
        const qint64 id = leftUnknown();
        Reply made{Said::Made, QStringLiteral("已支付 S1")};
        made.made.order = QStringLiteral("S1");
        made.unapplied = true;
        reply(db(), id, From::Party, made, {}, QStringLiteral("1001"), QDateTime::currentDateTime());
        return id;
    }
    QWidget owner;
    qint64 may = 0;
};

TEST_F(RequestBookTest, AnEarlierRequestLeftWithoutOutcomeIsSettledInTheRunBeforeAnythingIsSent)
{
    const qint64 first = leftUnknown();
    const int before = rows();
    const auto again = card();
    // The earlier one's question, asked before anything is sent; the
    // operator's finding written by the host, then the request is sent.
    bool askedFirst = false;
    boxes.onShow = [&](const RecordedBox& box) {
        askedFirst = true;
        EXPECT_TRUE(box.text.startsWith("测试储值卡结果未知：")) << box.text.toStdString();
        EXPECT_EQ(again->sent, 0) << "nothing sent";
        EXPECT_EQ(rows(), before) << "nothing recorded";
    };
    boxes.answer(MsgBox::No); // 没有完成
    const Asked sent = Host::run(db(), &owner, again);
    EXPECT_TRUE(askedFirst);
    EXPECT_EQ(read(db(), first).state, State::Refused);
    EXPECT_EQ(sent.end, Asked::End::Unknown);
    EXPECT_NE(sent.id, first);
    EXPECT_EQ(again->sent, 1);
}

// What a request asks for held by the same request asked before, made and
// not applied, is settled first in the run when the book settles it (its
// question asked there, the finding written by the host), and the run goes
// on; put off, nothing is recorded or sent. A holder settled in a window of
// its own (the cashier's), or another request, is the window's refusal as
// before, nothing asked.
TEST_F(RequestBookTest, AHeldRequestOfItsOwnMadeAndNotAppliedIsSettledInTheRunWhereTheBookSettlesIt)
{
    struct Case {
        const char* name;
        bool inTheBook;          // the holder's party settled in the book
        QString code;            // the request asked now (the holder's: C-0001)
        std::optional<MsgBox::Result> answer; // to the holder's question; none: not asked
        Asked::End end;
        Settlement holder;       // how the holder ends
    };
    const Case cases[] = {
        {"its own, settled in the book: voided in the run, then sent", true, "C-0001", MsgBox::Yes,
         Asked::End::Unknown, Settlement::Voided},
        {"its own, settled in the book: put off", true, "C-0001", MsgBox::No, Asked::End::PutOff, Settlement::None},
        {"its own, settled in the cashier's window", false, "C-0001", std::nullopt, Asked::End::Refused,
         Settlement::None},
        {"another request of the party", true, "C-0002", std::nullopt, Asked::End::Refused, Settlement::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        boxes.clear();
        // Made and not applied, holding May.
        const std::shared_ptr<StoredValueCard> first =
            c.inTheBook ? std::make_shared<BookCard>(db(), may) : std::shared_ptr<StoredValueCard>(card());
        const qint64 held = Host::run(db(), &owner, first).id;
        Reply made{Said::Made, QStringLiteral("已支付 S1")};
        made.made.order = QStringLiteral("S1");
        made.unapplied = true;
        reply(db(), held, From::Party, made, {}, QStringLiteral("1001"), QDateTime::currentDateTime());
        ASSERT_EQ(holderOfMonth(db(), may), held);

        const std::shared_ptr<StoredValueCard> again =
            c.inTheBook ? std::make_shared<BookCard>(db(), may, c.code) : std::shared_ptr<StoredValueCard>(card());
        const bool asked = c.answer.has_value();
        if (asked) {
            boxes.onShow = [&](const RecordedBox& box) {
                EXPECT_TRUE(box.text.startsWith("测试储值券")) << box.text.toStdString();
                EXPECT_EQ(again->sent, 0) << "nothing sent";
                EXPECT_EQ(rows(), 1) << "nothing recorded";
            };
            boxes.answer(*c.answer);
        }
        const Asked run = Host::run(db(), &owner, again);
        boxes.onShow = {};
        EXPECT_EQ(run.end, c.end) << (run.refused ? run.refused->text.toStdString() : std::string());
        EXPECT_EQ(boxes.texts().size(), asked ? 1 : 0) << boxes.texts().join("\n").toStdString();
        EXPECT_EQ(read(db(), held).settlement, c.holder);
        if (c.end == Asked::End::Refused) {
            ASSERT_TRUE(run.refused && run.refused->refusal);
            EXPECT_EQ(run.refused->refusal->why, Ledger::Why::Held);
            EXPECT_EQ(run.refused->refusal->request, held);
        }
        if (c.end == Asked::End::PutOff) {
            ASSERT_TRUE(run.earlier.has_value());
            EXPECT_EQ(run.earlier->id, held);
        }
        const bool sent = c.end == Asked::End::Unknown;
        EXPECT_EQ(again->sent, sent ? 1 : 0);
        EXPECT_EQ(rows(), sent ? 2 : 1);
        EXPECT_EQ(holderOfMonth(db(), may), sent ? run.id : held) << "May held by the one sent, else as it was";
    }
}

TEST_F(RequestBookTest, APartyAddedByOneAdaptorIsListedAndSettledFromTheBook)
{
    struct Case {
        const char* name;
        qint64 (RequestBookTest::*make)();
        BookLine::Kind kind;
        QList<Finding> offered;
        Finding chosen;
        State state;
        Settlement settlement;
    };
    const Case cases[] = {
        {"left unknown, found not made", &RequestBookTest::leftUnknown, BookLine::Kind::Open,
         {Finding::Made, Finding::NotMade}, Finding::NotMade, State::Refused, Settlement::None},
        {"made and not applied, voided", &RequestBookTest::madeUnapplied, BookLine::Kind::Unapplied, {Finding::Voided},
         Finding::Voided, State::Done, Settlement::Voided},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = (this->*c.make)();
        const QList<BookLine> lines = book(db(), QStringLiteral("01"));
        ASSERT_EQ(lines.size(), 1);
        const BookLine& line = lines.first();
        EXPECT_EQ(line.entry.id, id);
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(bookCells(line).first(), QStringLiteral("测试储值卡"));
        // 结果 says what the row says of its end, made or not.
        EXPECT_FALSE(line.entry.outcome.isEmpty());
        EXPECT_EQ(bookCells(line).value(6), line.entry.outcome);
        EXPECT_EQ(line.settledIn, QStringLiteral("停车费收费"));
        QList<Finding> offered;
        for (const Offer& o : line.question.offers)
            offered << o.finding;
        EXPECT_EQ(offered, c.offered);
        EXPECT_TRUE(line.question.text.contains(QStringLiteral("测试储值卡")));

        const Written w = writeFinding(db(), line, c.chosen, {}, QStringLiteral("1001"), QDateTime::currentDateTime());
        EXPECT_TRUE(w.written) << w.text.toStdString();
        const Entry row = read(db(), id);
        EXPECT_EQ(row.state, c.state);
        EXPECT_EQ(row.settlement, c.settlement);
        EXPECT_EQ(holderOfMonth(db(), may), 0) << "May free again";
        EXPECT_TRUE(book(db(), QStringLiteral("01")).isEmpty()) << "settled, listed no more";
        // Written once: the line as it was listed is refused a second time.
        EXPECT_FALSE(writeFinding(db(), line, c.chosen, {}, QStringLiteral("1001"), QDateTime::currentDateTime()).written);
    }
}

// A party added by one adaptor speaks its own words where the cashier's
// window settles it: the month it holds is settled there by a click (not
// sent to the window it is in), and what the operator found of its earlier
// request, asked again, is told as the party tells it.
TEST_F(RequestBookTest, APartyAddedByOneAdaptorIsHeldAndSettledFirstInItsOwnWords)
{
    const qint64 first = leftUnknown();
    const Entry earlier = read(db(), first);
    EXPECT_EQ(Cashier::RequestReconciliation::heldText(QStringLiteral("202405"), earlier, serverNow(db())),
              "202405月份有一笔测试储值卡尚无结果（金额 30.00，发送于 " + Sql::dateTimeText(earlier.sentAt) +
                  "）：请点击该月份，核对并登记其结果");

    const auto again = card();
    boxes.answer(MsgBox::Yes); // 已完成，登记其结果
    const Asked asked = Host::run(db(), &owner, again);
    ASSERT_EQ(asked.end, Asked::End::Found);
    ASSERT_EQ(asked.id, first);
    EXPECT_EQ(again->sent, 0) << "nothing sent";
    int started = 0;
    Cashier::RequestReconciliation cashier{[&started] { ++started; }};
    cashier.settledFirst(*again, asked);
    ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join("\n").toStdString();
    EXPECT_TRUE(boxes.texts()[0].startsWith("测试储值卡结果未知：")) << boxes.texts()[0].toStdString();
    EXPECT_TRUE(boxes.texts()[1].startsWith("已登记该笔储值卡支付，核对：已完成")) << boxes.texts()[1].toStdString();
    EXPECT_EQ(read(db(), first).state, State::Done);
    EXPECT_EQ(started, 1) << "a new collection started";
}

// A made finding that names nothing (the card's question reads no number,
// and it was sent for none) has nothing to stamp May with: kept made and
// unapplied, May held by it and listed, never written as applied with May
// left billed and free — found in the run, as in the book.
TEST_F(RequestBookTest, AMadeFindingThatNamesNothingIsKeptUnappliedNeverApplied)
{
    struct Case {
        const char* road;
        bool inTheRun;
    };
    const Case cases[] = {{"asked again, found made in the run", true}, {"found made in the book", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        const qint64 first = leftUnknown();
        if (c.inTheRun) {
            boxes.answer(MsgBox::Yes); // 已完成，登记其结果
            const Asked asked = Host::run(db(), &owner, card());
            ASSERT_EQ(asked.end, Asked::End::Found);
            EXPECT_EQ(asked.answered.end.ended, Ended::Moved);
        } else {
            const QList<BookLine> lines = book(db(), QStringLiteral("01"));
            ASSERT_EQ(lines.size(), 1);
            EXPECT_TRUE(writeFinding(db(), lines.first(), Finding::Made, {}, QStringLiteral("1001"),
                                     QDateTime::currentDateTime())
                            .written);
        }
        const Entry row = read(db(), first);
        EXPECT_EQ(row.state, State::Done);
        EXPECT_EQ(row.books(), Books::Unapplied) << row.outcome.toStdString();
        EXPECT_EQ(Ledger::read(db(), may).state, Ledger::State::Billed) << "May stamped with no payment";
        EXPECT_EQ(holderOfMonth(db(), may), first) << "May free for a second payment";
        const QList<BookLine> lines = book(db(), QStringLiteral("01"));
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines.first().kind, BookLine::Kind::Unapplied);
    }
}

// A finding is signed by the operator who gives it, never by the one who
// sent the request: in the book, made or not, and where the cashier's
// window settles a scan.
TEST_F(RequestBookTest, AFindingIsSignedByTheOperatorWhoGivesIt)
{
    const QString loggedIn = LoginState.UserCode;
    const auto restore = qScopeGuard([&] { LoginState.UserCode = loggedIn; });
    LoginState.UserCode = QStringLiteral("1009");
    struct Case {
        const char* road;
        Finding finding;
        bool cashier;
    };
    // In this order: each but the last frees May for the next.
    const Case cases[] = {
        {"not made, in the book", Finding::NotMade, false},
        {"没有扣款, where the cashier settles the scan", Finding::NotMade, true},
        {"made, in the book", Finding::Made, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        qint64 id = 0;
        if (c.cashier) {
            const Recorded rec = record(db(), ScanRequest({may}, QStringLiteral("30.00")), QDateTime::currentDateTime());
            ASSERT_FALSE(rec.refused.has_value()) << rec.refused->text.toStdString();
            id = rec.id;
            endAlone(db(), id, Ending{Event::NoAnswer, QStringLiteral("未得到答复"), {}, QStringLiteral("1001"),
                                      QDateTime::currentDateTime()});
            boxes.answer(MsgBox::No); // 没有扣款
            Cashier::RequestReconciliation cashier{[] {}};
            EXPECT_TRUE(cashier.settle(id, QStringLiteral("202405")));
        } else {
            id = leftUnknown();
            BookLine line;
            for (const BookLine& l : book(db(), QStringLiteral("01")))
                if (l.entry.id == id)
                    line = l;
            ASSERT_EQ(line.entry.id, id);
            EXPECT_TRUE(writeFinding(db(), line, c.finding, {}, QStringLiteral("1009"), QDateTime::currentDateTime())
                            .written);
        }
        const Entry row = read(db(), id);
        EXPECT_EQ(row.request.operatorCode, QStringLiteral("1001")) << "sent by";
        EXPECT_EQ(row.state, c.finding == Finding::Made ? State::Done : State::Refused);
        EXPECT_EQ(row.endedBy, QStringLiteral("1009")) << "signed by";
    }
}

// Where the cashier's window settles a scan, a finding on a request another
// desk took while its question was open (matching what the service's
// records show) is written nowhere, and the operator is told where it is
// handled now.
TEST_F(RequestBookTest, TheCashiersFindingOnAScanTakenElsewhereMeanwhileIsToldAndNotWritten)
{
    const Recorded rec = record(db(), ScanRequest({may}, QStringLiteral("30.00")), QDateTime::currentDateTime());
    ASSERT_FALSE(rec.refused.has_value());
    endAlone(db(), rec.id, Ending{Event::NoAnswer, QStringLiteral("未得到答复"), {}, QStringLiteral("1001"),
                                  QDateTime::currentDateTime()});
    Matched taking;
    boxes.onShow = [&](const RecordedBox&) {
        if (!taking)
            taking = Host::match(db(), nullptr, adaptorOfRow(db(), read(db(), rec.id)), read(db(), rec.id), From::Operator);
    };
    boxes.answer(MsgBox::No); // 没有扣款
    Cashier::RequestReconciliation cashier{[] {}};
    EXPECT_TRUE(cashier.settle(rec.id, QStringLiteral("202405")));
    ASSERT_TRUE(taking) << "the other desk took it";
    ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join("\n").toStdString();
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("该请求正在本收费点处理，本次未记录，请在其结束后再核对"));
    EXPECT_EQ(read(db(), rec.id).state, State::Sent);
    EXPECT_EQ(holderOfMonth(db(), may), rec.id);
    taking.leaveUnknown();
}

// A made finding that nothing applies is kept made and unapplied, holding
// its month until it is settled, never written as applied: a party whose
// row's adaptor applies nothing, and one registered with no adaptor at all.
TEST_F(RequestBookTest, AMadeFindingThatNothingAppliesIsKeptUnapplied)
{
    static const Party withoutAdaptor = registerParty({QStringLiteral("测试积分"), QStringLiteral("停车费收费"), {}});
    struct Case {
        const char* name;
        Party party;
    };
    const Case cases[] = {
        {"its row's adaptor applies nothing", Registration<MonthlyPass>::party()},
        {"registered without an adaptor", withoutAdaptor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Request r = card()->request();
        r.party = c.party;
        const Recorded rec = record(db(), r, QDateTime::currentDateTime());
        ASSERT_FALSE(rec.refused.has_value());
        endAlone(db(), rec.id, Ending{Event::NoAnswer, QStringLiteral("未得到答复"), {}, QStringLiteral("1001"),
                                      QDateTime::currentDateTime()});
        const auto lineOf = [&](qint64 id) {
            for (const BookLine& l : book(db(), QStringLiteral("01")))
                if (l.entry.id == id)
                    return l;
            ADD_FAILURE() << "not listed";
            return BookLine{};
        };
        const Written found = writeFinding(db(), lineOf(rec.id), Finding::Made, {}, QStringLiteral("1001"),
                                           QDateTime::currentDateTime());
        EXPECT_TRUE(found.written) << found.text.toStdString();
        Entry row = read(db(), rec.id);
        EXPECT_EQ(row.state, State::Done);
        EXPECT_TRUE(row.unapplied) << row.outcome.toStdString();
        EXPECT_EQ(holderOfMonth(db(), may), rec.id) << "May held until it is settled";

        // Listed as made and unapplied; settled as applied it is not (nothing
        // would stamp May), voided it is.
        const BookLine unapplied = lineOf(rec.id);
        EXPECT_EQ(unapplied.kind, BookLine::Kind::Unapplied);
        EXPECT_FALSE(writeFinding(db(), unapplied, Finding::Applied, {}, QStringLiteral("1001"), QDateTime::currentDateTime())
                         .written);
        row = read(db(), rec.id);
        EXPECT_EQ(row.settlement, Settlement::None);
        EXPECT_EQ(holderOfMonth(db(), may), rec.id);
        EXPECT_TRUE(writeFinding(db(), unapplied, Finding::Voided, {}, QStringLiteral("1001"), QDateTime::currentDateTime())
                        .written);
        EXPECT_EQ(read(db(), rec.id).settlement, Settlement::Voided);
        EXPECT_EQ(holderOfMonth(db(), may), 0);
    }
}

// A line read before another desk took its request (its window matching
// what the party's records show) writes nothing: the operator is told where
// it is handled, and the request keeps what it holds.
TEST_F(RequestBookTest, ALineReadBeforeAnotherDeskTookItsRequestWritesNothing)
{
    const qint64 id = leftUnknown();
    const QList<BookLine> lines = book(db(), QStringLiteral("01"));
    ASSERT_EQ(lines.size(), 1);
    const Matched taking = Host::match(db(), nullptr, card(), read(db(), id), From::Operator);
    ASSERT_TRUE(taking);
    const Written w = writeFinding(db(), lines.first(), Finding::NotMade, {}, QStringLiteral("1001"),
                                   QDateTime::currentDateTime());
    EXPECT_FALSE(w.written);
    EXPECT_EQ(w.text, QStringLiteral("该请求正在本收费点处理，本次未记录，请在其结束后再核对"));
    EXPECT_EQ(read(db(), id).state, State::Sent);
    EXPECT_EQ(holderOfMonth(db(), may), id) << "what it holds given back while it is matched";
}

// The same when the other desk takes it between this desk's read of the row
// and its write, as the server interleaves them: the write's own guard
// refuses, and nothing is given back.
TEST_F(RequestBookTest, ARequestTakenBetweenTheFindingsReadAndItsWriteIsNotWritten)
{
    const qint64 id = leftUnknown();
    const QList<BookLine> lines = book(db(), QStringLiteral("01"));
    ASSERT_EQ(lines.size(), 1);
    Matched taking;
    BetweenStatements otherDesk(QStringLiteral("UPDATE 外部请求日志"), [&] {
        taking = Host::match(db(), nullptr, card(), read(db(), id), From::Operator);
    });
    const Written w = writeFinding(db(), lines.first(), Finding::NotMade, {}, QStringLiteral("1001"),
                                   QDateTime::currentDateTime());
    ASSERT_TRUE(otherDesk.acted());
    ASSERT_TRUE(taking);
    EXPECT_FALSE(w.written) << w.text.toStdString();
    EXPECT_NE(read(db(), id).state, State::Refused) << "written over a request another desk took";
    EXPECT_EQ(holderOfMonth(db(), may), id) << "what it holds given back while it is taken";
}

} // namespace
