// The book's 结果 of a request that nothing ended (its row still sent): why
// it is listed, whatever its party.
#include <gtest/gtest.h>
#include <iterator>

#include "requests/OutsideRequests.h"
#include "requests/RequestBook.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"

namespace {

using OutsideRequests::Party;

// Uses only DbTest's database and helpers.
class BookResultsTest : public DbTest {};

} // namespace

TEST_F(BookResultsTest, ARowStillSentSaysWhyItIsListedForEveryParty)
{
    // The host and process id of this run, written into the rows below.
    const OutsideRequests::Run self = OutsideRequests::thisRun();
    struct Case {
        const char* name;
        QString host, token;
        QVariant due; // 到期时间
        QString result;
    };
    // A row on this host with a due time far ahead but another process token, a row with no host
    // and no due time, and another machine's row whose due time is past.
    const Case cases[] = {
        {"its program killed during the wait", self.host, QStringLiteral("killed"), QStringLiteral("2099-01-01 00:00:00"),
         QStringLiteral("等待答复时程序结束")},
        {"an earlier version's row, without a due time", {}, {}, QVariant(), QStringLiteral("等待答复时程序结束")},
        {"another machine's, its wait over", QStringLiteral("desk-2"), QStringLiteral("x"), QStringLiteral("2000-01-01 00:00:00"),
         QStringLiteral("未得到答复")},
    };
    const Party parties[] = {Party::QrPayment, Party::EInvoice, Party::VatFile, Party::TaxPrint, Party::TaxRefund};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the book lists just the five rows inserted next.
        exec("DELETE FROM 外部请求日志");
        for (const Party p : parties)
            exec("INSERT INTO 外部请求日志 (对方, 管理处代号, 付款人, 金额, 代码, 发送时间, 状态, 主机, 进程号, 进程标识, 到期时间)"
                 " VALUES (?, '01', '陈明', 300, 'C-1', '2024-06-15 10:00:00', '已发送', ?, ?, ?, ?)",
                 {OutsideRequests::partyText(p), c.host, c.host.isEmpty() ? QVariant() : QVariant(self.pid), c.token, c.due});
        // One line for each still-sent row of office 01.
        const QList<OutsideRequests::BookLine> lines = OutsideRequests::book(db(), QStringLiteral("01"));
        ASSERT_EQ(lines.size(), qsizetype(std::size(parties)));
        for (const OutsideRequests::BookLine& l : lines) {
            SCOPED_TRACE(OutsideRequests::partyText(l.entry.request.party).toStdString());
            // Column 6 of the book's cells holds the 结果 shown for the row.
            EXPECT_EQ(OutsideRequests::bookCells(l).value(6), c.result);
        }
    }
}
