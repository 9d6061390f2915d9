// A request checks and takes its months and tickets in one guarded write:
// another desk acting between record()'s read and its hold (as the server
// lets it) leaves no request journaled for a month or ticket it took.
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>

#include "common/Sql.h"
#include "requests/OutsideRequests.h"
#include "requests/ScanRequest.h"
#include "support/BetweenStatements.h"
#include "support/DbFixture.h"
#include "support/Seed.h"

namespace {

using OutsideRequests::Party;
using OutsideRequests::Request;

const QDateTime kAt(QDate(2024, 6, 15), QTime(10, 1, 2));

class RecordRaceTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        may = Seed::add(db(), Seed::Month{.registration = 7, .month = "202405", .amount = "75.05"});
        ticket = Seed::add(db(), Seed::Ticket{.book = "SK1", .number = "00012345"});
    }
    Request scan() const { return ScanRequest({may}, QStringLiteral("75.05")); }
    Request taxPrint() const
    {
        Request r;
        r.party = Party::TaxPrint;
        r.office = QStringLiteral("01");
        r.registrationId = 7;
        r.tickets = {ticket};
        r.amount = *Decimal::parse(QStringLiteral("75.05"));
        r.code = QStringLiteral("SK1 00012345");
        r.operatorCode = QStringLiteral("1002");
        r.waitSeconds = 60;
        return r;
    }
    // Another desk's request, journaled and holding the month or the ticket.
    void heldByAnother(const char* kind, qint64 id)
    {
        exec("INSERT INTO 外部请求日志 (ID, 对方, 管理处代号, 金额, 发送时间, 状态) VALUES (50, '电子发票', '01', 75.05,"
             " '2024-06-15 10:00:00', '已发送')");
        exec("INSERT INTO 外部请求占用 (类别, 对象ID, 请求ID) VALUES (?, ?, 50)", {QString::fromUtf8(kind), id});
    }
    QStringList journal() { return rows("SELECT ID, 对方 FROM 外部请求日志 ORDER BY ID"); }
    QStringList holds() { return rows("SELECT 类别, 对象ID, 请求ID FROM 外部请求占用 ORDER BY 类别, 对象ID"); }

    qint64 may = 0, ticket = 0;
};

