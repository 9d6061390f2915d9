// The VAT interface file's kit for the contract of an outside request: the
// real VatFileParty with its file exchange faked, a payment of two months,
// and the program's own result lines (GBK) as the watch hands them over.
#include <gtest/gtest.h>

#include "common/Sql.h"
#include "invoicing/VatFileParty.h"
#include "invoicing/VatProgram.h"
#include "support/DbFixture.h"
#include "support/FakeVatProgram.h"
#include "support/RequestContract.h"
#include "support/Seed.h"

namespace {

const QString kFile = QStringLiteral("88800000057");

QString numberOf(int n) { return QStringLiteral("000123%1").arg(n, 2, 10, QLatin1Char('0')); }

// The party as the dialog makes it, its carrier the test's.
class CarriedVatFile : public VatFileParty {
public:
    CarriedVatFile(const QSqlDatabase& db, const OutsideRequests::Request& r, Contract::FakeCarrier& c)
        : VatFileParty(db, r, std::make_shared<FileVatProgram>()), carrier(c)
    {
    }
    OutsideRequests::Sending send(const OutsideRequests::Back& back) override { return carrier.carry(back); }
    int waitMs() const override { return carrier.waitMs; }
    Contract::FakeCarrier& carrier;
};

class VatFileKit : public Contract::Kit {
public:
    QString name() const override { return QStringLiteral("增值税发票"); }
    void seed(const QSqlDatabase& db) override
    {
        Seed::add(db, Seed::Office{});
        Seed::add(db, Seed::Registration{.id = 7});
        for (const qint64 zjId : {101, 102})
            Seed::add(db, Seed::Month{.registration = 7, .month = zjId == 101 ? "202405" : "202406", .amount = 350,
                                      .more = {{"ZJ_ID", zjId}}});
        Seed::add(db, Seed::Book{.number = "B01"});
        for (int n = 1; n <= 9; ++n)
            Seed::add(db, Seed::Ticket{.book = "B01", .number = numberOf(n)});
    }
    std::shared_ptr<OutsideRequests::Adaptor> adaptor(const QSqlDatabase& db, Contract::FakeCarrier& c) override
    {
        OutsideRequests::Request r;
        r.office = "01";
        r.registrationId = 7;
        r.months = months();
        r.amount = Decimal::parse("700.00").value();
        r.payer = "陈明【粤A1】";
        r.operatorCode = "1001";
        auto party = std::make_shared<CarriedVatFile>(db, r, c);
        VatFileParty::File file;
        file.fileNumber = kFile;
        file.start = 57;
        file.books = {"B01"};
        party->prepare(file);
        return party;
    }
    OutsideRequests::Delivery made(int n) const override
    {
        return {true, FakeVatProgram::ResultLine(kFile, true, numberOf(n)), {}};
    }
    OutsideRequests::Delivery notMade() const override
    {
        return {true, FakeVatProgram::ResultLine(kFile, false, {}), {}};
    }
    QList<qint64> months() const override { return {101, 102}; }
    bool applied(const QSqlDatabase& db, int n) const override
    {
        // Recorded without the dialog that locates it, a print is kept
        // unapplied for the cashier; applied once its collection settles it.
        return Sql::scalar(db, "SELECT COUNT(*) FROM 外部请求日志 WHERE 票据号 = ? AND 状态 = '已完成' AND 未入账 = 0"
                               " AND 入账中 = 0",
                           {numberOf(n)})
                   .toInt() > 0;
    }
};

} // namespace

std::unique_ptr<Contract::Kit> makeVatFileKit() { return std::make_unique<VatFileKit>(); }

// Until the contract runs every kit: the VAT file's replies read as the
// program wrote them.
class VatFileKitTest : public DbTest {};

TEST_F(VatFileKitTest, ItsRepliesReadAsTheProgramWroteThem)
{
    const std::unique_ptr<Contract::Kit> kit = makeVatFileKit();
    kit->seed(db());
    Contract::FakeCarrier carrier;
    const std::shared_ptr<OutsideRequests::Adaptor> party = kit->adaptor(db(), carrier);
    EXPECT_EQ(party->party(), OutsideRequests::Party::VatFile);
    EXPECT_EQ(party->read(kit->notMade()).said, OutsideRequests::Said::NotMade);
    const OutsideRequests::Reply made = party->read(kit->made(3));
    EXPECT_EQ(made.said, OutsideRequests::Said::Made);
    EXPECT_EQ(made.made.number, numberOf(3));
    EXPECT_EQ(made.made.book, "B01") << "the book of the type that holds it free";
}
