// Requests the journal's first version left behind (sent, unknown, or done
// and not applied), as that version wrote them: once the database is
// upgraded they hold what they are for and carry the party's numbers in
// their columns, and the operator settles them through their roads.
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <map>
#include <memory>
#include <gtest/gtest.h>

#include "cashier/CashierStore.h"
#include "cashier/WebStore.h"
#include "common/Schema.h"
#include "common/Sql.h"
#include "invoicing/TaxStore.h"
#include "platform/Errors.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestDriver.h"
#include "shell/Connection.h"
#include "support/DbFixture.h"
#include "support/HostFindings.h"
#include "support/QtPrint.h"
#include "support/Seed.h"

namespace {

using OutsideRequests::Entry;
using OutsideRequests::Finding;
using OutsideRequests::Party;
using OutsideRequests::Settlement;
using OutsideRequests::State;

const QDateTime kAt(QDate(2024, 7, 1), QTime(9, 30, 0));

// A ticket of the stock, and whether the request names it in 票据.
struct OldTicket {
    const char* book = nullptr;
    const char* number = nullptr;
    bool issued = false;
    bool ofRequest = false;
};

// The payment's own record (微信交易记录), kept when a payment was recorded.
struct OldScan {
    const char* order = nullptr;
    const char* merchant = nullptr;
    const char* paidAt = nullptr;
};

// What became of the request's month since: still only billed, or taken by
// another road.
enum class MonthNow { Billed, Collected, PaidByScan, PreIssued };

// A journal row as the first version wrote it, and what it is after the
// upgrade: whether it holds its month and ticket, and its numbers'
// columns (交易单号|商户订单号|支付时间|发票代码|发票号码|票据簿|票据号).
// monthOf: the row names the month of that earlier row, not one of its own.
// recording: left done and still recording by a version that had the
// column (a database past 093), its recording's time over.
struct OldRow {
    const char* name;
    const char* party;
    const char* state;
    int unapplied;
    const char* result;
    bool forAMonth;
    OldTicket ticket;
    OldScan scan;
    bool holdsMonth;
    bool holdsTicket;
    const char* columns;
    MonthNow monthNow = MonthNow::Billed;
    const char* monthOf = nullptr;
    bool recording = false;
};

const char* const kNone = "<null>|<null>|<null>|<null>|<null>|<null>|<null>";

const OldRow kRows[] = {
    {"payment sent", "扫码支付", "已发送", 0, nullptr, true, {}, {}, true, false, kNone},
    {"payment whose recording failed", "扫码支付", "未知", 0, "交易单号 J2，商户订单号 M2；记录失败", true, {}, {}, true,
     false, "J2|M2|<null>|<null>|<null>|<null>|<null>"},
    {"payment made, its months refused", "扫码支付", "已完成", 1,
     "交易单号 J3，商户订单号 M3；未入账：202403月份已在其他收费点收款或结账", true, {},
     {"J3", "M3", "2024-06-15 10:01:02"}, true, false, "J3|M3|2024-06-15 10:01:02|<null>|<null>|<null>|<null>"},
    {"payment of no form written before", "扫码支付", "已完成", 1, "交易单号 J4；未入账：所选月份未能入账", true, {},
     {"J4", "M4", "2024-06-15 10:02:00"}, true, false, kNone},
    {"payment unknown, nothing said", "扫码支付", "未知", 0, "空答复", true, {}, {}, true, false, kNone},
    // Numbers followed by words the first version never wrote after them (a
    // reply as it came) are no payment recorded: the text stays.
    {"payment unknown, the service's words after its numbers", "扫码支付", "未知", 0,
     "交易单号 J5，商户订单号 M5；查询：未支付", true, {}, {}, true, false, kNone},
    // A time of the stored form that is no date stays out of the time's column.
    {"payment made, its time no date", "扫码支付", "已完成", 1, "交易单号 J6，商户订单号 M6；未入账：所选月份未能入账", true,
     {}, {"J6", "M6", "2024-02-30 10:00:00"}, true, false, "J6|M6|<null>|<null>|<null>|<null>|<null>"},
    {"payment made, its time past midnight", "扫码支付", "已完成", 1, "交易单号 J7，商户订单号 M7；未入账：所选月份未能入账",
     true, {}, {"J7", "M7", "2024-06-15 24:00:00"}, true, false, "J7|M7|<null>|<null>|<null>|<null>|<null>"},
    {"e-invoice whose recording failed", "电子发票", "未知", 0, "发票代码 044001900111，发票号码 00001234；记录失败", true,
     {}, {}, true, false, "<null>|<null>|<null>|044001900111|00001234|<null>|<null>"},
    {"e-invoice issued, its months refused", "电子发票", "已完成", 1,
     "发票代码 044001900111，发票号码 00001235；未入账：收款未记录", true, {}, {}, true, false,
     "<null>|<null>|<null>|044001900111|00001235|<null>|<null>"},
    {"e-invoice issued without its number", "电子发票", "已完成", 1, "发票代码 044001900111，发票号码 ；未入账：收款未记录",
     true, {}, {}, true, false, kNone},
    // The number ends at either mark: "00001236" or "00001236；未入账：X".
    {"e-invoice whose number reads two ways", "电子发票", "已完成", 1,
     "发票代码 044001900111，发票号码 00001236；未入账：X；未入账：收款未记录", true, {}, {}, true, false, kNone},
    {"VAT file sent", "增值税发票", "已发送", 0, nullptr, true, {}, {}, true, false, kNone},
    {"VAT print, its collection not recorded", "增值税发票", "已完成", 1, "V01,00000021；未入账：收款未记录", true,
     {"V01", "00000021"}, {}, true, false, "<null>|<null>|<null>|<null>|<null>|V01|00000021"},
    {"VAT print, its recording refused", "增值税发票", "已完成", 1, "V01,00000022；未入账：票据00000022已被使用", true,
     {"V01", "00000022"}, {}, true, false, "<null>|<null>|<null>|<null>|<null>|V01|00000022"},
    {"VAT print of a number no book holds", "增值税发票", "已完成", 1, "V01,00000099；未入账：收款未记录", true, {}, {},
     true, false, kNone},
    {"VAT print whose text reads two ways", "增值税发票", "已完成", 1, "V01,00000023；未入账：X；未入账：收款未记录", true,
     {"V01", "00000023"}, {}, true, false, kNone},
    {"tax print sent", "税控发票", "已发送", 0, nullptr, false, {"SK01", "00000031", false, true}, {}, false, true,
     kNone},
    {"tax print unknown", "税控发票", "未知", 0, "打印时窗口关闭", false, {"SK01", "00000032", false, true}, {}, false,
     true, kNone},
    {"tax refund unknown", "税控退票", "未知", 0, "退票未能完成", false, {"SK01", "00000041", true, true}, {}, false, true,
     kNone},
    {"tax refund sent", "税控退票", "已发送", 0, nullptr, false, {"SK01", "00000042", true, true}, {}, false, true,
     kNone},
    // Done and unapplied, it holds only what it could still pay for: a month
    // still only billed, a ticket still free, held by no other request.
    {"payment made, its month collected since", "扫码支付", "已完成", 1, "未入账：所选月份未能入账", true, {}, {}, false,
     false, kNone, MonthNow::Collected},
    {"payment made, its month paid by another scan since", "扫码支付", "已完成", 1, "未入账：所选月份未能入账", true, {},
     {}, false, false, kNone, MonthNow::PaidByScan},
    {"e-invoice issued, its month ticketed since", "电子发票", "已完成", 1, "未入账：收款未记录", true, {}, {}, false,
     false, kNone, MonthNow::PreIssued},
    {"e-invoice issued for the month a payment sent holds", "电子发票", "已完成", 1, "未入账：收款未记录", true, {}, {},
     false, false, kNone, MonthNow::Billed, "payment sent"},
    {"tax print done, its recording refused", "税控发票", "已完成", 1, "打印完成；未入账：票据记录失败", false,
     {"SK01", "00000033", false, true}, {}, false, true, kNone},
    {"tax refund done, its recording refused", "税控退票", "已完成", 1, "退票完成；未入账：票据记录失败", false,
     {"SK01", "00000043", true, true}, {}, false, false, kNone},
    {"payment still recording when the program stopped", "扫码支付", "已完成", 0, "收到扣款结果", true, {}, {}, true, false,
     kNone, MonthNow::Billed, nullptr, true},
};

// The rows' IDs in the journal, their months and tickets, by case.
struct Seeded {
    qint64 request = 0, month = 0, ticket = 0;
};

class EarlierRequestsTest : public DbTest {
protected:
    QString oldPath() const { return dir.path() + "/earlier.db"; }

