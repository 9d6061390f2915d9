// The cashier's writes against a second desk on the same database: a month
// re-priced, paid by scan or an account settled and cancelled between the
// listing and the recording. Each is refused with nothing written.
#include <gtest/gtest.h>

#include "cashier/CashierStore.h"
#include "cashier/WebStore.h"
#include "requests/OutsideRequests.h"
#include "platform/Clock.h"
#include "support/BetweenStatements.h"
#include "support/JournalEnds.h"
#include "support/QtPrint.h"
#include "support/DbFixture.h"
#include "support/HostFindings.h"
#include "support/ScanAnswers.h"
#include "support/Seed.h"

namespace {

class StaleDeskTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Seed::add(db(), Seed::Office{.code = "01", .name = "东区管理处", .dept = "D01"});
        Seed::add(db(), Seed::FeeItem{.more = {{"对应科目", "600101"}}});
        Seed::add(db(), Seed::Garage{.office = "01", .code = "1", .name = "一号车库", .feeItem = "0501"});
        dj = Seed::add(db(), Seed::Registration{.garage = "1", .plate = "粤A1", .owner = "陈明", .registeredOn = "2024-01-05"});
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额) VALUES (?, '0501', 100)", {dj});
        may = month("202405");
        june = month("202406");
        Seed::add(db(), Seed::Book{.number = "B01"});
        Seed::add(db(), Seed::Ticket{.book = "B01", .number = "00000101"});
        Seed::add(db(), Seed::Ticket{.book = "B01", .number = "00000102"});
    }
    qint64 month(const QString& m)
    {
        return Seed::add(db(), Seed::Month{.registration = dj, .month = m});
    }
    // A cash collection of the months as listed at 100.00 each, on a free number.
    CashierStore::Collection cash(const QList<qint64>& ids, const QString& number = "00000101")
    {
        CashierStore::Collection c;
        c.book = "B01";
        c.number = number;
        c.deptCode = "D01";
        c.officeCode = "01";
        c.djId = dj;
        c.receiptDate = c.issueDate = c.today = QDate(2024, 6, 15);
        c.payer = "陈明";
        c.issuer = c.collector = c.userName = "张丽";
        c.method = "现金";
        c.total = Decimal::fromInt(100 * ids.size());
        for (qint64 id : ids) {
            c.months.append({id, Decimal::fromInt(100)});
            c.listed.insert(id, Decimal::fromInt(100));
        }
        Cashier::InvoiceLine l;
        l.项目 = "月租停车费";
        l.数量 = int(ids.size());
        l.单价 = Decimal::fromInt(100);
        l.金额 = c.total;
        c.lines << l;
        return c;
    }
    WebStore::QrRecord scan(const QString& order)
    {
        WebStore::QrRecord r;
        r.payment.交易单号 = order;
        r.payment.商户订单号 = "M" + order;
        r.payment.金额 = Decimal::fromInt(100);
        r.officeCode = "01";
        r.wallet = "微信";
        r.djId = dj;
        r.months = {may};
        return r;
    }
    QString ledger()
    {
        return rows("SELECT ZJ_ID, ZJ_JE, ZJ_SKRQ, 收款方式, 发票号码, 收入, 交易订单号 FROM WYZJ ORDER BY ZJ_ID").join('\n');
    }
    int issued() { return scalar("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL").toInt(); }

    qint64 dj = 0, may = 0, june = 0;
};

TEST_F(StaleDeskTest, AMonthRepricedAfterTheListingIsNotCollectedAtTheListedAmount)
{
    exec("UPDATE WYZJ SET ZJ_JE = 80 WHERE ZJ_ID = ?", {may}); // a discount applied at another desk
    const QString before = ledger();
    for (bool preIssue : {false, true}) {
        SCOPED_TRACE(preIssue);
        CashierStore::Collection c = cash({may, june});
        c.preIssue = preIssue;
        const CashierStore::RecordResult r = CashierStore::recordCollection(db(), c);
        EXPECT_EQ(r.outcome, CashierStore::Recorded::MonthRepriced);
        EXPECT_EQ(r.month, may) << "the refusal names the month";
        EXPECT_EQ(ledger(), before);
        EXPECT_EQ(issued(), 0);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据开票数据").toInt(), 0);
    }
    // Listed again at its new amount it is collected.
    CashierStore::Collection c = cash({may});
    c.listed[may] = Decimal::fromInt(80);
    c.months = {{may, Decimal::fromInt(80)}};
    EXPECT_EQ(CashierStore::recordCollection(db(), c).outcome, CashierStore::Recorded::Done);
}

