// The completion of a located ticket against a second desk that answered
// the same interface file between this desk's read of its row and its write.
#include <gtest/gtest.h>

#include <QWidget>

#include "invoicing/VatFileParty.h"
#include "invoicing/VatStore.h"
#include "requests/OutsideRequests.h"
#include "support/BetweenStatements.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"
#include "support/Seed.h"

namespace {

const QDateTime kAt(QDate(2024, 6, 15), QTime(10, 0));

// Office 01 exporting under the start number 57; its file 88800000057.XML
// sent, tickets 00012344 and 00012345 of book B01 free.
class VatCompletionTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Seed::add(db(), Seed::Office{.more = {{"编号字", "888"}, {"起始编号", 57}}});
        Seed::add(db(), Seed::Ticket{.book = "B01", .number = "00012344"});
        Seed::add(db(), Seed::Ticket{.book = "B01", .number = "00012345"});
        OutsideRequests::Request r;
        r.party = OutsideRequests::Party::VatFile;
        r.office = "01";
        r.payer = "陈明【粤A1】";
        r.code = "88800000057.XML";
        file = OutsideRequests::record(db(), r, kAt).id;
        ASSERT_NE(file, 0);
        // The print read, handed to the dialog to locate.
        r.operatorCode = "1001";
        located = OutsideRequests::Host::match(db(), &window, std::make_shared<VatFileParty>(db(), r, nullptr),
                                               OutsideRequests::read(db(), file), OutsideRequests::From::Party);
        ASSERT_TRUE(located);
    }
    void TearDown() override
    {
        located = {};
        DbTest::TearDown();
    }
    VatStore::Completion complete()
    {
        const qint64 ticket = scalar("SELECT ID FROM 票据 WHERE 票据编号 = '00012345'").toLongLong();
        return VatStore::complete(db(), "01", 57, "B01", "00012345", ticket, located);
    }
    int start() { return scalar("SELECT 起始编号 FROM 设置管理处 WHERE GYD_DH = '01'").toInt(); }

    qint64 file = 0;
    QWidget window;
    OutsideRequests::Matched located;
};

// Another desk recorded the file printed as 00012344 meanwhile (its late
// result, or the operator's finding): this desk's completion is refused
// whole: no second number kept on a row of its own, the start number left as
// it was, and the caller told the file was settled.
TEST_F(VatCompletionTest, AFileCompletedAtAnotherDeskMeanwhileIsNotCompletedAgain)
{
    BetweenStatements otherDesk("UPDATE 外部请求日志", [&] {
        exec("UPDATE 外部请求日志 SET 状态 = '已完成', 结果 = '票据簿 B01，票号 00012344', 票据簿 = 'B01',"
             " 票据号 = '00012344' WHERE ID = ?",
             {file});
    });
    EXPECT_EQ(complete(), VatStore::Completion::RequestSettled);
    ASSERT_TRUE(otherDesk.acted());
    EXPECT_EQ(start(), 57);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(), 1) << "no second number kept";
    EXPECT_TRUE(OutsideRequests::unapplied(db(), "01").isEmpty());

    // The other desk's write went with the refusal here (one database file):
    // completed again with no desk between, the file takes the number.
    EXPECT_EQ(complete(), VatStore::Completion::Done);
    EXPECT_EQ(start(), 58);
    EXPECT_EQ(rows("SELECT 状态, 票据簿, 票据号 FROM 外部请求日志"), QStringList{"已完成|B01|00012345"});
}

} // namespace
