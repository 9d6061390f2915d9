// A made request kept unapplied takes back what another row gives back: a
// month it could still pay for is its own until it is settled, however it
// came to be kept (apart from the first answer, or made after "not made").
// So does a request still without an outcome that names what is given back
// (the journal's first version left two of one month or ticket, the hold
// given to one of them).
#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

#include "common/Sql.h"
#include "ledger/LedgerMonths.h"
#include "ledger/TicketStock.h"
#include "requests/OutsideRequests.h"
#include "requests/ScanRequest.h"
#include "support/BetweenStatements.h"
#include "support/DbFixture.h"
#include "support/JournalEnds.h"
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

// Two requests of one month or ticket, the second holding nothing, as the
// journal's first version left them once its upgrade gave the hold to the
// first: as the first gives it back (found not made), the second takes it
// while it is without an outcome (sent, its wait over, or unknown) or made
// and kept unapplied; one done and applied takes nothing.
class SecondRequestTest : public KeptHoldsTest {
public:
    // The month May (billed), May paid by scan (an e-invoice of it), a ticket
    // to print, an invoice to refund.
    enum class Of { Month, ScannedMonth, PrintedTicket, RefundedInvoice };
    enum class Other { Open, Unknown, MadeUnapplied, Done };

    void SetUp() override
    {
        KeptHoldsTest::SetUp();
        Seed::add(db(), Seed::Book{.number = QStringLiteral("B001")});
        free = Seed::add(db(), Seed::Ticket{.book = QStringLiteral("B001"), .number = QStringLiteral("00012345")});
        issued = Seed::add(db(), Seed::Ticket{.book = QStringLiteral("B001"), .number = QStringLiteral("00012346"),
                                              .issuedOn = QStringLiteral("2024-06-01")});
    }
    OutsideRequests::Request request(Of of) const
    {
        if (of == Of::Month)
            return ScanRequest({may}, QStringLiteral("30.00"));
        if (of == Of::ScannedMonth) {
            OutsideRequests::Request r = ScanRequest({may}, QStringLiteral("30.00"));
            r.party = OutsideRequests::Party::EInvoice;
            return r;
        }
        OutsideRequests::Request r;
        r.party = of == Of::PrintedTicket ? OutsideRequests::Party::TaxPrint : OutsideRequests::Party::TaxRefund;
        r.office = QStringLiteral("01");
        r.tickets = {of == Of::PrintedTicket ? free : issued};
        r.amount = *Decimal::parse(QStringLiteral("100.00"));
        r.code = QStringLiteral("B001");
        r.operatorCode = QStringLiteral("1001");
        r.waitSeconds = 30;
        return r;
    }
    qint64 recorded(Of of)
    {
        const OutsideRequests::Recorded rec = OutsideRequests::record(db(), request(of), kAt);
        EXPECT_FALSE(rec.refused.has_value()) << rec.refused->text.toStdString();
        return rec.id;
    }
    qint64 holder(Of of)
    {
        if (of == Of::Month || of == Of::ScannedMonth)
            return OutsideRequests::holderOfMonth(db(), may);
        return TicketStock::read(db(), of == Of::PrintedTicket ? free : issued).heldBy;
    }
    // The second request, its hold given to no one, and its outcome.
    qint64 second(Of of, Other other)
    {
        const qint64 id = recorded(of);
        exec("DELETE FROM 外部请求占用 WHERE 请求ID = ?", {id});
        const Ending none{Event::NoAnswer, QStringLiteral("未得到答复"), {}, QStringLiteral("1001"), kAt};
        switch (other) {
        case Other::Open: break;
        case Other::Unknown: OutsideRequests::endAlone(db(), id, none); break;
        case Other::MadeUnapplied: OutsideRequests::endAlone(db(), id, paid(QStringLiteral("J2"), true)); break;
        case Other::Done: OutsideRequests::endAlone(db(), id, paid(QStringLiteral("J2"))); break;
        }
        return id;
    }

    qint64 free = 0, issued = 0;
};