    // The first version's database with every row of the table, then moved
    // to `step` by the version that had that step last, then opened by this
    // one.
    void openFrom(int step)
    {
        {
            QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "earlier-database");
            old.setDatabaseName(oldPath());
            ASSERT_TRUE(old.open());
            Schema::upgradeTo(old, 92);
            seed(old, step);
            Schema::upgradeTo(old, step);
            for (const OldRow& c : kRows)
                if (c.recording && seeded.count(c.name))
                    Sql::exec(old, "UPDATE 外部请求日志 SET 入账中 = 1, 到期时间 = '2024-06-15 10:05:00' WHERE ID = ?",
                              {seeded[c.name].request});
            old.close();
        }
        QSqlDatabase::removeDatabase("earlier-database");
        ASSERT_TRUE(OpenDatabase("", "", oldPath(), ""));
        ASSERT_EQ(Schema::version(db()), Schema::latest());
    }

    // The month as it is now: still only billed, or taken by another road.
    static Seed::Month monthNow(MonthNow now, int n)
    {
        Seed::Month m{.registration = 7, .month = QString("2023%1").arg(n, 2, 10, QChar('0')), .amount = "30.00"};
        switch (now) {
        case MonthNow::Billed: break;
        case MonthNow::Collected: m.received = "2024-06-20"; break;
        case MonthNow::PaidByScan: m.order = QString("J9%1").arg(n); break;
        case MonthNow::PreIssued: m.ticket = "00000077", m.book = "V01"; break;
        }
        return m;
    }

