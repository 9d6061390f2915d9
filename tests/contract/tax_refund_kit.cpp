// The tax-control refund's kit for the contract of an outside request: the
// real refund adaptor with its window-driver run faked, the red letter of
// ticket B001 00012345 printed on the negative book N001.
#include "invoicing/TaxRefundParty.h"
#include "support/RequestContract.h"
#include "support/Seed.h"

namespace {

class CarriedRefund final : public TaxRefundParty {
public:
    CarriedRefund(const QSqlDatabase& db, const OutsideRequests::Request& r, Contract::FakeCarrier& c)
        : TaxRefundParty(db, r), carrier_(c)
    {
    }
    OutsideRequests::Sending send(const OutsideRequests::Back& back) override { return carrier_.carry(back); }
    int waitMs() const override { return carrier_.waitMs; }

private:
    Contract::FakeCarrier& carrier_;
};

QString negativeOf(int n) { return QStringLiteral("%1").arg(50000 + n, 8, 10, QLatin1Char('0')); }

class TaxRefundKit final : public Contract::Kit {
public:
    QString name() const override { return QStringLiteral("税控退票"); }

    void seed(const QSqlDatabase& db) override
    {
        Seed::add(db, Seed::Book{.number = QStringLiteral("B001")});
        Seed::add(db, Seed::Book{.number = QStringLiteral("N001")});
        refunded_ = Seed::add(db, Seed::Ticket{.book = QStringLiteral("B001"), .number = QStringLiteral("00012345")});
        for (int n = 1; n <= 3; ++n)
            Seed::add(db, Seed::Ticket{.book = QStringLiteral("N001"), .number = negativeOf(n)});
    }

    std::shared_ptr<OutsideRequests::Adaptor> adaptor(const QSqlDatabase& db, Contract::FakeCarrier& c) override
    {
        OutsideRequests::Request r;
        r.office = QStringLiteral("01");
        r.registrationId = 7;
        r.payer = QStringLiteral("张三");
        r.tickets = {refunded_};
        r.amount = Decimal::fromInt(540);
        r.code = QStringLiteral("退 B001 00012345");
        r.operatorCode = QStringLiteral("1001");
        return std::make_shared<CarriedRefund>(db, r, c);
    }

    // The red letter printed on negative ticket n.
    OutsideRequests::Delivery made(int n) const override
    {
        return {true, TaxRefundCame{TaxRefundCame::Kind::RedLettered, QStringLiteral("N001"), negativeOf(n)}.bytes(), {}};
    }
    // The program could not be worked: nothing was typed.
    OutsideRequests::Delivery notMade() const override
    {
        return {true, TaxRefundCame{TaxRefundCame::Kind::NotWorked}.bytes(), {}};
    }

    // A refund is for a ticket, never for months.
    QList<qint64> months() const override { return {}; }

    // The red letter n on record for the refund, done and not left unapplied.
    bool applied(const QSqlDatabase& db, int n) const override
    {
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 状态, 未入账 FROM 外部请求日志 WHERE 票据簿 = ? AND 票据号 = ?"),
                                {QStringLiteral("N001"), negativeOf(n)});
        return q.next() && Sql::text(q, 0) == OutsideRequests::stateText(OutsideRequests::State::Done) &&
               q.value(1).toInt() == 0;
    }

private:
    qint64 refunded_ = 0;
};

} // namespace

std::unique_ptr<Contract::Kit> makeTaxRefundKit() { return std::make_unique<TaxRefundKit>(); }
