// A printed invoice the settlement could not record, set aside by the
// operator: when its number can no longer be voided, the print it came from
// is left unapplied and listed with why, its months and ticket held by it
// until the operator settles it, never left recording for a desk that has
// given it up.
#include <gtest/gtest.h>

#include "invoicing/TaxPrintParty.h"
#include "invoicing/TaxRefundParty.h"
#include "requests/RequestBook.h"
#include "requests/RequestDriver.h"
#include "settlement/SettlementStepsStore.h"
#include "support/BetweenStatements.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"
#include "support/Seed.h"

namespace {

const QDateTime kAt(QDate(2024, 6, 15), QTime(10, 0));

// May and ticket SK1 00012345, free.
class MisprintVoidTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        may = Seed::add(db(), Seed::Month{.registration = 7, .month = "202405"});
        ticket = Seed::add(db(), Seed::Ticket{.book = "SK1", .number = "00012345"});
    }
    // The print of May on the ticket, done and still recording: its month
    // and ticket held.
    qint64 printRecording()
    {
        OutsideRequests::Request r;
        r.party = OutsideRequests::Party::TaxPrint;
        r.office = "01";
        r.registrationId = 7;
        r.months = {may};
        r.tickets = {ticket};
        r.amount = Decimal::fromInt(100);
        r.code = "SK1 00012345";
        const qint64 id = OutsideRequests::record(db(), r, kAt).id;
        EXPECT_NE(id, 0);
        OutsideRequests::Reply printed{OutsideRequests::Said::Made, OutsideRequests::ticketText("SK1", "00012345")};
        printed.made.book = "SK1";
        printed.made.number = "00012345";
        printed.recording = true;
        OutsideRequests::reply(db(), id, OutsideRequests::From::Party, printed, {}, "1001", kAt);
        EXPECT_EQ(scalar("SELECT 入账中 FROM 外部请求日志 WHERE ID = ?", {id}).toInt(), 1);
        return id;
    }

    qint64 may = 0, ticket = 0;
};

TEST_F(MisprintVoidTest, ANumberNoLongerFreeLeavesThePrintUnappliedWithWhyHoldingItsMonthAndTicket)
{
    struct Case {
        const char* name;
        const char* meanwhile; // on the ticket, between the read and the void
    } cases[] = {
        {"issued meanwhile", "UPDATE 票据 SET 开票日期 = '2024-06-15' WHERE 票据编号 = '00012345'"},
        {"voided meanwhile", "UPDATE 票据 SET 作废日期 = '2024-06-15' WHERE 票据编号 = '00012345'"},
    };
    const QString why = "应收款已在其他地方变动";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE 票据 SET 开票日期 = NULL, 作废日期 = NULL");
        exec("DELETE FROM 外部请求日志");
        exec("DELETE FROM 外部请求占用");
        const qint64 print = printRecording();
        BetweenStatements otherDesk("UPDATE 票据", [&] { exec(c.meanwhile); });
        EXPECT_FALSE(SettlementStepsStore::voidMisprinted(db(), {"SK1", "00012345", ticket, print}, kAt.date(), "1002", why));
        ASSERT_TRUE(otherDesk.acted());
        EXPECT_EQ(rows("SELECT 状态, 未入账, 入账中, 了结, 结果 FROM 外部请求日志"),
                  QStringList{"已完成|1|0|<null>|票据簿 SK1，票号 00012345；未入账：" + why});
        EXPECT_EQ(rows("SELECT 类别, 对象ID, 请求ID FROM 外部请求占用 ORDER BY 类别 = '票据'"),
                  QStringList({QString("月份|%1|%2").arg(may).arg(print), QString("票据|%1|%2").arg(ticket).arg(print)}))
            << "its month and ticket stay held until it is settled";
        const QList<OutsideRequests::Entry> listed = OutsideRequests::unapplied(db(), "01");
        ASSERT_EQ(listed.size(), 1);
        EXPECT_EQ(listed[0].id, print);
    }
}

