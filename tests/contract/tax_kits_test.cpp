// The tax-control kits through the request host: a print or a refund made
// in its run is written done with its numbers, one the program could not
// be worked for refused; a print left unknown and found printed is recorded
// with the ticket it was sent for, whatever number a new print would take;
// a red letter made after its run, or found made, is recorded with both
// voids, or kept unapplied with why when either ticket moved.
#include <QWidget>
#include <gtest/gtest.h>

#include "invoicing/TaxPrintParty.h"
#include "invoicing/TaxRefundParty.h"
#include "invoicing/TaxStore.h"
#include "common/Sql.h"
#include "ledger/TicketStock.h"
#include "platform/Clock.h"
#include "support/DbFixture.h"
#include "support/RequestContract.h"

std::unique_ptr<Contract::Kit> makeTaxPrintKit();
std::unique_ptr<Contract::Kit> makeTaxPrintKitOfNoMonths();
std::unique_ptr<Contract::Kit> makeTaxRefundKit();

namespace {

class TaxKitTest : public DbTest {};

struct KitCase {
    const char* name;
    Contract::KitMaker make;
    bool made;
};
class TaxKitReply : public DbTest, public ::testing::WithParamInterface<KitCase> {};

TEST_P(TaxKitReply, IsWrittenAsItReads)
{
    using OutsideRequests::State;
    const KitCase& c = GetParam();
    const std::unique_ptr<Contract::Kit> kit = c.make();
    kit->seed(db());
    Contract::FakeCarrier carrier;
    carrier.inSend = c.made ? kit->made(2) : kit->notMade();
    QWidget owner;
    const auto adaptor = kit->adaptor(db(), carrier);
    const OutsideRequests::Asked asked = OutsideRequests::Host::run(db(), &owner, adaptor);
    ASSERT_EQ(asked.end, OutsideRequests::Asked::End::Answered);
    EXPECT_EQ(carrier.sent, 1);
    // A red letter's number is confirmed in its window's second step.
    if (asked.toMatch)
        kit->match(db(), *adaptor, asked.id, asked.reply);
    EXPECT_EQ(OutsideRequests::read(db(), asked.id).state, c.made ? State::Done : State::Refused);
    // Made and still recording for its caller, a print holds its months
    // until its caller records it.
    for (qint64 m : kit->months())
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), m), c.made ? asked.id : 0);
    if (c.made && OutsideRequests::read(db(), asked.id).recording) {
        ASSERT_TRUE(kit->record(db(), asked.id, 2));
    }
    EXPECT_EQ(kit->applied(db(), 2), c.made);
    EXPECT_FALSE(kit->applied(db(), 1));
    // The same answer again after the run: written once, never twice.
    if (c.made) {
        (*carrier.back)(kit->made(2));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Tax, TaxKitReply,
                         ::testing::Values(KitCase{"PrintMade", makeTaxPrintKit, true},
                                           KitCase{"PrintNotMade", makeTaxPrintKit, false},
                                           KitCase{"RefundMade", makeTaxRefundKit, true},
                                           KitCase{"RefundNotMade", makeTaxRefundKit, false}),
                         [](const ::testing::TestParamInfo<KitCase>& i) { return std::string(i.param.name); });

