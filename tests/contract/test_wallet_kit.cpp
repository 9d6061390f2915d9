// A party added by one adaptor, in the test alone: a wallet that pays
// months. Its kit keeps the contract as the built-in parties' kits do, with
// no other change anywhere.
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "ledger/LedgerMonths.h"
#include "platform/Errors.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestHost.h"
#include "support/RequestContract.h"
#include "support/Seed.h"

using namespace OutsideRequests;
using Contract::FakeCarrier;
using Contract::Kit;

namespace {

class TestWallet : public Adaptor {
public:
    static PartyTexts texts() { return {QStringLiteral("测试钱包"), QStringLiteral("停车费收费"), {}}; }

    TestWallet(QList<qint64> months, FakeCarrier& carrier) : months_(std::move(months)), carrier_(carrier) {}
    // A row alone: its months paid as a reply would pay them, carried nowhere.
    static std::shared_ptr<TestWallet> ofRow(const QSqlDatabase& db, const Entry& e)
    {
        static FakeCarrier nowhere;
        auto w = std::make_shared<TestWallet>(e.request.months, nowhere);
        w->db_ = [db] { return db; };
        return w;
    }

    Party party() const override { return Registration<TestWallet>::party(); }
    Request request() const override
    {
        Request r;
        r.party = party();
        r.office = QStringLiteral("01");
        r.registrationId = 7;
        r.payer = QStringLiteral("陈明");
        r.months = months_;
        r.amount = *Decimal::parse(QStringLiteral("60.00"));
        r.code = QStringLiteral("W-0001");
        r.operatorCode = QStringLiteral("1001");
        return r;
    }
    bool same(const Entry& earlier) const override { return earlier.request.code == request().code; }
    int waitMs() const override { return carrier_.waitMs; }
    QString waitText() const override { return QStringLiteral("正在等待测试钱包答复"); }
    Sending send(const Back& back) override { return carrier_.carry(back); }
    Reply read(const Delivery& d) override
    {
        const QString text = QString::fromUtf8(d.bytes);
        Reply r;
        if (text.startsWith(QStringLiteral("paid "))) {
            r.said = Said::Made;
            r.made.order = QStringLiteral("T") + text.mid(5);
            r.made.merchantOrder = QStringLiteral("M") + text.mid(5);
            r.outcome = QStringLiteral("已支付 ") + r.made.order;
        } else if (text == QStringLiteral("no")) {
            r.said = Said::NotMade;
            r.outcome = QStringLiteral("未支付");
        } else {
            r.outcome = QStringLiteral("答复无法识别");
        }
        return r;
    }
    Apply apply() override
    {
        Apply a;
        a.apply = [this](const Entry& row) -> std::optional<NotApplied> {
            for (qint64 m : months_)
                if (Ledger::Result r = Ledger::payByScan(db_(), Ledger::Payer::registration(7).actingFor(row.id),
                                                         {m, std::nullopt}, row.made.order, row.made.merchantOrder))
                    return NotApplied{r, r->text()};
            return std::nullopt;
        };
        a.afterNotMade = QStringLiteral("此前已登记为未支付");
        return a;
    }
    void reconnect(const QSqlDatabase& now) override { db_ = [now] { return now; }; }
    // Paid or not, from the wallet's records: paid, its order numbers read
    // there, as a payment's are.
    Question question(const Entry& e) const override
    {
        Question q = Adaptor::question(e);
        if (e.state != State::Done && !q.offers.isEmpty() && q.offers[0].finding == Finding::Made)
            q.offers[0].reads = {{ReadNumber::Order, QStringLiteral("请输入该笔支付的交易单号")},
                                 {ReadNumber::MerchantOrder, QStringLiteral("请输入该笔支付的商户订单号")}};
        return q;
    }
    std::function<QSqlDatabase()> db_;

private:
    QList<qint64> months_;
    FakeCarrier& carrier_;
};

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
        auto a = std::make_shared<TestWallet>(months_, c);
        a->db_ = [db] { return db; };
        return a;
    }
    Delivery made(int n) const override { return {true, "paid " + QByteArray::number(n), {}}; }
    Delivery notMade() const override { return {true, "no", {}}; }
    QList<qint64> months() const override { return months_; }
    bool applied(const QSqlDatabase& db, int n) const override
    {
        for (qint64 m : months_) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT 交易订单号 FROM WYZJ WHERE ZJ_ID = ?"));
            q.addBindValue(m);
            if (!q.exec() || !q.next() || q.value(0).toString() != QStringLiteral("T%1").arg(n))
                return false;
        }
        return true;
    }

private:
    QList<qint64> months_;
};

} // namespace

std::unique_ptr<Kit> makeTestWalletKit();
std::unique_ptr<Kit> makeTestWalletKit() { return std::make_unique<TestWalletKit>(); }

// A party is registered once, by its adaptor, under texts of its own.
TEST(PartyRegistration, APartyIsKnownByItsTextsOnceRegistered)
{
    const Party wallet = Registration<TestWallet>::party();
    EXPECT_EQ(Registration<TestWallet>::party(), wallet);
    EXPECT_EQ(partyText(wallet), QStringLiteral("测试钱包"));
    EXPECT_EQ(partyOf(QStringLiteral("测试钱包")), wallet);
    EXPECT_EQ(settledIn(wallet), QStringLiteral("停车费收费"));
    EXPECT_TRUE(parties().contains(wallet));
    EXPECT_THROW(registerParty({QStringLiteral("测试钱包"), QStringLiteral("别处"), {}}), AppError);
    EXPECT_THROW(registerParty({QStringLiteral("扫码支付"), QStringLiteral("别处"), {}}), AppError);
    EXPECT_EQ(registerParty({partyText(Party::VatFile), settledIn(Party::VatFile, false), settledIn(Party::VatFile, true)}),
              Party::VatFile);
    EXPECT_THROW(partyOf(QStringLiteral("无此对方")), AppError);
}
