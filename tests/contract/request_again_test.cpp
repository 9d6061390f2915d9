// A request its window left unknown, carried again by the host under its own
// row (Host::again), for every party alike: what comes is written on that
// row as the party's road writes it, nothing new is recorded or held, and
// with nothing it stays unknown, holding; settled meanwhile, the run again
// is a request of its own, as run() records it; while it is carried again,
// no finding another desk read before is written on it.
#include <QWidget>
#include <gtest/gtest.h>

#include "ledger/TicketStock.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestHost.h"
#include "support/DbFixture.h"
#include "support/RequestContract.h"

std::unique_ptr<Contract::Kit> makeQrPaymentKit();
std::unique_ptr<Contract::Kit> makeEInvoiceKit();
std::unique_ptr<Contract::Kit> makeVatFileKit();
std::unique_ptr<Contract::Kit> makeTaxPrintKit();
std::unique_ptr<Contract::Kit> makeTaxRefundKit();
std::unique_ptr<Contract::Kit> makeTestWalletKit();

namespace {

using namespace OutsideRequests;

const Contract::NamedKit kParties[] = {
    {"QrPayment", makeQrPaymentKit}, {"EInvoice", makeEInvoiceKit},   {"VatFile", makeVatFileKit},
    {"TaxPrint", makeTaxPrintKit},   {"TaxRefund", makeTaxRefundKit}, {"TestWallet", makeTestWalletKit},
};

class RequestAgain : public DbTest, public ::testing::WithParamInterface<Contract::NamedKit> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        kit = GetParam().make();
        kit->seed(db());
        Contract::FakeCarrier never;
        if (const std::optional<Delivery> nothing = kit->nothingSure())
            never.inSend = *nothing;
        first = kit->adaptor(db(), never);
        const Asked asked = Host::run(db(), &owner, first);
        ASSERT_EQ(read(db(), asked.id).state, State::Unknown);
        unknown = asked.id;
    }
    int requests() { return scalar(QStringLiteral("SELECT COUNT(*) FROM 外部请求日志")).toInt(); }
    // Every month and ticket of the request held by `id` (0: by none).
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
    bool listed(qint64 id) const
    {
        for (const Entry& e : pending(db(), QStringLiteral("01")))
            if (e.id == id)
                return true;
        for (const Entry& e : unapplied(db(), QStringLiteral("01")))
            if (e.id == id)
                return true;
        return false;
    }
    // Carried again by the host; a reply handed to the window to match is
    // matched as that window matches it.
    Asked again(const std::shared_ptr<Adaptor>& a)
    {
        const Asked asked = Host::again(db(), &owner, a, unknown);
        if (asked.toMatch)
            notRecorded = kit->match(db(), *a, asked.id, asked.reply);
        return asked;
    }

    std::unique_ptr<Contract::Kit> kit;
    QWidget owner;
    std::shared_ptr<Adaptor> first;
    qint64 unknown = 0;
    QString notRecorded; // what the window that matched a reply says of it
};

TEST_P(RequestAgain, WhatComesIsWrittenOnTheRowLeftUnknown)
{
    Contract::FakeCarrier carrier;
    carrier.inSend = kit->made(1);
    const std::shared_ptr<Adaptor> a = kit->adaptor(db(), carrier);
    const Made made = a->read(kit->made(1)).made;
    const Asked asked = again(a);
    ASSERT_EQ(asked.end, Asked::End::Answered);
    EXPECT_EQ(asked.id, unknown);
    EXPECT_EQ(carrier.sent, 1);
    EXPECT_EQ(requests(), 1) << "nothing recorded anew";
    EXPECT_EQ(notRecorded, QString());
    const Entry row = read(db(), unknown);
    EXPECT_EQ(row.state, State::Done);
    EXPECT_EQ(row.made, kept(made)) << "what was made is on the row";
    EXPECT_EQ(row.books(), kit->madeInTime());
    if (kit->madeInTime() == Books::Recording) {
        ASSERT_TRUE(kit->record(db(), unknown, 1));
    }
    EXPECT_TRUE(kit->applied(db(), 1));
    EXPECT_TRUE(heldBy(0));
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
        else if (const std::optional<Delivery> nothing = kit->nothingSure())
            carrier.inSend = *nothing;
        const Asked asked = again(kit->adaptor(db(), carrier));
        EXPECT_EQ(asked.end, !reaches                  ? Asked::End::NotSent
                             : kit->answersInTheSend() ? Asked::End::Answered
                                                       : Asked::End::Unknown);
        EXPECT_EQ(asked.id, unknown);
        EXPECT_EQ(carrier.sent, 1);
        EXPECT_EQ(requests(), 1);
        EXPECT_EQ(read(db(), unknown).state, State::Unknown);
        EXPECT_TRUE(heldBy(unknown));
        EXPECT_TRUE(listed(unknown));
    }
}