TEST_F(StaleDeskTest, AMonthPaidByScanIsNeitherScannedAgainNorCollectedOtherwise)
{
    ASSERT_TRUE(ScanAnswers::paidWithoutRequest(db(), scan("T1")));
    const QString paid = ledger();
    EXPECT_FALSE(ScanAnswers::paidWithoutRequest(db(), scan("T2")))
        << "a second scan of a paid month";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 微信交易记录").toInt(), 1);

    struct Case {
        const char* name;
        QString method;
        QString order; // the scan the collection says it records
        CashierStore::Recorded outcome;
    } cases[] = {
        {"cash", "现金", {}, CashierStore::Recorded::PaidByScan},
        {"another scan's collection", "微信", "T9", CashierStore::Recorded::PaidByScan},
        {"another wallet", "支付宝", "T1", CashierStore::Recorded::PaidByScan},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CashierStore::Collection c = cash({may});
        c.method = k.method;
        c.scanOrder = k.order;
        EXPECT_EQ(CashierStore::recordCollection(db(), c).outcome, k.outcome);
        EXPECT_EQ(ledger(), paid);
        EXPECT_EQ(issued(), 0);
    }
    CashierStore::Collection c = cash({may});
    c.method = "微信";
    c.scanOrder = "T1";
    EXPECT_EQ(CashierStore::recordCollection(db(), c).outcome, CashierStore::Recorded::Done) << "the scan's own collection";
    EXPECT_EQ(scalar("SELECT 收款方式 FROM WYZJ WHERE ZJ_ID = ?", {may}).toString(), "微信");
}

TEST_F(StaleDeskTest, AnAccountSettledOrCancelledElsewhereTakesNoCollectionAndNoPrepaidBills)
{
    struct Case {
        const char* column;
    } cases[] = {{"结账日期"}, {"注销日期"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.column);
        exec(QString("UPDATE 车位申请登记表 SET %1 = '2024-06-14' WHERE 登记ID = ?").arg(k.column), {dj});
        const QString before = ledger();
        EXPECT_EQ(CashierStore::recordCollection(db(), cash({may})).outcome, CashierStore::Recorded::AccountClosed);
        EXPECT_EQ(CashierStore::generatePrepaid(db(), dj, "1001", QDateTime(QDate(2024, 6, 15), QTime(10, 0)), 202407, 202409),
                  0);
        EXPECT_EQ(ledger(), before);
        EXPECT_EQ(issued(), 0);
        exec(QString("UPDATE 车位申请登记表 SET %1 = NULL WHERE 登记ID = ?").arg(k.column), {dj});
    }
    EXPECT_EQ(CashierStore::generatePrepaid(db(), dj, "1001", QDateTime(QDate(2024, 6, 15), QTime(10, 0)), 202407, 202409), 3);
}

// A number issued or voided at another desk since the listing is refused
// before any month is read under its lock or written and before any line is
// added to the ticket: on the server those would hold the other desk's
// months and ticket for nothing.
TEST_F(StaleDeskTest, ANumberTakenElsewhereIsRefusedBeforeAnyMonthOrLineIsTouched)
{
    struct Case {
        const char* what;
        const char* take;
    } cases[] = {
        {"issued", "UPDATE 票据 SET 开票日期 = '2024-06-15', 金额 = 100 WHERE 票据编号 = '00000101'"},
        {"voided", "UPDATE 票据 SET 作废日期 = '2024-06-15' WHERE 票据编号 = '00000101'"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        exec(k.take);
        const QString before = ledger();
        const BetweenStatements desk;
        EXPECT_EQ(CashierStore::recordCollection(db(), cash({may, june})).outcome, CashierStore::Recorded::TicketTaken);
        EXPECT_EQ(desk.touching("WYZJ"), QStringList());
        EXPECT_EQ(desk.touching("票据开票数据"), QStringList());
        EXPECT_EQ(ledger(), before);
        exec("UPDATE 票据 SET 开票日期 = NULL, 金额 = NULL, 作废日期 = NULL WHERE 票据编号 = '00000101'");
    }
}

} // namespace