TEST_F(TaxKitTest, AnEarlierPrintFoundPrintedIsTheTicketItWasSentFor)
{
    const std::unique_ptr<Contract::Kit> kit = makeTaxPrintKit();
    kit->seed(db());
    Contract::FakeCarrier carrier;
    carrier.inSend = OutsideRequests::Delivery{true, TaxPrintCame{TaxPrintCame::Kind::NoNumber}.bytes(), {}};
    QWidget owner;
    const auto adaptor = kit->adaptor(db(), carrier);
    const OutsideRequests::Asked asked = OutsideRequests::Host::run(db(), &owner, adaptor);
    ASSERT_EQ(OutsideRequests::read(db(), asked.id).state, OutsideRequests::State::Unknown);

    const std::optional<OutsideRequests::Entry> earlier = OutsideRequests::Host::earlier(db(), *adaptor);
    ASSERT_TRUE(earlier.has_value());
    EXPECT_EQ(earlier->id, asked.id);
    const OutsideRequests::Answered found = OutsideRequests::Host::found(
        db(), *adaptor, *earlier, OutsideRequests::Said::Made, "票据簿 B001，票号 00012345", adaptor->request().operatorCode, Clock::now());
    EXPECT_EQ(found.end.ended, OutsideRequests::Ended::Moved);
    EXPECT_EQ(QStringList({found.end.entry.made.book, found.end.entry.made.number}), QStringList({"B001", "00012345"}));
    EXPECT_TRUE(found.end.entry.recording) << "its caller records the invoice of its months next";
    EXPECT_FALSE(kit->applied(db(), 1));
    ASSERT_TRUE(kit->record(db(), asked.id, 1));
    EXPECT_TRUE(kit->applied(db(), 1));
}

// A print naming no months is recording too until its caller records the
// invoice: its ticket stays held by it, issued to no other payer meanwhile.
TEST_F(TaxKitTest, APrintOfNoMonthsHoldsItsTicketUntilItsCallerRecordsIt)
{
    const std::unique_ptr<Contract::Kit> kit = makeTaxPrintKitOfNoMonths();
    kit->seed(db());
    Contract::FakeCarrier carrier;
    carrier.inSend = kit->made(1);
    QWidget owner;
    const OutsideRequests::Asked asked = OutsideRequests::Host::run(db(), &owner, kit->adaptor(db(), carrier));
    ASSERT_EQ(asked.end, OutsideRequests::Asked::End::Answered);
    EXPECT_TRUE(OutsideRequests::read(db(), asked.id).recording);
    const qint64 ticket = kit->tickets().first();
    EXPECT_EQ(TicketStock::read(db(), ticket).heldBy, asked.id);

    const TicketStock::Ticket printed = TicketStock::read(db(), ticket);
    TicketStock::Issue other;
    other.ticketId = ticket;
    other.book = printed.book;
    other.number = printed.number;
    other.deptCode = "D01";
    other.issueDate = QDate(2024, 6, 15);
    other.payer = "李四";
    other.issuer = "张三";
    other.amount = Decimal::fromInt(80);
    Sql::Transaction tx(db(), Sql::Transaction::Write);
    EXPECT_FALSE(TicketStock::issue(db(), other)) << "the number is the print's";
}

