// The tax-control kits through the request host: a print or a refund made
// in its run is written done with its numbers, one the program could not
// be worked for refused; a print left unknown and found printed is recorded
// with the ticket it was sent for, whatever number a new print would take.
#include <QWidget>
#include <gtest/gtest.h>

#include "invoicing/TaxPrintParty.h"
#include "platform/Clock.h"
#include "support/DbFixture.h"
#include "support/RequestContract.h"

std::unique_ptr<Contract::Kit> makeTaxPrintKit();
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
    const OutsideRequests::Asked asked = OutsideRequests::Host::run(db(), &owner, kit->adaptor(db(), carrier));
    ASSERT_EQ(asked.end, OutsideRequests::Asked::End::Answered);
    EXPECT_EQ(carrier.sent, 1);
    EXPECT_EQ(OutsideRequests::read(db(), asked.id).state, c.made ? State::Done : State::Refused);
    EXPECT_EQ(kit->applied(db(), 2), c.made);
    EXPECT_FALSE(kit->applied(db(), 1));
    // Made and still recording for its caller, a print holds its months.
    for (qint64 m : kit->months())
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), m), c.made ? asked.id : 0);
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
        db(), *adaptor, *earlier, OutsideRequests::Said::Made, "票据簿 B001，票号 00012345", Clock::now());
    EXPECT_EQ(found.end.ended, OutsideRequests::Ended::Moved);
    EXPECT_EQ(QStringList({found.end.entry.made.book, found.end.entry.made.number}), QStringList({"B001", "00012345"}));
    EXPECT_TRUE(found.end.entry.recording) << "its caller records the invoice of its months next";
    EXPECT_TRUE(kit->applied(db(), 1));
}

} // namespace