    // The rows the version that had `step` last could have left.
    void seed(const QSqlDatabase& old, int step)
    {
        Seed::add(old, Seed::Book{.number = "V01"});
        Seed::add(old, Seed::Book{.number = "SK01"});
        int n = 0;
        for (const OldRow& c : kRows) {
            Seeded s;
            ++n;
            if (c.recording && step < 93)
                continue;
            if (c.monthOf)
                s.month = seeded.at(c.monthOf).month;
            else if (c.forAMonth)
                s.month = Seed::add(old, monthNow(c.monthNow, n));
            if (c.ticket.book)
                s.ticket = Seed::add(old, Seed::Ticket{.book = c.ticket.book,
                                                       .number = c.ticket.number,
                                                       .issuedOn = c.ticket.issued ? QVariant("2024-06-01") : QVariant()});
            if (c.scan.order)
                Sql::exec(old,
                          "INSERT INTO 微信交易记录 (交易单号, 管理处代号, 实收金额, 日期, DJ_ID, 商户订单号, 渠道)"
                          " VALUES (?, '01', 30, ?, 7, ?, '微信')",
                          {c.scan.order, c.scan.paidAt, c.scan.merchant});
            s.request = n;
            Sql::exec(old,
                      "INSERT INTO 外部请求日志 (ID, 对方, 管理处代号, DJ_ID, 付款人, 月份, 票据, 金额, 代码, 操作员, 发送时间,"
                      " 状态, 结果, 未入账) VALUES (?, ?, '01', 7, '郭静', ?, ?, 30, ?, '1001', '2024-06-15 10:00:00', ?, ?, ?)",
                      {n, c.party, s.month ? QVariant(QString::number(s.month)) : Seed::null(),
                       s.ticket && c.ticket.ofRequest ? QVariant(QString::number(s.ticket)) : Seed::null(),
                       c.ticket.book ? QVariant(QString(c.ticket.book) + " " + c.ticket.number) : Seed::null(), c.state,
                       c.result ? QVariant(c.result) : Seed::null(), c.unapplied});
            seeded[c.name] = s;
        }
    }

