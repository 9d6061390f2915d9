// The earlier request settled inside the run, and the one book of open
// requests: a party added by one adaptor and its registration is listed
// there with its question and settled from it, nothing else changed.
#include <QDateTime>
#include <QSqlQuery>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/Sql.h"
#include "ledger/LedgerMonths.h"
#include "platform/Errors.h"
#include "requests/RequestBook.h"
#include "requests/RequestHost.h"
#include "support/DbFixture.h"
#include "support/Seed.h"

namespace {

using namespace OutsideRequests;

// A stored-value card paying one month: a party this program adds by its
// adaptor and the line that registers it, nothing more.
class StoredValueCard : public Adaptor {
public:
    static PartyTexts texts() { return {QStringLiteral("测试储值卡"), QStringLiteral("停车费收费"), {}}; }

    StoredValueCard(const QSqlDatabase& db, qint64 month) : db_(db), month_(month) {}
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
    int sent = 0;

private:
    QSqlDatabase db_;
    qint64 month_ = 0;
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

TEST_F(RequestBookTest, AnEarlierRequestLeftWithoutOutcomeIsHandedBackBeforeAnythingIsSent)
{
    const qint64 first = leftUnknown();
    const int before = rows();
    const auto again = card();
    const Asked asked = Host::run(db(), &owner, again);
    ASSERT_EQ(asked.end, Asked::End::EarlierFirst);
    ASSERT_TRUE(asked.earlier.has_value());
    EXPECT_EQ(asked.earlier->id, first);
    EXPECT_EQ(again->sent, 0) << "nothing sent";
    EXPECT_EQ(rows(), before) << "nothing recorded";
    // The operator's finding, written by the host; then the request is sent.
    Host::found(db(), *again, *asked.earlier, Said::NotMade, QStringLiteral("核对：未支付"), QDateTime::currentDateTime());
    EXPECT_EQ(read(db(), first).state, State::Refused);
    const Asked sent = Host::run(db(), &owner, again);
    EXPECT_EQ(sent.end, Asked::End::Unknown);
    EXPECT_EQ(again->sent, 1);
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

} // namespace