// A print kept unapplied whose number another road issued meanwhile is
// settled from the book all the same: that invoice keeps its number (no void
// written over an issued ticket), the print says why, and what it held is
// free.
TEST_F(MisprintVoidTest, APrintWhoseNumberWasIssuedMeanwhileIsSettledFromTheBookWithNothingVoided)
{
    const qint64 print = printRecording();
    BetweenStatements otherDesk("UPDATE 票据", [&] { exec("UPDATE 票据 SET 开票日期 = '2024-06-15' WHERE 票据编号 = '00012345'"); });
    ASSERT_FALSE(SettlementStepsStore::voidMisprinted(db(), {"SK1", "00012345", ticket, print}, kAt.date(), "1002", "应收款已在其他地方变动"));
    ASSERT_TRUE(otherDesk.acted());
    // Taken back with the void: another road issues it now.
    exec("UPDATE 票据 SET 开票日期 = '2024-06-15' WHERE 票据编号 = '00012345'");
    const QList<OutsideRequests::BookLine> book = OutsideRequests::book(db(), "01");
    ASSERT_EQ(book.size(), 1);
    ASSERT_EQ(book[0].entry.id, print);
    ASSERT_FALSE(book[0].question.offers.isEmpty());
    const OutsideRequests::Written written =
        OutsideRequests::writeFinding(db(), book[0], book[0].question.offers[0].finding, {}, "1001", kAt);
    EXPECT_TRUE(written.written) << written.text.toStdString();
    EXPECT_EQ(rows("SELECT 开票日期, 作废日期 FROM 票据 WHERE ID = ?", {ticket}), QStringList{"2024-06-15|<null>"})
        << "the invoice issued on it keeps its number";
    EXPECT_EQ(rows("SELECT 了结 IS NOT NULL, 结果 FROM 外部请求日志"),
              QStringList{"1|票据簿 SK1，票号 00012345；该号码已在此期间开给其他发票，票据簿中未作废，打印出的发票作废留存；已作废"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求占用").toInt(), 0);
    EXPECT_TRUE(OutsideRequests::book(db(), "01").isEmpty());
}

// A print of May the operator said came out not right printed its number
// all the same: made and kept unapplied on it, it holds May and the ticket
// and is listed until its paper is red-lettered (the refund takes the
// ticket over as it is recorded, its red letter recorded settles the print)
// or voided from the book.
TEST_F(MisprintVoidTest, APrintNotRightHoldsItsMonthAndNumberUntilRedLetteredOrVoided)
{
    for (const bool redLettered : {true, false}) {
        SCOPED_TRACE(redLettered ? "red-lettered" : "voided from the book");
        exec("UPDATE 票据 SET 开票日期 = NULL, 作废日期 = NULL, 作废原因 = NULL");
        exec("DELETE FROM 外部请求日志");
        exec("DELETE FROM 外部请求占用");
        OutsideRequests::Request r;
        r.party = OutsideRequests::Party::TaxPrint;
        r.office = "01";
        r.registrationId = 7;
        r.months = {may};
        r.tickets = {ticket};
        r.amount = Decimal::fromInt(100);
        r.code = "SK1 00012345";
        TaxPrintParty party(db(), r);
        const qint64 print = OutsideRequests::record(db(), party.request(), kAt).id;
        ASSERT_NE(print, 0);
        OutsideRequests::Delivery d;
        d.came = true;
        d.bytes = TaxPrintCame{TaxPrintCame::Kind::PrintedWrongly, "SK1", "00012345"}.bytes();
        OutsideRequests::reply(db(), print, OutsideRequests::From::Party, party.read(d), party.apply(), "1001", kAt);
        EXPECT_EQ(rows("SELECT 状态, 未入账, 结果 FROM 外部请求日志"),
                  QStringList{"已完成|1|票据簿 SK1，票号 00012345；未入账：未正确打印"});
        EXPECT_EQ(rows("SELECT 请求ID FROM 外部请求占用"), (QStringList{QString::number(print), QString::number(print)}))
            << "May and the number held";
        ASSERT_EQ(OutsideRequests::book(db(), "01").size(), 1);

        if (redLettered) {
            const qint64 negative = Seed::add(db(), Seed::Ticket{.book = "NSK", .number = "00050001"});
            OutsideRequests::Request rr;
            rr.party = OutsideRequests::Party::TaxRefund;
            rr.office = "01";
            rr.registrationId = 7;
            rr.tickets = {ticket};
            rr.amount = Decimal::fromInt(100);
            rr.code = "退 SK1 00012345";
            TaxRefundParty refund(db(), rr, TaxRefundParty::Refunding{"打印内容有误", "张丽"});
            const OutsideRequests::Recorded recorded = OutsideRequests::record(db(), refund.request(), kAt);
            ASSERT_FALSE(recorded.refused.has_value()) << recorded.refused->text.toStdString();
            EXPECT_EQ(rows("SELECT 类别, 请求ID FROM 外部请求占用 ORDER BY 类别 = '票据'"),
                      (QStringList{"月份|" + QString::number(print), "票据|" + QString::number(recorded.id)}))
                << "the refund takes the number over, the print keeps May";
            OutsideRequests::Reply red{OutsideRequests::Said::Made, OutsideRequests::ticketText("NSK", "00050001"),
                                       TaxStore::printedTicket("NSK", "00050001")};
            OutsideRequests::reply(db(), recorded.id, OutsideRequests::From::Party, red, refund.apply(), "1001", kAt);
            EXPECT_EQ(rows("SELECT ID, 作废原因 FROM 票据 WHERE 作废日期 IS NOT NULL ORDER BY ID"),
                      (QStringList{QString::number(ticket) + "|退票红冲", QString::number(negative) + "|退票红冲"}));
            EXPECT_EQ(rows("SELECT 了结, 结果 FROM 外部请求日志 WHERE ID = ?", {print}),
                      QStringList{"已红冲|票据簿 SK1，票号 00012345；已退票红冲（负数发票 00050001）"});
            exec("DELETE FROM 票据 WHERE ID = ?", {negative});
        } else {
            const QList<OutsideRequests::BookLine> book = OutsideRequests::book(db(), "01");
            const OutsideRequests::Written written =
                OutsideRequests::writeFinding(db(), book[0], book[0].question.offers[0].finding, {}, "1001", kAt);
            EXPECT_TRUE(written.written) << written.text.toStdString();
            EXPECT_EQ(rows("SELECT 作废原因 FROM 票据 WHERE ID = ?", {ticket}), QStringList{"打印后未能记录"});
        }
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求占用").toInt(), 0) << "May free again";
        EXPECT_TRUE(OutsideRequests::book(db(), "01").isEmpty());
    }
}

} // namespace