TEST_F(SecondRequestTest, TakesBackWhatTheFirstGivesBackUnlessItIsDone)
{
    const struct {
        const char* name;
        Of of;
        Other other;
        bool takes;
    } cases[] = {
        {"a month, the other scan sent", Of::Month, Other::Open, true},
        {"a month, the other scan unknown", Of::Month, Other::Unknown, true},
        {"a month, the other scan made and unapplied", Of::Month, Other::MadeUnapplied, true},
        {"a month, the other scan done", Of::Month, Other::Done, false},
        {"a ticket to print, the other print sent", Of::PrintedTicket, Other::Open, true},
        {"a ticket to print, the other print unknown", Of::PrintedTicket, Other::Unknown, true},
        {"a ticket to print, the other print made and unapplied", Of::PrintedTicket, Other::MadeUnapplied, true},
        {"a ticket to print, the other print done", Of::PrintedTicket, Other::Done, false},
        {"an invoice to refund, the other refund sent", Of::RefundedInvoice, Other::Open, true},
        {"an invoice to refund, the other refund unknown", Of::RefundedInvoice, Other::Unknown, true},
        {"an invoice to refund, the other refund made and unapplied", Of::RefundedInvoice, Other::MadeUnapplied, true},
        {"an invoice to refund, the other refund done", Of::RefundedInvoice, Other::Done, false},
        // Paid by scan, May is no month a made request could still pay for:
        // one without an outcome takes it back as the books stood when it
        // was recorded.
        {"a month paid by scan, the other e-invoice sent", Of::ScannedMonth, Other::Open, true},
        {"a month paid by scan, the other e-invoice unknown", Of::ScannedMonth, Other::Unknown, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        exec("UPDATE WYZJ SET 交易订单号 = ? WHERE ZJ_ID = ?",
             {c.of == Of::ScannedMonth ? QVariant(QStringLiteral("J0")) : QVariant(), may});
        const qint64 other = second(c.of, c.other);
        const qint64 first = recorded(c.of);
        ASSERT_EQ(holder(c.of), first);
        OutsideRequests::endAlone(db(), first, notPaid());
        EXPECT_EQ(holder(c.of), c.takes ? other : 0);
    }
}

// Another desk ends the request that would take back what the first gives
// back (found not made, or settled once made) between the read of it and
// the hold: the hold is not written, and nothing is held by a request that
// has ended, for ever, with no road able to take the month.
TEST_F(SecondRequestTest, ATakeBackIsWrittenOnlyWhileItsRowStillTakesBack)
{
    const struct {
        const char* name;
        Other other;
        std::function<void(SecondRequestTest&, qint64)> end;
    } cases[] = {
        {"without an outcome, found not made meanwhile", Other::Unknown,
         [](SecondRequestTest& t, qint64 id) { OutsideRequests::endAlone(t.db(), id, notPaid()); }},
        {"made and unapplied, refunded meanwhile", Other::MadeUnapplied,
         [](SecondRequestTest& t, qint64 id) {
             EXPECT_TRUE(OutsideRequests::settle(t.db(), id, OutsideRequests::Settlement::Refunded,
                                                 QStringLiteral("已退款"), QStringLiteral("1002"), kAt));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        exec("UPDATE WYZJ SET 交易订单号 = NULL, 商户订单号 = NULL WHERE ZJ_ID = ?", {may});
        const qint64 other = second(Of::Month, c.other);
        const qint64 first = recorded(Of::Month);
        ASSERT_EQ(holder(Of::Month), first);
        BetweenStatements otherDesk(QStringLiteral("INSERT INTO 外部请求占用"), [&] { c.end(*this, other); });
        OutsideRequests::endAlone(db(), first, notPaid());
        ASSERT_TRUE(otherDesk.acted());
        EXPECT_EQ(holder(Of::Month), 0) << "May held by a request that has ended";
        EXPECT_FALSE(otherRoad().has_value()) << "May taken by no road";
    }
}

// Of several such requests the oldest takes it, each time it is given back.
TEST_F(SecondRequestTest, TheOldestWithoutAnOutcomeTakesItFirst)
{
    const qint64 oldest = second(Of::Month, Other::Unknown);
    const qint64 next = second(Of::Month, Other::Open);
    const qint64 first = recorded(Of::Month);
    OutsideRequests::endAlone(db(), first, notPaid());
    EXPECT_EQ(holder(Of::Month), oldest);
    OutsideRequests::endAlone(db(), oldest, notPaid());
    EXPECT_EQ(holder(Of::Month), next);
    OutsideRequests::endAlone(db(), next, notPaid());
    EXPECT_EQ(holder(Of::Month), 0);
}

} // namespace
