// A made request kept unapplied takes back what another row gives back: a
// month it could still pay for is its own until it is settled, however it
// came to be kept (apart from the first answer, or made after "not made").
#include <QDateTime>
#include <gtest/gtest.h>

#include "common/Sql.h"
#include "ledger/LedgerMonths.h"
#include "ledger/TicketStock.h"
#include "requests/OutsideRequests.h"
#include "requests/ScanRequest.h"
#include "support/DbFixture.h"
#include "support/Seed.h"

namespace {

using OutsideRequests::Answer;
using OutsideRequests::Ending;
using OutsideRequests::Event;
using OutsideRequests::Made;

const QDateTime kAt(QDate(2024, 6, 15), QTime(10, 1, 2));

class KeptHoldsTest : public DbTest {
public:
    using DbTest::db;
    void SetUp() override
    {
        DbTest::SetUp();
        may = Seed::add(db(), Seed::Month{.registration = 7, .month = "202405", .amount = "30.00"});
    }
    qint64 sent()
    {
        OutsideRequests::Request r = ScanRequest({may}, QStringLiteral("30.00"));
        r.code = QStringLiteral("微信 134567890123");
        const OutsideRequests::Recorded rec = OutsideRequests::record(db(), r, kAt);
        EXPECT_FALSE(rec.refused.has_value());
        return rec.id;
    }
    static Ending paid(const QString& order, bool unapplied = false)
    {
        Made m;
        m.order = order;
        m.merchantOrder = QStringLiteral("M") + order;
        m.paidAt = kAt;
        Ending e{Event::Answered, QStringLiteral("交易单号 ") + order, m, QStringLiteral("1001"), kAt.addSecs(20)};
        e.unapplied = unapplied;
        return e;
    }
    static Ending notPaid() { return Ending{Event::FoundNotMade, QStringLiteral("核对：没有扣款"), {}, QStringLiteral("1001"), kAt}; }
    // Another road (cash, a scan of its own) on May, acting for no request.
    Ledger::Result otherRoad()
    {
        return Ledger::payByScan(db(), Ledger::Payer::registration(7), {may, std::nullopt}, QStringLiteral("J9"),
                                 QStringLiteral("MJ9"));
    }
    qint64 may = 0;
};

struct Road {
    const char* name;
    // Returns the row kept unapplied and, through `freeing`, the row whose
    // ending gives May back next.
    qint64 (*keep)(KeptHoldsTest& t, qint64* freeing);
    void (*free)(KeptHoldsTest& t, qint64 freeing);
};

TEST_F(KeptHoldsTest, AKeptPaymentTakesBackWhatAnotherRowGivesBack)
{
    const Road roads[] = {
        {"a second payment kept apart while the first holds May, then the first refunded",
         [](KeptHoldsTest& t, qint64* freeing) {
             const qint64 first = t.sent();
             OutsideRequests::endAlone(t.db(), first, paid(QStringLiteral("J1"), true));
             const OutsideRequests::EndResult second = OutsideRequests::endAlone(t.db(), first, paid(QStringLiteral("J2")));
             EXPECT_EQ(second.ended, OutsideRequests::Ended::Kept);
             *freeing = first;
             return second.entry.id;
         },
         [](KeptHoldsTest& t, qint64 first) {
             EXPECT_TRUE(OutsideRequests::settle(t.db(), first, OutsideRequests::Settlement::Refunded, QStringLiteral("已退款"),
                                                 QStringLiteral("1001"), kAt));
         }},
        {"a payment made after 没有扣款 while the payer's next scan holds May, then that scan found not made",
         [](KeptHoldsTest& t, qint64* freeing) {
             const qint64 first = t.sent();
             OutsideRequests::endAlone(t.db(), first, notPaid());
             const qint64 next = t.sent();
             const OutsideRequests::EndResult late = OutsideRequests::endAlone(t.db(), first, paid(QStringLiteral("K1")));
             EXPECT_TRUE(late.unapplied);
             *freeing = next;
             return first;
         },
         [](KeptHoldsTest& t, qint64 next) { OutsideRequests::endAlone(t.db(), next, notPaid()); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        qint64 freeing = 0;
        const qint64 kept = road.keep(*this, &freeing);
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), freeing) << "held by the other row meanwhile";
        road.free(*this, freeing);
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), kept) << "taken back by the payment kept unapplied";
        const Ledger::Result refused = otherRoad();
        ASSERT_TRUE(refused.has_value()) << "May collected twice";
        EXPECT_EQ(refused->why, Ledger::Why::Held);
        // Settled, the kept payment gives May back to every road.
        EXPECT_TRUE(OutsideRequests::settle(db(), kept, OutsideRequests::Settlement::Refunded, QStringLiteral("已退款"),
                                            QStringLiteral("1001"), kAt));
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), may), 0);
    }
}

// A print made after "没有打印" takes back its ticket only while it is
// still free: one another road issued or voided meanwhile is that road's,
// and held by the print it would stand in the way of that invoice's red
// letter or void until the print is settled.
TEST_F(KeptHoldsTest, APrintMadeAfterNotPrintedTakesBackOnlyATicketStillFree)
{
    struct Case {
        const char* meanwhile;
        const char* number;
        const char* statement;
        bool takenBack;
    } cases[] = {
        {"nothing", "00012345", "", true},
        {"issued by another road", "00012346", "UPDATE 票据 SET 开票日期 = '2024-06-15', 金额 = 30 WHERE ID = ?", false},
        {"voided", "00012347", "UPDATE 票据 SET 作废日期 = '2024-06-15', 作废原因 = '打印错误' WHERE ID = ?", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        const QString number = QString::fromLatin1(c.number);
        const qint64 ticket = Seed::add(db(), Seed::Ticket{.book = "SK1", .number = number});
        OutsideRequests::Request r;
        r.party = OutsideRequests::Party::TaxPrint;
        r.office = QStringLiteral("01");
        r.registrationId = 7;
        r.tickets = {ticket};
        r.amount = *Decimal::parse(QStringLiteral("30.00"));
        r.code = QStringLiteral("SK1 ") + number;
        r.operatorCode = QStringLiteral("1001");
        r.waitSeconds = 60;
        const OutsideRequests::Recorded rec = OutsideRequests::record(db(), r, kAt);
        ASSERT_FALSE(rec.refused.has_value());
        OutsideRequests::endAlone(db(), rec.id,
                                  {Event::FoundNotMade, QStringLiteral("核对：没有打印"), {}, QStringLiteral("1001"), kAt});
        ASSERT_EQ(TicketStock::read(db(), ticket).heldBy, 0) << "freed by 没有打印";
        if (*c.statement)
            exec(c.statement, {ticket});

        Made printed;
        printed.book = QStringLiteral("SK1");
        printed.number = number;
        const OutsideRequests::EndResult late = OutsideRequests::endAlone(
            db(), rec.id,
            {Event::Answered, OutsideRequests::ticketText(printed.book, number), printed, QStringLiteral("1001"),
             kAt.addSecs(20)});
        ASSERT_EQ(late.entry.state, OutsideRequests::State::Done);
        EXPECT_TRUE(late.unapplied);
        EXPECT_EQ(TicketStock::read(db(), ticket).heldBy, c.takenBack ? rec.id : 0);
    }
}

} // namespace
