// A request carried again under the row its window's run left unknown
// (Host::again) is in flight again before it is carried, for every party
// alike: sent by this program, due when its wait is over by the database's
// clock, so that no other desk finds it left and settles it (freeing what
// it holds for a request of its own) while this one carries it. A row
// settled at another desk between again()'s read and its write is not gone
// on under.
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestHost.h"
#include "support/BetweenStatements.h"
#include "support/DbFixture.h"
#include "support/RequestContract.h"

std::unique_ptr<Contract::Kit> makeQrPaymentKit();
std::unique_ptr<Contract::Kit> makeEInvoiceKit();
std::unique_ptr<Contract::Kit> makeVatFileKit();
std::unique_ptr<Contract::Kit> makeTaxPrintKit();
std::unique_ptr<Contract::Kit> makeTaxRefundKit();

namespace {

using namespace OutsideRequests;

const Contract::NamedKit kParties[] = {
    {"QrPayment", makeQrPaymentKit}, {"EInvoice", makeEInvoiceKit},   {"VatFile", makeVatFileKit},
    {"TaxPrint", makeTaxPrintKit},   {"TaxRefund", makeTaxRefundKit},
};

class RequestAgainInFlight : public DbTest, public ::testing::WithParamInterface<Contract::NamedKit> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        kit = GetParam().make();
        kit->seed(db());
        Contract::FakeCarrier never;
        const Asked first = Host::run(db(), &owner, kit->adaptor(db(), never));
        ASSERT_EQ(first.end, Asked::End::Unknown);
        unknown = first.id;
    }

    std::unique_ptr<Contract::Kit> kit;
    QWidget owner;
    qint64 unknown = 0;
};

TEST_P(RequestAgainInFlight, IsOpenAtNoOtherDeskWhileItIsCarried)
{
    Contract::FakeCarrier carrier;
    carrier.waitMs = 600000; // ended by the answer below
    bool looked = false;
    carrier.duringWait = [&](const Back& back) {
        looked = true;
        const Entry row = read(db(), unknown);
        EXPECT_EQ(row.state, State::Sent);
        EXPECT_GT(row.dueAt, serverNow(db()));
        EXPECT_FALSE(row.open(serverNow(db())));
        // Another desk asking the same finds nothing to settle first.
        Contract::FakeCarrier otherDesk;
        EXPECT_FALSE(Host::earlier(db(), *kit->adaptor(db(), otherDesk)).has_value());
        for (const Entry& e : pending(db(), QStringLiteral("01")))
            EXPECT_NE(e.id, unknown);
        back(kit->made(1));
    };
    const Asked asked = Host::again(db(), &owner, kit->adaptor(db(), carrier), unknown);
    EXPECT_TRUE(looked);
    EXPECT_EQ(asked.end, Asked::End::Answered);
    EXPECT_EQ(asked.id, unknown);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM 外部请求日志")).toInt(), 1);
}

TEST_P(RequestAgainInFlight, SettledBetweenItsReadAndItsWriteItIsNotGoneOnUnder)
{
    Contract::FakeCarrier carrier;
    Contract::FakeCarrier otherCarrier;
    const std::shared_ptr<Adaptor> otherDesk = kit->adaptor(db(), otherCarrier);
    BetweenStatements between(QStringLiteral("UPDATE 外部请求日志"), [&] {
        Host::found(db(), *otherDesk, read(db(), unknown), Said::NotMade, QStringLiteral("操作员核对"), otherDesk->request().operatorCode,
                    Clock::now());
    });
    // Not gone on under, it is run() as any request: the row, open still
    // (the other desk's finding went with the statement it interrupted), is
    // settled first as the operator finds it, then a request of its own is
    // recorded (or refused by its own checks: the file's name is used).
    boxes.answer(MsgBox::No); // not made
    const Asked asked = Host::again(db(), &owner, kit->adaptor(db(), carrier), unknown);
    EXPECT_TRUE(between.acted());
    EXPECT_NE(asked.id, unknown) << "a request of its own, as run() records it";
    EXPECT_NE(asked.end, Asked::End::PutOff) << "gone on past the earlier one";
    EXPECT_NE(asked.end, Asked::End::Found);
    EXPECT_EQ(read(db(), unknown).state, State::Refused);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::YesNoCancel);
}

INSTANTIATE_TEST_SUITE_P(EveryParty, RequestAgainInFlight, ::testing::ValuesIn(kParties),
                         [](const ::testing::TestParamInfo<Contract::NamedKit>& info) { return info.param.name; });

} // namespace