    qint64 holderOf(const char* kind, qint64 id)
    {
        return scalar("SELECT 请求ID FROM 外部请求占用 WHERE 类别 = ? AND 对象ID = ?", {kind, id}).toLongLong();
    }
    QString columnsOf(qint64 id)
    {
        return rows("SELECT 交易单号, 商户订单号, 支付时间, 发票代码, 发票号码, 票据簿, 票据号 FROM 外部请求日志 WHERE ID = ?", {id})
            .value(0);
    }
    Entry row(const char* name) { return OutsideRequests::read(db(), seeded[name].request); }

    std::map<std::string, Seeded> seeded;
};

// Upgraded straight from the first version's database, or from one the
// previous version upgraded already.
const int kStarts[] = {92, 94};

} // namespace

TEST_F(EarlierRequestsTest, RowsLeftHoldWhatTheyAreForWithTheirNumbersInColumns)
{
    for (const int start : kStarts) {
        SCOPED_TRACE(testing::Message() << "from step " << start);
        seeded.clear();
        QFile::remove(oldPath());
        openFrom(start);
        QSet<qint64> pending, unapplied;
        for (const Entry& e : OutsideRequests::pending(db(), "01"))
            pending.insert(e.id);
        for (const Entry& e : OutsideRequests::unapplied(db(), "01"))
            unapplied.insert(e.id);
        for (const OldRow& c : kRows) {
            if (!seeded.count(c.name))
                continue;
            SCOPED_TRACE(c.name);
            const Seeded& s = seeded[c.name];
            if (s.month) {
                EXPECT_EQ(holderOf("月份", s.month),
                          c.holdsMonth ? s.request : c.monthOf ? seeded.at(c.monthOf).request : 0);
            }
            if (s.ticket) {
                EXPECT_EQ(holderOf("票据", s.ticket), c.holdsTicket ? s.request : 0);
            }
            EXPECT_EQ(columnsOf(s.request).toStdString(), c.columns);
            const Entry e = row(c.name);
            EXPECT_EQ(e.outcome, c.result ? QString(c.result) : QString()) << "what the operator reads stays";
            // Listed for the operator to settle, whether its numbers could
            // be read or not.
            EXPECT_EQ(pending.contains(s.request), e.state != State::Done);
            EXPECT_EQ(unapplied.contains(s.request), e.state == State::Done);
        }
        // A payment's order is on record once: on the request that made it,
        // no longer on a row of its own as one recorded before the journal.
        EXPECT_EQ(rows("SELECT ID FROM 外部请求日志 WHERE 交易单号 = 'J3'"),
                  QStringList{QString::number(seeded["payment made, its months refused"].request)});
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志 WHERE 交易单号 = 'J4'").toInt(), 1) << "on record still";
    }
}