// What another desk does to the month between record()'s read of it and
// the hold: the request is refused with the ledger's words, nothing is
// journaled or held, so nothing is sent.
TEST_F(RecordRaceTest, AMonthTakenBetweenTheReadAndTheHoldRefusesTheRequest)
{
    struct Case {
        const char* meanwhile;
        std::function<void()> act;
        QString text;
    } cases[] = {
        {"collected in cash", [&] { exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15', 收款方式 = '现金' WHERE ZJ_ID = ?", {may}); },
         "202405月份已在此期间收款或结账，本次处理未记录，请重新选择"},
        {"settled", [&] { exec("UPDATE WYZJ SET ZJ_Jzrq = '2024-06-15' WHERE ZJ_ID = ?", {may}); },
         "202405月份已在此期间收款或结账，本次处理未记录，请重新选择"},
        {"paid by another scan", [&] { exec("UPDATE WYZJ SET 交易订单号 = 'T9' WHERE ZJ_ID = ?", {may}); },
         "202405月份已扫码支付，只能按该笔扫码支付收款，本次处理未记录"},
        {"deleted", [&] { exec("DELETE FROM WYZJ WHERE ZJ_ID = ?", {may}); },
         "202405月份的应收款已被删除或已转到其他户，本次处理未记录，请重新选择"},
        {"re-priced", [&] { exec("UPDATE WYZJ SET ZJ_JE = 80 WHERE ZJ_ID = ?", {may}); },
         "202405月份的应收金额已变动，本次收款未记录，请重新选择"},
        {"held by another request", [&] { heldByAnother("月份", may); },
         "202405月份有一笔电子发票尚无结果（金额 75.05，发送于 2024-06-15 10:00:00），本次处理未记录，"
         "请先在[停车费收费]中核对并登记其结果"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        BetweenStatements other("INSERT INTO 外部请求占用", c.act);
        const OutsideRequests::Recorded rec = OutsideRequests::record(db(), scan(), kAt);
        ASSERT_TRUE(other.acted());
        ASSERT_TRUE(rec.refused.has_value()) << "journaled for a month taken meanwhile";
        EXPECT_EQ(rec.refused->text, c.text);
        EXPECT_EQ(rec.id, 0);
        EXPECT_TRUE(journal().isEmpty());
        EXPECT_TRUE(holds().isEmpty());
    }
    // Left alone, the same request is journaled and holds its month.
    const OutsideRequests::Recorded rec = OutsideRequests::record(db(), scan(), kAt);
    ASSERT_FALSE(rec.refused.has_value());
    EXPECT_EQ(holds(), QStringList{QString("月份|%1|%2").arg(may).arg(rec.id)});
}

// The same for the ticket a tax print is for.
TEST_F(RecordRaceTest, ATicketTakenBetweenTheReadAndTheHoldRefusesTheRequest)
{
    struct Case {
        const char* meanwhile;
        std::function<void()> act;
        QString text;
    } cases[] = {
        {"issued", [&] { exec("UPDATE 票据 SET 开票日期 = '2024-06-15', 金额 = 30 WHERE ID = ?", {ticket}); },
         "所选票据已在此期间开出或作废，本次未发送"},
        {"voided", [&] { exec("UPDATE 票据 SET 作废日期 = '2024-06-15' WHERE ID = ?", {ticket}); },
         "所选票据已在此期间开出或作废，本次未发送"},
        {"held by another request", [&] { heldByAnother("票据", ticket); },
         "所选票据有一笔外部请求尚无结果，本次未发送，请先核对并登记其结果"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        BetweenStatements other("INSERT INTO 外部请求占用", c.act);
        const OutsideRequests::Recorded rec = OutsideRequests::record(db(), taxPrint(), kAt);
        ASSERT_TRUE(other.acted());
        ASSERT_TRUE(rec.refused.has_value()) << "journaled for a ticket taken meanwhile";
        EXPECT_EQ(rec.refused->text, c.text);
        EXPECT_TRUE(journal().isEmpty());
        EXPECT_TRUE(holds().isEmpty());
    }
    const OutsideRequests::Recorded rec = OutsideRequests::record(db(), taxPrint(), kAt);
    ASSERT_FALSE(rec.refused.has_value());
    EXPECT_EQ(holds(), QStringList{QString("票据|%1|%2").arg(ticket).arg(rec.id)});
}

// A print asks the program for a free ticket: one issued or voided before
// the print (a list of numbers read earlier) would print a number that is on
// record already, and is refused before anything is sent.
TEST_F(RecordRaceTest, APrintOfATicketNoLongerFreeIsRefusedBeforeAnyKey)
{
    struct Case {
        const char* ticket;
        const char* statement;
        const char* undo;
    } cases[] = {
        {"issued", "UPDATE 票据 SET 开票日期 = '2024-06-15', 金额 = 30 WHERE ID = ?",
         "UPDATE 票据 SET 开票日期 = NULL, 金额 = NULL WHERE ID = ?"},
        {"voided", "UPDATE 票据 SET 作废日期 = '2024-06-15' WHERE ID = ?", "UPDATE 票据 SET 作废日期 = NULL WHERE ID = ?"},
        {"gone", "DELETE FROM 票据 WHERE ID = ?", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticket);
        exec(c.statement, {ticket});
        const auto undo = qScopeGuard([&] {
            if (c.undo)
                exec(c.undo, {ticket});
        });
        const OutsideRequests::Recorded rec = OutsideRequests::record(db(), taxPrint(), kAt);
        ASSERT_TRUE(rec.refused.has_value());
        EXPECT_EQ(rec.refused->text, "所选票据已开出或作废，本次未发送，请重新选择票号");
        EXPECT_TRUE(journal().isEmpty());
        EXPECT_TRUE(holds().isEmpty());
    }
}

} // namespace