// A refund whose invoice is no longer free for it (issued or voided
// meanwhile, at another desk) is refused before anything is recorded or
// sent.
class TaxRefundOfATakenInvoice : public DbTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TaxRefundOfATakenInvoice, IsRefusedBeforeAnythingIsSent)
{
    const std::unique_ptr<Contract::Kit> kit = makeTaxRefundKit();
    kit->seed(db());
    exec(GetParam());
    Contract::FakeCarrier carrier;
    carrier.inSend = kit->made(1);
    QWidget owner;
    const OutsideRequests::Asked asked = OutsideRequests::Host::run(db(), &owner, kit->adaptor(db(), carrier));
    EXPECT_EQ(asked.end, OutsideRequests::Asked::End::Refused);
    EXPECT_TRUE(asked.refused.has_value());
    EXPECT_EQ(carrier.sent, 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tax, TaxRefundOfATakenInvoice,
    ::testing::Values("UPDATE 票据 SET 开票日期 = '2026-03-05' WHERE 入库单编号 = 'B001' AND 票据编号 = '00012345'",
                      "UPDATE 票据 SET 作废日期 = '2026-03-05', 作废原因 = '退票红冲' WHERE 入库单编号 = 'B001'"
                      " AND 票据编号 = '00012345'"));

// A red letter made after its run (a late answer) or found made by the
// operator is recorded as one in time is: both tickets voided; with the
// refunded invoice or the negative number moved meanwhile, it is kept made
// and unapplied with why, listed, the refunded ticket still held.
struct RedLetterCase {
    const char* name;
    bool found;            // found made by the operator; else a late answer
    const char* meanwhile; // SQL run once the refund is left unknown; empty for none
    const char* why;       // empty: recorded
};
class TaxRefundRedLetter : public DbTest, public ::testing::WithParamInterface<RedLetterCase> {};

TEST_P(TaxRefundRedLetter, IsRecordedOrKeptUnappliedWithWhy)
{
    using namespace OutsideRequests;
    const RedLetterCase& c = GetParam();
    const QString why = QString::fromUtf8(c.why);
    const std::unique_ptr<Contract::Kit> kit = makeTaxRefundKit();
    kit->seed(db());
    Contract::FakeCarrier carrier;
    QWidget owner;
    const auto adaptor = kit->adaptor(db(), carrier);
    const Asked asked = Host::run(db(), &owner, adaptor);
    ASSERT_EQ(asked.end, Asked::End::Unknown);
    if (*c.meanwhile)
        exec(c.meanwhile);
    if (c.found)
        Host::found(db(), *adaptor, read(db(), asked.id), Said::Made, "操作员核对", adaptor->request().operatorCode, Clock::now(),
                    adaptor->read(kit->made(1)).made);
    else
        (*carrier.back)(kit->made(1));
    const Entry row = read(db(), asked.id);
    EXPECT_EQ(row.state, State::Done);
    EXPECT_EQ(row.made.number, "00050001");
    EXPECT_EQ(row.unapplied, !why.isEmpty());
    const QStringList voided = why.isEmpty() ? QStringList{"00012345", "00050001"} : QStringList{};
    EXPECT_EQ(rows("SELECT 票据编号 FROM 票据 WHERE 作废原因 = '退票红冲' ORDER BY 票据编号"), voided);
    const qint64 refunded = scalar("SELECT ID FROM 票据 WHERE 票据编号 = '00012345'").toLongLong();
    EXPECT_EQ(TicketStock::read(db(), refunded).heldBy, why.isEmpty() ? 0 : asked.id);
    if (!why.isEmpty()) {
        EXPECT_TRUE(row.outcome.endsWith(why)) << row.outcome.toStdString();
        QList<qint64> listed;
        for (const Entry& e : unapplied(db(), "01"))
            listed << e.id;
        EXPECT_EQ(listed, QList<qint64>{asked.id});
    }
}

constexpr const char* kRefundedIssued =
    "UPDATE 票据 SET 开票日期 = '2026-03-05' WHERE 入库单编号 = 'B001' AND 票据编号 = '00012345'";
constexpr const char* kNegativeVoided =
    "UPDATE 票据 SET 作废日期 = '2026-03-05', 作废原因 = '打印错误' WHERE 入库单编号 = 'N001' AND 票据编号 = '00050001'";

INSTANTIATE_TEST_SUITE_P(
    Tax, TaxRefundRedLetter,
    ::testing::Values(RedLetterCase{"LateRecorded", false, "", ""},
                      RedLetterCase{"LateRefundedIssued", false, kRefundedIssued, "原发票00012345已在其他收费点开具或作废"},
                      RedLetterCase{"LateNegativeVoided", false, kNegativeVoided, "负数发票00050001已被使用或作废"},
                      RedLetterCase{"FoundRecorded", true, "", ""},
                      RedLetterCase{"FoundRefundedIssued", true, kRefundedIssued, "原发票00012345已在其他收费点开具或作废"},
                      RedLetterCase{"FoundNegativeVoided", true, kNegativeVoided, "负数发票00050001已被使用或作废"}),
    [](const ::testing::TestParamInfo<RedLetterCase>& i) { return std::string(i.param.name); });

// A red letter's number confirmed in its window is recorded only for the
// request still in the window's hands and only on a negative number free
// for it: else nothing is written, and the window chooses again.
class TaxRefundConfirmed : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        kit->seed(db());
        carrier.inSend = kit->made(1);
        adaptor = kit->adaptor(db(), carrier);
        asked = OutsideRequests::Host::run(db(), owner.get(), adaptor);
        ASSERT_TRUE(asked.toMatch);
        ASSERT_TRUE(asked.matched.open());
    }
    void TearDown() override
    {
        // The handle and the adaptor go before the test's database does.
        asked = {};
        owner.reset();
        carrier.back.reset();
        adaptor.reset();
        DbTest::TearDown();
    }
    TaxStore::Recorded confirm(const char* number)
    {
        return TaxStore::confirmRedLetter(db(), asked.matched, dynamic_cast<TaxRefundParty&>(*adaptor), "N001", number);
    }
    QStringList redLettered() { return rows("SELECT 票据编号 FROM 票据 WHERE 作废原因 = '退票红冲' ORDER BY 票据编号"); }
    QStringList journal() { return rows("SELECT ID, 状态, 票据号, 未入账 FROM 外部请求日志 ORDER BY ID"); }
    QStringList holds() { return rows("SELECT 类别, 对象ID, 请求ID FROM 外部请求占用 ORDER BY 类别, 对象ID"); }

    const std::unique_ptr<Contract::Kit> kit = makeTaxRefundKit();
    Contract::FakeCarrier carrier;
    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    std::shared_ptr<OutsideRequests::Adaptor> adaptor;
    OutsideRequests::Asked asked;
};