TEST_F(EarlierRequestsTest, RowsUpgradedAreSettledThroughTheirRoads)
{
    for (const int start : kStarts) {
        SCOPED_TRACE(testing::Message() << "from step " << start);
        seeded.clear();
        QFile::remove(oldPath());
        openFrom(start);

        // The payment applied to its months: stamped with its order.
        const Seeded paid = seeded["payment made, its months refused"];
        EXPECT_TRUE(HostFindings::settle(db(), row("payment made, its months refused"), Finding::Applied, "1001", kAt)
                        .settled);
        EXPECT_EQ(rows("SELECT 交易订单号, 商户订单号 FROM WYZJ WHERE ZJ_ID = ?", {paid.month}), QStringList{"J3|M3"});
        EXPECT_EQ(row("payment made, its months refused").settlement, Settlement::Applied);
        EXPECT_EQ(holderOf("月份", paid.month), 0) << "settled, it holds nothing";

        // A payment whose numbers stayed text has no order to stamp: it is
        // refused, nothing written, the row still listed and holding.
        const Seeded noOrder = seeded["payment of no form written before"];
        try {
            HostFindings::settle(db(), row("payment of no form written before"), Finding::Applied, "1001", kAt);
            ADD_FAILURE() << "applied without an order number";
        } catch (const AppError& e) {
            EXPECT_EQ(e.description(), "该笔扫码支付没有交易单号，不能按原月份入账，请核对后登记已退款");
        }
        EXPECT_EQ(rows("SELECT 交易订单号, ZJ_SKRQ FROM WYZJ WHERE ZJ_ID = ?", {noOrder.month}),
                  QStringList{"<null>|<null>"});
        EXPECT_EQ(row("payment of no form written before").settlement, Settlement::None);
        EXPECT_TRUE(row("payment of no form written before").unapplied);
        EXPECT_EQ(holderOf("月份", noOrder.month), noOrder.request);

        // An unknown payment whose text stayed text is the operator's to
        // decide: found not made, it is refused and its month is free.
        const Seeded unpaid = seeded["payment unknown, the service's words after its numbers"];
        EXPECT_EQ(HostFindings::found(db(), row("payment unknown, the service's words after its numbers"),
                                      OutsideRequests::Said::NotMade, {}, kAt)
                      .end.ended,
                  OutsideRequests::Ended::Moved);
        EXPECT_EQ(row("payment unknown, the service's words after its numbers").state, State::Refused);
        EXPECT_EQ(holderOf("月份", unpaid.month), 0);

        // The e-invoice red-lettered: its numbers said as it is settled.
        ASSERT_TRUE(
            HostFindings::settle(db(), row("e-invoice issued, its months refused"), Finding::RedLettered, "1001", kAt)
                .settled);
        EXPECT_EQ(row("e-invoice issued, its months refused").outcome, "发票代码 044001900111，发票号码 00001235；已红冲");

        // The VAT print set aside: its number voided, never printed again.
        const Seeded print = seeded["VAT print, its collection not recorded"];
        ASSERT_TRUE(HostFindings::settled(db(), print.request, Finding::Voided, "1001", kAt));
        EXPECT_FALSE(scalar("SELECT 作废日期 FROM 票据 WHERE ID = ?", {print.ticket}).isNull());
        EXPECT_EQ(row("VAT print, its collection not recorded").settlement, Settlement::Voided);
        EXPECT_EQ(holderOf("月份", print.month), 0) << "set aside, it holds nothing";

        // A tax print kept unapplied set aside: its ticket is free again.
        const Seeded taxPrint = seeded["tax print done, its recording refused"];
        ASSERT_TRUE(HostFindings::settled(db(), taxPrint.request, Finding::Voided, "1001", kAt));
        EXPECT_EQ(holderOf("票据", taxPrint.ticket), 0);

        // A tax print or refund left without its outcome keeps its ticket:
        // another print or red letter of it is refused before it is sent.
        for (const char* left : {"tax print sent", "tax refund unknown"}) {
            SCOPED_TRACE(left);
            const Entry e = row(left);
            TaxStore::Request again = e.request;
            again.operatorCode = "1001";
            const auto flight = std::make_unique<OutsideRequests::Flight>(db(), again, kAt);
            ASSERT_TRUE(flight->refused().has_value());
            EXPECT_EQ(flight->refused()->text, "所选票据有一笔外部请求尚无结果，本次未发送，请先核对并登记其结果");
        }
    }
}