TEST_P(RequestAgain, SettledMeanwhileItIsARequestOfItsOwn)
{
    Contract::FakeCarrier carrier;
    const std::shared_ptr<Adaptor> a = kit->adaptor(db(), carrier);
    kit->found(db(), *a, read(db(), unknown), Said::NotMade, {});
    const Asked asked = Host::again(db(), &owner, a, unknown);
    EXPECT_NE(asked.id, unknown);
    EXPECT_EQ(read(db(), unknown).state, State::Refused) << "the settled row untouched";
    // Recorded anew as run() records it (a party may refuse it: a file's
    // name is never used twice).
    if (asked.end != Asked::End::Refused) {
        EXPECT_EQ(requests(), 2);
        EXPECT_NE(read(db(), asked.id).state, State::Refused);
    } else {
        EXPECT_EQ(carrier.sent, 0);
    }
}

// While it is carried again the request is in flight: no other desk finds
// it open to settle.
TEST_P(RequestAgain, WhileItIsCarriedAgainNoOtherDeskFindsItOpen)
{
    Contract::FakeCarrier carrier;
    bool openMeanwhile = true;
    carrier.onCarry = [&](const Back&) { openMeanwhile = listed(unknown); };
    carrier.inSend = kit->made(1);
    again(kit->adaptor(db(), carrier));
    ASSERT_EQ(carrier.sent, 1);
    EXPECT_FALSE(openMeanwhile);
}

// Another desk's operator answers "not made" on it while it is carried
// again, from the row as he was shown it before: nothing is written, he is
// told where it is handled, and it stays in flight here, holding what it is
// for; what the party made then is written on it as the party's road writes
// it.
TEST_P(RequestAgain, AFindingReadBeforeTheCarryingWritesNothing)
{
    Contract::FakeCarrier carrier;
    const Entry seen = read(db(), unknown);
    std::optional<Answered> found;
    bool heldMeanwhile = false;
    carrier.onCarry = [&](const Back&) {
        Contract::FakeCarrier none;
        const std::shared_ptr<Adaptor> otherDesk = kit->adaptor(db(), none);
        found = Host::found(db(), *otherDesk, seen, Said::NotMade, QStringLiteral("操作员核对"),
                            otherDesk->request().operatorCode, Clock::now());
        heldMeanwhile = heldBy(unknown);
    };
    carrier.inSend = kit->made(1);
    const std::shared_ptr<Adaptor> a = kit->adaptor(db(), carrier);
    const Made made = a->read(kit->made(1)).made;
    const Asked asked = again(a);
    ASSERT_TRUE(found.has_value());
    ASSERT_TRUE(found->taken.has_value()) << "a finding on the row taken since was written";
    EXPECT_EQ(*found->taken, QStringLiteral("该请求正在本收费点处理，本次未记录，请在其结束后再核对"));
    EXPECT_EQ(found->end.entry.state, State::Sent);
    EXPECT_TRUE(heldMeanwhile) << "what it holds given back while it is carried";
    EXPECT_EQ(asked.id, unknown);
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(notRecorded, QString());
    const Entry row = read(db(), unknown);
    EXPECT_EQ(row.state, State::Done);
    EXPECT_EQ(row.made, kept(made));
    EXPECT_EQ(row.books(), kit->madeInTime());
}

INSTANTIATE_TEST_SUITE_P(EveryParty, RequestAgain, ::testing::ValuesIn(kParties),
                         [](const ::testing::TestParamInfo<Contract::NamedKit>& info) { return info.param.name; });

} // namespace