namespace {

using OutsideRequests::State;

// A payment the service made for a month re-priced at another desk
// meanwhile: recorded unapplied, then applied once the month bills what was
// paid again, and only then.
TEST_F(StaleDeskTest, APaymentLeftUnappliedIsAppliedOnlyWhileItsMonthsBillWhatWasPaid)
{
    const QDateTime at(QDate(2024, 6, 15), QTime(10, 0));
    WebStore::QrRecord r = scan("T1");
    r.listed[may] = Decimal::fromInt(100);
    const qint64 id = OutsideRequests::record(db(), WebStore::scanRequest(r, "28", "陈明", "1001"), at).id;
    ASSERT_NE(id, 0);
    exec("UPDATE WYZJ SET ZJ_JE = 80 WHERE ZJ_ID = ?", {may});
    const WebStore::ScanRecorded written = ScanAnswers::paid(db(), id, r, "1001", at);
    EXPECT_EQ(written.kind, WebStore::ScanRecorded::Unapplied);
    ASSERT_TRUE(written.refusal.has_value());
    EXPECT_EQ(written.refusal->why, Ledger::Why::Repriced);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 微信交易记录").toInt(), 1) << "the money taken is on record";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ WHERE 交易订单号 IS NOT NULL").toInt(), 0);
    // A second answer records nothing more.
    EXPECT_EQ(ScanAnswers::paid(db(), id, r, "1001", at).kind, WebStore::ScanRecorded::Ended);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 微信交易记录").toInt(), 1);

    const QString before = ledger();
    const OutsideRequests::Host::Settled still =
        HostFindings::settle(db(), OutsideRequests::read(db(), id), OutsideRequests::Finding::Applied, "1001", at);
    EXPECT_FALSE(still.settled);
    EXPECT_EQ(still.refused, "202405月份的应收金额已变动，该笔扫码支付未能按原月份入账，仍为未入账");
    EXPECT_EQ(ledger(), before);
    EXPECT_TRUE(OutsideRequests::read(db(), id).unapplied);

    exec("UPDATE WYZJ SET ZJ_JE = 100 WHERE ZJ_ID = ?", {may});
    EXPECT_TRUE(HostFindings::settled(db(), id, OutsideRequests::Finding::Applied, "1001", at));
    EXPECT_EQ(scalar("SELECT 交易订单号 || '/' || 商户订单号 FROM WYZJ WHERE ZJ_ID = ?", {may}).toString(), "T1/MT1");
    const OutsideRequests::Entry e = OutsideRequests::read(db(), id);
    EXPECT_FALSE(e.unapplied);
    EXPECT_EQ(e.outcome, "交易单号 T1，商户订单号 MT1；已入账");
    EXPECT_FALSE(HostFindings::settle(db(), e, OutsideRequests::Finding::Applied, "1001", at).settled) << "applied once";
}

} // namespace