// The negative number chosen was voided meanwhile: nothing is written, the
// row stays in the window's hands, and the number chosen next is the
// refund's.
TEST_F(TaxRefundConfirmed, OnANegativeNumberNotFreeNothingIsWrittenAndTheNextIsRecorded)
{
    exec(kNegativeVoided);
    const QStringList before = journal();
    EXPECT_EQ(confirm("00050001"), TaxStore::Recorded::NegativeTaken);
    EXPECT_EQ(journal(), before) << "nothing written";
    EXPECT_EQ(OutsideRequests::read(db(), asked.id).state, OutsideRequests::State::Sent) << "in the window's hands";
    EXPECT_EQ(redLettered(), QStringList());
    EXPECT_TRUE(asked.matched.open());

    EXPECT_EQ(confirm("00050002"), TaxStore::Recorded::Done);
    const OutsideRequests::Entry row = OutsideRequests::read(db(), asked.id);
    EXPECT_EQ(row.state, OutsideRequests::State::Done);
    EXPECT_FALSE(row.unapplied);
    EXPECT_EQ(row.made.number, "00050002");
    EXPECT_EQ(redLettered(), QStringList({"00012345", "00050002"}));
}

// The request answered meanwhile (a late answer written on its row by
// another road, with the same red letter or another): the window's red
// letter writes nothing, neither on that row nor on a row of its own, and
// holds nothing.
class TaxRefundAnsweredMeanwhile : public TaxRefundConfirmed, public ::testing::WithParamInterface<const char*> {};

TEST_P(TaxRefundAnsweredMeanwhile, TheRedLetterConfirmedWritesNothing)
{
    const QString number = QString::fromLatin1(GetParam());
    Contract::FakeCarrier other;
    const auto otherRoad = kit->adaptor(db(), other);
    const OutsideRequests::Reply printed{OutsideRequests::Said::Made, OutsideRequests::ticketText("N001", number),
                                         TaxStore::printedTicket("N001", number)};
    ASSERT_EQ(OutsideRequests::reply(db(), asked.id, OutsideRequests::From::Party, printed, otherRoad->apply(), "1002",
                                     Clock::now())
                  .end.ended,
              OutsideRequests::Ended::Moved);
    const QStringList written = journal();
    const QStringList held = holds();
    EXPECT_EQ(confirm("00050001"), TaxStore::Recorded::NegativeTaken);
    EXPECT_EQ(journal(), written) << "nothing written";
    EXPECT_EQ(holds(), held) << "nothing held";
    EXPECT_EQ(redLettered(), QStringList({"00012345", number})) << "the red letter recorded meanwhile stands";
}

INSTANTIATE_TEST_SUITE_P(Tax, TaxRefundAnsweredMeanwhile, ::testing::Values("00050001", "00050003"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param) == "00050001" ? std::string("SameRedLetter")
                                                                       : std::string("AnotherRedLetter");
                         });

} // namespace
