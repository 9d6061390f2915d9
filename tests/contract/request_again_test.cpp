// A request its window left unknown, carried again by the host under its own
// row (Host::again), for every party alike: what comes is written on that
// row, nothing new is recorded or held, and with nothing it stays unknown,
// holding; settled meanwhile, the run again is a request of its own, as
// run() records it.
#include <QWidget>
#include <gtest/gtest.h>

#include "requests/OutsideRequests.h"
#include "requests/RequestHost.h"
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

class RequestAgain : public DbTest, public ::testing::WithParamInterface<Contract::NamedKit> {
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
    int requests() { return scalar(QStringLiteral("SELECT COUNT(*) FROM 外部请求日志")).toInt(); }
    bool monthsHeldBy(qint64 id) const
    {
        for (qint64 m : kit->months())
            if (holderOfMonth(db(), m) != id)
                return false;
        return true;
    }

    std::unique_ptr<Contract::Kit> kit;
    QWidget owner;
    qint64 unknown = 0;
};

TEST_P(RequestAgain, WhatComesIsWrittenOnTheRowLeftUnknown)
{
    Contract::FakeCarrier carrier;
    carrier.inSend = kit->made(1);
    const std::shared_ptr<Adaptor> again = kit->adaptor(db(), carrier);
    const Asked asked = Host::again(db(), &owner, again, unknown);
    ASSERT_EQ(asked.end, Asked::End::Answered);
    EXPECT_EQ(asked.id, unknown);
    EXPECT_EQ(carrier.sent, 1);
    EXPECT_EQ(requests(), 1) << "nothing recorded anew";
    if (!asked.toMatch) {
        const Entry row = read(db(), unknown);
        EXPECT_EQ(row.state, State::Done);
        EXPECT_FALSE(row.made.isEmpty()) << "what was made is on the row";
    }
}

// No reply this time, or nothing reaching the party this time: the earlier
// carrying may have reached it, so the row stays unknown and holding.
TEST_P(RequestAgain, WithNothingItStaysUnknownAndHolding)
{
    for (const bool reaches : {true, false}) {
        SCOPED_TRACE(reaches ? "no reply" : "nothing reaches the party");
        Contract::FakeCarrier carrier;
        if (!reaches)
            carrier.fails = QStringLiteral("未能送出");
        const Asked asked = Host::again(db(), &owner, kit->adaptor(db(), carrier), unknown);
        EXPECT_EQ(asked.end, reaches ? Asked::End::Unknown : Asked::End::NotSent);
        EXPECT_EQ(asked.id, unknown);
        EXPECT_EQ(carrier.sent, 1);
        EXPECT_EQ(requests(), 1);
        EXPECT_EQ(read(db(), unknown).state, State::Unknown);
        EXPECT_TRUE(monthsHeldBy(unknown));
    }
}

TEST_P(RequestAgain, SettledMeanwhileItIsARequestOfItsOwn)
{
    Contract::FakeCarrier carrier;
    const std::shared_ptr<Adaptor> again = kit->adaptor(db(), carrier);
    Host::found(db(), *again, read(db(), unknown), Said::NotMade, QStringLiteral("操作员核对"),
                QDateTime::currentDateTime());
    const Asked asked = Host::again(db(), &owner, again, unknown);
    EXPECT_NE(asked.id, unknown);
    EXPECT_EQ(read(db(), unknown).state, State::Refused) << "the settled row untouched";
    // Recorded anew as run() records it (a party may refuse it: a file's
    // name is never used twice).
    if (asked.end != Asked::End::Refused) {
        EXPECT_EQ(requests(), 2);
        EXPECT_EQ(read(db(), asked.id).state, State::Unknown);
    } else {
        EXPECT_EQ(carrier.sent, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryParty, RequestAgain, ::testing::ValuesIn(kParties),
                         [](const ::testing::TestParamInfo<Contract::NamedKit>& info) { return info.param.name; });

} // namespace