namespace {

using OutsideRequests::Event;

// A scan request for May journaled as sent; its payment's paid answer.
class ScanLifeTest : public StaleDeskTest {
protected:
    qint64 journaled()
    {
        WebStore::QrRecord r = scan("J1");
        r.listed[may] = Decimal::fromInt(100);
        const OutsideRequests::Recorded rec =
            OutsideRequests::record(db(), WebStore::scanRequest(r, "28", "陈明", "1001"), at);
        EXPECT_FALSE(rec.refused.has_value());
        return rec.id;
    }
    // Its wait over without an answer, as the operator finds it listed.
    qint64 leftUnknown(qint64 id)
    {
        OutsideRequests::endAlone(db(), id, {Event::NoAnswer, "未得到答复", {}, "1001", at});
        return id;
    }
    WebStore::QrRecord paid(const QString& order)
    {
        WebStore::QrRecord r = scan(order);
        r.listed[may] = Decimal::fromInt(100);
        r.payment.交易时间 = "2024-06-15 10:01:02";
        return r;
    }
    const QDateTime at{QDate(2024, 6, 15), QTime(10, 0)};
};

// The operator found no payment; the service's late answer says it paid:
// the money is kept on record, unapplied and listed, never dropped.
TEST_F(ScanLifeTest, APaidAnswerAfterNotPaidWasRecordedIsKeptUnappliedAndListed)
{
    const qint64 id = journaled();
    OutsideRequests::endAlone(db(), id, {Event::FoundNotMade, "核对：没有扣款", {}, "1001", at});
    const WebStore::ScanRecorded late = ScanAnswers::paid(db(), id, paid("J1"), "1001", at);
    EXPECT_EQ(late.kind, WebStore::ScanRecorded::Unapplied);
    const OutsideRequests::Entry e = OutsideRequests::read(db(), id);
    EXPECT_EQ(e.state, OutsideRequests::State::Done);
    EXPECT_TRUE(e.unapplied);
    EXPECT_EQ(e.made.order, "J1");
    EXPECT_EQ(e.outcome, "交易单号 J1，商户订单号 MJ1；未入账：此前已登记为没有扣款");
    EXPECT_EQ(rows("SELECT 交易单号, 日期 FROM 微信交易记录"), QStringList{"J1|2024-06-15 10:01:02"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ WHERE 交易订单号 IS NOT NULL").toInt(), 0) << "not put on the months";
    ASSERT_EQ(OutsideRequests::unapplied(db(), "01").size(), 1);
    // Applied by the operator, once.
    EXPECT_TRUE(HostFindings::settle(db(), e, OutsideRequests::Finding::Applied, "1001", at).settled);
    EXPECT_EQ(scalar("SELECT 交易订单号 FROM WYZJ WHERE ZJ_ID = ?", {may}).toString(), "J1");
    EXPECT_TRUE(OutsideRequests::unapplied(db(), "01").isEmpty());
}

// One payment is one request's: a second request recorded with its number is
// refused and writes nothing.
TEST_F(ScanLifeTest, OnePaymentIsRecordedForOneRequestOnly)
{
    const qint64 first = leftUnknown(journaled());
    ASSERT_EQ(ScanAnswers::found(db(), first, paid("J1").payment, at).kind, WebStore::ScanRecorded::Applied);
    OutsideRequests::Request other = OutsideRequests::read(db(), first).request;
    other.months = {june};
    const qint64 second = OutsideRequests::record(db(), other, at).id;
    ASSERT_NE(second, 0);
    leftUnknown(second);
    const QStringList before = rows("SELECT * FROM 微信交易记录") + rows("SELECT * FROM WYZJ");
    EXPECT_THROW(ScanAnswers::found(db(), second, paid("J1").payment, at), AppError);
    EXPECT_EQ(rows("SELECT * FROM 微信交易记录") + rows("SELECT * FROM WYZJ"), before);
    EXPECT_EQ(OutsideRequests::read(db(), second).state, OutsideRequests::State::Unknown);
}

// An unapplied payment refunded at one desk while another applies it: the
// second desk is told what was recorded and writes nothing.
TEST_F(ScanLifeTest, AnApplicationAfterARefundAtAnotherDeskSaysSoAndWritesNothing)
{
    const qint64 id = journaled();
    OutsideRequests::endAlone(db(), id, {Event::FoundNotMade, "核对：没有扣款", {}, "1001", at});
    ScanAnswers::paid(db(), id, paid("J1"), "1001", at);
    const OutsideRequests::Entry listed = OutsideRequests::read(db(), id);
    ASSERT_TRUE(OutsideRequests::settle(db(), id, OutsideRequests::Settlement::Refunded, "已退款", "1002", at));
    const QString before = ledger();
    const OutsideRequests::Host::Settled applied =
        HostFindings::settle(db(), listed, OutsideRequests::Finding::Applied, "1001", at);
    EXPECT_FALSE(applied.settled);
    EXPECT_EQ(applied.refused, "") << "settled meanwhile: no refusal of its own";
    EXPECT_EQ(OutsideRequests::read(db(), id).settlement, OutsideRequests::Settlement::Refunded)
        << "what was recorded stands";
    EXPECT_EQ(ledger(), before);
}

// A payment whose month another request holds meanwhile is kept unapplied,
// and its row says what holds the month, what to do and where, as one
// sentence; the refusal names the screen where that request is settled.
TEST_F(ScanLifeTest, APaymentWhoseMonthAnotherRequestHoldsSaysWhatHoldsItAndWhere)
{
    const qint64 id = journaled();
    exec("INSERT INTO 外部请求日志 (ID, 对方, 管理处代号, 金额, 发送时间, 状态) VALUES (50, '电子发票', '01', 100,"
         " '2024-06-15 09:58:07', '已发送')");
    exec("UPDATE 外部请求占用 SET 请求ID = 50 WHERE 对象ID = ?", {may});
    const WebStore::ScanRecorded written = ScanAnswers::paid(db(), id, paid("J1"), "1001", at);
    ASSERT_EQ(written.kind, WebStore::ScanRecorded::Unapplied);
    ASSERT_TRUE(written.refusal.has_value());
    EXPECT_EQ(written.refusal->request, 50);
    EXPECT_EQ(written.refusal->settledIn, "停车费收费");
    EXPECT_EQ(OutsideRequests::read(db(), id).outcome,
              "交易单号 J1，商户订单号 MJ1；未入账：202405月份有一笔电子发票尚无结果（金额 100.00，发送于 2024-06-15 09:58:07），"
              "请先在[停车费收费]中核对并登记其结果");
}

// On the server another desk may refund an unapplied payment between this
// desk's read of its row and the write that settles it: the settlement's
// guard finds it settled, and money refunded is never put on the months.
TEST_F(ScanLifeTest, AnApplicationMeetingARefundBetweenReadAndWriteWritesNothing)
{
    const qint64 id = journaled();
    OutsideRequests::endAlone(db(), id, {Event::FoundNotMade, "核对：没有扣款", {}, "1001", at});
    ScanAnswers::paid(db(), id, paid("J1"), "1001", at);
    const OutsideRequests::Entry listed = OutsideRequests::read(db(), id);
    ASSERT_TRUE(listed.unapplied);
    const QString before = ledger();
    BetweenStatements otherDesk("UPDATE 外部请求日志", [&] {
        exec("UPDATE 外部请求日志 SET 未入账 = 0, 了结 = '已退款', 结果 = '已退款' WHERE ID = ?", {id});
    });
    EXPECT_FALSE(HostFindings::settle(db(), listed, OutsideRequests::Finding::Applied, "1001", at).settled)
        << "told applied";
    ASSERT_TRUE(otherDesk.acted());
    EXPECT_EQ(ledger(), before);
}

// The service answers a second payment while another desk records the first
// between this desk's read of the row and its write: the second is kept on a
// row of its own, unapplied and listed, and has its transaction record as the
// first has, so the money taken twice is on record twice.
TEST_F(ScanLifeTest, ASecondPaymentMetBetweenReadAndWriteHasItsOwnRecord)
{
    const qint64 id = journaled();
    BetweenStatements otherDesk("UPDATE 外部请求日志", [&] {
        EXPECT_EQ(ScanAnswers::paid(db(), id, paid("J1"), "1001", at).kind, WebStore::ScanRecorded::Applied);
    });
    const WebStore::ScanRecorded second = ScanAnswers::paid(db(), id, paid("J2"), "1001", at);
    ASSERT_TRUE(otherDesk.acted());
    EXPECT_EQ(second.kind, WebStore::ScanRecorded::Kept);
    EXPECT_EQ(rows("SELECT 交易单号, 商户订单号 FROM 微信交易记录 ORDER BY 交易单号"), QStringList({"J1|MJ1", "J2|MJ2"}));
    EXPECT_EQ(scalar("SELECT 交易订单号 FROM WYZJ WHERE ZJ_ID = ?", {may}).toString(), "J1") << "the first is applied";
    const QList<OutsideRequests::Entry> listed = OutsideRequests::unapplied(db(), "01");
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].made.order, "J2");
    EXPECT_EQ(listed[0].previousId, id);
}

// A payment put on months applies only at the amounts it paid: found paid
// by the operator once its month bills another amount, it is kept
// unapplied.
TEST_F(ScanLifeTest, APaymentIsAppliedOnlyToMonthsThatBillWhatItPaid)
{
    const qint64 id = leftUnknown(journaled());
    exec("UPDATE WYZJ SET ZJ_JE = 80 WHERE ZJ_ID = ?", {may});
    const WebStore::ScanRecorded written = ScanAnswers::found(db(), id, paid("J1").payment, at);
    EXPECT_EQ(written.kind, WebStore::ScanRecorded::Unapplied);
    EXPECT_EQ(written.failure, "所选月份的应收合计与支付金额不符");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ WHERE 交易订单号 IS NOT NULL").toInt(), 0);
}

} // namespace

namespace {

// A scan that paid a month of two items and was never collected is listed
// with that month named once, and the amount of both.
TEST_F(StaleDeskTest, AnUncollectedScanNamesEachMonthOnce)
{
    const qint64 other = Seed::add(db(), Seed::Month{.registration = dj, .month = "202405", .item = "0502", .amount = 20});
    exec("UPDATE WYZJ SET 交易订单号 = 'J7', 商户订单号 = 'M7' WHERE ZJ_ID IN (?, ?)", {may, other});
    const QList<WebStore::UncollectedScan> listed = WebStore::uncollectedScans(db(), "01");
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].order, "J7");
    EXPECT_EQ(listed[0].months, QStringList{"202405"});
    EXPECT_EQ(listed[0].amount, Decimal::fromInt(120));
}

} // namespace
