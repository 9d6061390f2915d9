// The kit of a party added by one adaptor, in the tests alone: the wallet
// (support/TestWallet.h). It keeps the contract as the built-in parties'
// kits do, with no other change anywhere.
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "ledger/LedgerMonths.h"
#include "platform/Errors.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestHost.h"
#include "support/RequestContract.h"
#include "support/Seed.h"
#include "support/TestWallet.h"

using namespace OutsideRequests;
using Contract::FakeCarrier;
using Contract::Kit;

namespace {

// Kit for the wallet party: two seeded months of registration 7 at 30.00 each, and a request that
// asks for both.
class TestWalletKit : public Kit {
public:
    QString name() const override { return QStringLiteral("测试钱包"); }
    void seed(const QSqlDatabase& db) override
    {
        months_ = {Seed::add(db, Seed::Month{.registration = 7, .month = "202405", .amount = "30.00"}),
                   Seed::add(db, Seed::Month{.registration = 7, .month = "202406", .amount = "30.00"})};
    }
    std::shared_ptr<Adaptor> adaptor(const QSqlDatabase& db, FakeCarrier& c) override
    {
        // The asked amount 60.00 is the sum of the two seeded months (2 × 30.00).
        return std::make_shared<TestWallet>(
            TestWallet::Asked{.months = months_, .amount = *Decimal::parse(QStringLiteral("60.00")), .code = QStringLiteral("W-0001")},
            c, db);
    }
    Delivery made(int n) const override { return {true, "paid " + QByteArray::number(n), {}}; }
    Delivery notMade() const override { return {true, "no", {}}; }
    QList<qint64> months() const override { return months_; }
    // Holds only when every seeded month's row carries the order number "T" followed by n, so
    // made(2) must lead to "T2" on both months.
    bool applied(const QSqlDatabase& db, int n) const override
    {
        for (qint64 m : months_) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT 交易订单号 FROM WYZJ WHERE ZJ_ID = ?"));
            q.addBindValue(m);
            // A failed query, a missing row or a different number for any one month makes the
            // whole check false.
            if (!q.exec() || !q.next() || q.value(0).toString() != QStringLiteral("T%1").arg(n))
                return false;
        }
        return true;
    }

private:
    QList<qint64> months_;
};

} // namespace

// Declared outside the unnamed namespace so other contract files can link to this factory.
std::unique_ptr<Kit> makeTestWalletKit();
std::unique_ptr<Kit> makeTestWalletKit() { return std::make_unique<TestWalletKit>(); }

// A party is registered once, by its adaptor, under texts of its own.
TEST(PartyRegistration, APartyIsKnownByItsTextsOnceRegistered)
{
    const Party wallet = Registration<TestWallet>::party();
    // Asking for the party again gives the same value, so registration happens once.
    EXPECT_EQ(Registration<TestWallet>::party(), wallet);
    EXPECT_EQ(partyText(wallet), QStringLiteral("测试钱包"));
    EXPECT_EQ(partyOf(QStringLiteral("测试钱包")), wallet);
    EXPECT_EQ(settledIn(wallet), QStringLiteral("停车费收费"));
    EXPECT_TRUE(parties().contains(wallet));
    // A text already taken throws, whether it is the wallet's own or another party's.
    EXPECT_THROW(registerParty({QStringLiteral("测试钱包"), QStringLiteral("别处"), {}}), AppError);
    EXPECT_THROW(registerParty({QStringLiteral("扫码支付"), QStringLiteral("别处"), {}}), AppError);
    // Registering a party again with exactly its own texts returns that party instead of throwing.
    EXPECT_EQ(registerParty({partyText(Party::VatFile), settledIn(Party::VatFile, false), settledIn(Party::VatFile, true)}),
              Party::VatFile);
    EXPECT_THROW(partyOf(QStringLiteral("无此对方")), AppError);
}
