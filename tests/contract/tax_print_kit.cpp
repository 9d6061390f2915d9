// The tax-control print's kit for the contract of an outside request: the
// real print adaptor with its window-driver run faked, a print of two
// months on a ticket of book B001.
#include "invoicing/TaxPrintParty.h"
#include "support/RequestContract.h"
#include "support/Seed.h"

namespace {

class CarriedPrint final : public TaxPrintParty {
public:
    CarriedPrint(const QSqlDatabase& db, const OutsideRequests::Request& r, Contract::FakeCarrier& c)
        : TaxPrintParty(db, r), carrier_(c)
    {
    }
    OutsideRequests::Sending send(const OutsideRequests::Back& back) override { return carrier_.carry(back); }
    int waitMs() const override { return carrier_.waitMs; }

private:
    Contract::FakeCarrier& carrier_;
};

QString numberOf(int n) { return QStringLiteral("%1").arg(12344 + n, 8, 10, QLatin1Char('0')); }

class TaxPrintKit final : public Contract::Kit {
public:
    QString name() const override { return QStringLiteral("税控发票"); }

    void seed(const QSqlDatabase& db) override
    {
        months_.clear();
        for (const char* m : {"202401", "202402"})
            months_ << Seed::add(db, Seed::Month{.registration = 7, .month = m, .amount = QStringLiteral("50.00")});
        Seed::add(db, Seed::Book{.number = QStringLiteral("B001")});
        ticket_ = Seed::add(db, Seed::Ticket{.book = QStringLiteral("B001"), .number = numberOf(1)});
        for (int n = 2; n <= 3; ++n)
            Seed::add(db, Seed::Ticket{.book = QStringLiteral("B001"), .number = numberOf(n)});
    }

    std::shared_ptr<OutsideRequests::Adaptor> adaptor(const QSqlDatabase& db, Contract::FakeCarrier& c) override
    {
        OutsideRequests::Request r;
        r.office = QStringLiteral("01");
        r.registrationId = 7;
        r.payer = QStringLiteral("张三【粤A12345】");
        r.months = months_;
        r.tickets = {ticket_};
        r.amount = Decimal::fromInt(100);
        r.code = QStringLiteral("B001 ") + numberOf(1);
        r.operatorCode = QStringLiteral("1001");
        return std::make_shared<CarriedPrint>(db, r, c);
    }

    // The operator says the invoice came out right on ticket n.
    OutsideRequests::Delivery made(int n) const override
    {
        return {true, TaxPrintCame{TaxPrintCame::Kind::Printed, QStringLiteral("B001"), numberOf(n)}.bytes(), {}};
    }
    // The program could not be worked: nothing was typed.
    OutsideRequests::Delivery notMade() const override
    {
        return {true, TaxPrintCame{TaxPrintCame::Kind::NotWorked}.bytes(), {}};
    }

    QList<qint64> months() const override { return months_; }

    // Printed on ticket n, for these months: done with it and not left
    // unapplied (its caller records the invoice, or has recorded it).
    bool applied(const QSqlDatabase& db, int n) const override
    {
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 状态, 未入账 FROM 外部请求日志 WHERE 票据簿 = ? AND 票据号 = ?"),
                                {QStringLiteral("B001"), numberOf(n)});
        return q.next() && Sql::text(q, 0) == OutsideRequests::stateText(OutsideRequests::State::Done) &&
               q.value(1).toInt() == 0;
    }

private:
    QList<qint64> months_;
    qint64 ticket_ = 0;
};

} // namespace

std::unique_ptr<Contract::Kit> makeTaxPrintKit() { return std::make_unique<TaxPrintKit>(); }
