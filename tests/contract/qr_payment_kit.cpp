// The QR payment's kit for the contract of an outside request: the real
// adaptor, its post faked, the service's own replies.
#include <QSqlQuery>

#include "cashier/QrPaymentParty.h"
#include "support/CarriedBy.h"
#include "support/RequestContract.h"
#include "support/Seed.h"
#include "support/WebReplies.h"

namespace {

using namespace OutsideRequests;

// Contract kit for the QR payment party. It seeds an office, registration 7 and two 30.00 months,
// with no fee item. seed must run before adaptor, months and applied, which read djId_ and
// months_.
class QrPaymentKit : public Contract::Kit {
public:
    QString name() const override { return QStringLiteral("扫码支付"); }
    void seed(const QSqlDatabase& db) override
    {
        Seed::add(db, Seed::Office{});
        djId_ = Seed::add(db, Seed::Registration{.id = 7});
        months_ = {Seed::add(db, Seed::Month{.registration = djId_, .month = "202405", .amount = "30.00"}),
                   Seed::add(db, Seed::Month{.registration = djId_, .month = "202406", .amount = "30.00"})};
    }
    std::shared_ptr<Adaptor> adaptor(const QSqlDatabase& db, Contract::FakeCarrier& c) override
    {
        // The record lists each seeded month at 30.00 under the registration id returned by seed.
        WebStore::QrRecord record;
        record.officeCode = QStringLiteral("01");
        record.wallet = QStringLiteral("微信");
        record.djId = djId_;
        record.months = months_;
        for (qint64 m : months_)
            record.listed.insert(m, *Decimal::parse(QStringLiteral("30.00")));
        // The real Cashier::QrPaymentParty, wrapped in CarriedBy so that its post goes through the
        // fake carrier c.
        return std::make_shared<CarriedBy<Cashier::QrPaymentParty>>(c, db, record, QStringLiteral("134567890123"),
                                                                    QStringLiteral("陈明【粤A1】"), QStringLiteral("1001"),
                                                                    nullptr, QString());
    }
    // Paid reply for request n: the order numbers are J<n> and S<n>, and the amount 60.00 is the
    // two months at 30.00. applied(n) looks for J<n>.
    Delivery made(int n) const override
    {
        return {true,
                WebReplies::qrPaid({QStringLiteral("J%1").arg(n), QStringLiteral("S%1").arg(n),
                                    QStringLiteral("2024-06-15 10:01:02"), QStringLiteral("60.00"), QStringLiteral("o_abc")}),
                {}};
    }
    // A reply carrying code 102 and a failure message, standing for a payment that was not made.
    Delivery notMade() const override { return {true, WebReplies::qrCode(102, QStringLiteral("余额不足")), {}}; }
    QList<qint64> months() const override { return months_; }
    // True only if every month's WYZJ row holds 交易订单号 J<n> (for example, J1 after made(1)). A
    // failed query or a missing row gives false.
    bool applied(const QSqlDatabase& db, int n) const override
    {
        for (qint64 m : months_) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT 交易订单号 FROM WYZJ WHERE ZJ_ID = ?"));
            q.addBindValue(m);
            if (!q.exec() || !q.next() || q.value(0).toString() != QStringLiteral("J%1").arg(n))
                return false;
        }
        return true;
    }

private:
    qint64 djId_ = 0;
    QList<qint64> months_;
};

} // namespace

std::unique_ptr<Contract::Kit> makeQrPaymentKit();
std::unique_ptr<Contract::Kit> makeQrPaymentKit() { return std::make_unique<QrPaymentKit>(); }
