/*
 * Tests of TaxStore against a seeded database. They cover loading a department's machine setup,
 * listing tax-control books and free numbers by use, and recording a refund that voids two tickets
 * and adds two invoice-data lines all or nothing. They also cover keeping a printed ticket's book
 * and number on one outside request. SetUp seeds ticket types, stock-in books, their issue to
 * departments D1 and D2, a sharing between them and four free tickets that every test starts from.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "invoicing/TaxStore.h"
#include "requests/RequestDriver.h"
#include "platform/Errors.h"
#include "support/DbFixture.h"

namespace {

class TaxStoreTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // SK has 定额 0 and DE has 定额 1; only SK books are expected in the tax-control lists.
        exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额) VALUES ('SK', '税控发票', 0), ('DE', '定额票', 1)");
        // B001, N001 and S001 are SK books with 税控 1. P001 has 税控 0 and D001 is a DE book, and
        // neither appears in any expected list.
        exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 税控) VALUES ('B001', 'SK', 1), ('N001', 'SK', 1),"
             " ('P001', 'SK', 0), ('D001', 'DE', 1), ('S001', 'SK', 1)");
        exec("UPDATE 票据入库单 SET 负数发票 = 1 WHERE 入库单编号 = 'N001'");
        exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('R1', 'D1'), ('R2', 'D2')");
        exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('R1', 'N001'), ('R1', 'B001'), ('R1', 'P001'),"
             " ('R1', 'D001'), ('R2', 'S001')");
        // The 'D2 ' value carries a trailing space, yet S001, issued to D2, is expected in D1's
        // lists.
        exec("INSERT INTO 票据共用设置 (共用部门编号, 领用部门编号) VALUES ('D1', 'D2 ')");
        // Tickets 77 and 78 are in B001, and 90 and 91 in the marked negative book N001. With no
        // issue or void date, all start free.
        exec("INSERT INTO 票据 (ID, 入库单编号, 票据编号) VALUES (77, 'B001', '00012345'), (78, 'B001', '00012346'),"
             " (90, 'N001', '00000009'), (91, 'N001', '00000010')");
    }

    // The refunded ticket is 77 (B001 00012345) and the negative one is 90 (N001 00000009). 15000
    // fen is the 金额 150 expected in both lines.
    TaxStore::Refund refund() const
    {
        TaxStore::Refund r;
        r.refundedBook = "B001";
        r.refundedNumber = "00012345";
        r.refundedId = 77;
        r.reason = "打印内容有误";
        r.total = Decimal::fromFen(15000);
        r.negativeBook = "N001";
        r.negativeNumber = "00000009";
        r.negativeId = 90;
        return r;
    }
};

} // namespace

TEST_F(TaxStoreTest, SetupOfTheDepartmentsMachine)
{
    using TaxSteps::Table;
    // No 票据税控机 row exists yet, so there is no machine.
    EXPECT_FALSE(TaxStore::loadSetup(db(), Table::Print, "D1", "1001").hasMachine);
    // Machine 1 has an 终止日期, while machine 2 is the one expected: its path, title and steps are
    // loaded, and machine 1's 延时 step is not.
    exec("INSERT INTO 票据税控机 (ID, 使用单位, 终止日期, 软件名称) VALUES (1, 'D1', '2020-01-01', '/old')");
    exec("INSERT INTO 票据税控机 (ID, 使用单位, 软件名称, 启动后名称) VALUES (2, 'D1', '/opt/skp', '开票')");
    exec("INSERT INTO SKStep (SK_ID, Stage, Operate_step, Operate_type, X, KeyString, Remark)"
         " VALUES (2, NULL, 2, '键盘操作', NULL, NULL, '输入付款人'), (2, '登录阶段', 1, '鼠标单击', '5', NULL, NULL),"
         " (1, NULL, 1, '延时', '1', NULL, NULL)");
    exec("INSERT INTO SKTPStep (SK_ID, Operate_step, Operate_type) VALUES (2, 1, '获取发票编号')");
    exec("INSERT INTO SKSfxm (税控ID, 项目编号, XM_Num, XM_Name, XM_Xu) VALUES (2, '0501', 'A17', '停车费', 3)");
    TaxSteps::Setup s = TaxStore::loadSetup(db(), Table::Print, "D1", "1001");
    EXPECT_TRUE(s.hasMachine);
    // The operator link is still absent, so the setup is not yet runnable.
    EXPECT_FALSE(s.hasOperator);
    EXPECT_EQ(s.programPath, "/opt/skp");
    EXPECT_EQ(s.windowTitle, "开票");
    exec("INSERT INTO SKOperator (SK_ID, OperatorNum, UserNum, Password) VALUES (2, '1001', 'op1', NULL)");
    s = TaxStore::loadSetup(db(), Table::Print, "D1", "1001");
    EXPECT_TRUE(s.runnable());
    EXPECT_EQ(s.userNum, "op1");
    // A NULL Password reads back as an empty string.
    EXPECT_EQ(s.password, "");
    ASSERT_EQ(s.steps.size(), 2);
    // Steps come in Operate_step order, so the 登录阶段 click (step 1) comes before the payer step
    // (step 2) and is marked LoginStage.
    EXPECT_EQ(s.steps[0].stage, TaxSteps::LoginStage);
    EXPECT_EQ(s.steps[1].remark, "输入付款人");
    ASSERT_EQ(s.items.size(), 1);
    EXPECT_EQ(s.items[0].xu, 3);
    // The refund table reads its steps from SKTPStep and loads no item list.
    s = TaxStore::loadSetup(db(), Table::Refund, "D1", "1001");
    ASSERT_EQ(s.steps.size(), 1);
    EXPECT_EQ(s.steps[0].type, "获取发票编号");
    EXPECT_TRUE(s.items.isEmpty());
}

TEST_F(TaxStoreTest, TaxControlBooksAndFreeNumbers)
{
    const auto entries = [&](TaxStore::Use use) {
        QStringList out;
        for (const auto& b : TaxStore::books(db(), "D1", use))
            out << b.entry();
        return out;
    };
    // Printing never takes a book marked for red letters; the refund takes
    // every tax-control book, the marked first. An office whose books carry
    // no mark refunds on its ordinary ones.
    EXPECT_EQ(entries(TaxStore::Use::Print), (QStringList{"B001 税控发票", "S001 税控发票"}));
    EXPECT_EQ(entries(TaxStore::Use::Refund), (QStringList{"N001 税控发票", "B001 税控发票", "S001 税控发票"}));
    // With no book marked, printing also takes N001, and the refund list is the same list.
    exec("UPDATE 票据入库单 SET 负数发票 = 0");
    EXPECT_EQ(entries(TaxStore::Use::Print), (QStringList{"B001 税控发票", "N001 税控发票", "S001 税控发票"}));
    EXPECT_EQ(entries(TaxStore::Use::Refund), entries(TaxStore::Use::Print));
    // Voiding ticket 90 leaves 91 as N001's only free number, with its id.
    exec("UPDATE 票据 SET 作废日期 = '2026-01-01' WHERE ID = 90");
    const auto numbers = TaxStore::freeNumbers(db(), "N001");
    ASSERT_EQ(numbers.size(), 1);
    EXPECT_EQ(numbers[0].number, "00000010");
    EXPECT_EQ(numbers[0].id, 91);
}

// Both tickets are voided with reason 退票红冲, the given date and person, while 开票日期 stays null. The
// refunded line's summary is the reason plus " 作废", and the negative line's is "退 " plus the
// refunded number. Afterwards B001 keeps only ticket 78 free.
TEST_F(TaxStoreTest, RecordingVoidsBothAndAddsBothLines)
{
    ASSERT_EQ(TaxStore::recordRefund(db(), refund(), QDate(2026, 12, 14), "张丽"), TaxStore::Recorded::Done);
    EXPECT_EQ(rows("SELECT ID, 作废原因, 作废日期, 作废人, 开票日期 FROM 票据 WHERE 作废日期 IS NOT NULL ORDER BY ID"),
              (QStringList{"77|退票红冲|2026-12-14|张丽|<null>", "90|退票红冲|2026-12-14|张丽|<null>"}));
    EXPECT_EQ(rows("SELECT 票据编号, 入库单编号, 票据ID, 摘要, 金额, 项目 FROM 票据开票数据 ORDER BY ID"),
              (QStringList{"00012345|B001|77|打印内容有误 作废|150|<null>", "00000009|N001|90|退 00012345|150|<null>"}));
    EXPECT_TRUE(TaxStore::freeNumbers(db(), "B001").size() == 1);
}

// Ticket 90, once issued, gives NegativeTaken; an id of 78 that does not carry number 00012345
// gives RefundedGone. Neither attempt leaves a void or a line behind.
TEST_F(TaxStoreTest, RecordingRefusesWholeWhenAVoidMissesItsRow)
{
    TaxStore::Refund taken = refund();
    exec("UPDATE 票据 SET 开票日期 = '2026-12-01' WHERE ID = 90");
    EXPECT_EQ(TaxStore::recordRefund(db(), taken, QDate(2026, 12, 14), "1001"), TaxStore::Recorded::NegativeTaken);
    TaxStore::Refund wrongId = refund();
    wrongId.refundedId = 78;
    EXPECT_EQ(TaxStore::recordRefund(db(), wrongId, QDate(2026, 12, 14), "1001"), TaxStore::Recorded::RefundedGone);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据 WHERE 作废日期 IS NOT NULL").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据开票数据").toInt(), 0);
}

TEST_F(TaxStoreTest, AFailureMidRecordingLeavesNothingWritten)
{
    // The trigger aborts only the second line's insert, after the voids and the first line have
    // been attempted. The counts of zero show those earlier writes were undone along with it.
    exec("CREATE TRIGGER fail_second_line BEFORE INSERT ON 票据开票数据 WHEN NEW.票据ID = 90"
         " BEGIN SELECT RAISE(ABORT, 'forced'); END");
    EXPECT_ANY_THROW(TaxStore::recordRefund(db(), refund(), QDate(2026, 12, 14), "1001"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据 WHERE 作废日期 IS NOT NULL").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据开票数据").toInt(), 0);
}

// The refunded invoice was printed on a number listed free; another desk may
// issue or void that number meanwhile. The refund then voids nothing.
TEST_F(TaxStoreTest, TheRefundedTicketIsVoidedOnlyWhileItIsStillFree)
{
    // Each case takes ticket 77 in its own way. The update at the end of the loop frees it again,
    // so the next case and the final Done call start from a free ticket.
    struct Case {
        const char* what;
        const char* take;
    } cases[] = {
        {"issued elsewhere", "UPDATE 票据 SET 开票日期 = '2026-12-10', 付款人 = '别人', 金额 = 300 WHERE ID = 77"},
        {"voided elsewhere", "UPDATE 票据 SET 作废日期 = '2026-12-10', 作废原因 = '打印错误', 作废人 = '1002' WHERE ID = 77"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        exec(k.take);
        const QStringList before = rows("SELECT * FROM 票据 ORDER BY ID");
        EXPECT_EQ(TaxStore::recordRefund(db(), refund(), QDate(2026, 12, 14), "1001"), TaxStore::Recorded::RefundedTaken);
        // The whole ticket table must be unchanged, not just ticket 77, so negative ticket 90 is
        // not voided either.
        EXPECT_EQ(rows("SELECT * FROM 票据 ORDER BY ID"), before);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据开票数据").toInt(), 0);
        exec("UPDATE 票据 SET 开票日期 = NULL, 付款人 = NULL, 金额 = NULL, 作废日期 = NULL, 作废原因 = NULL, 作废人 = NULL"
             " WHERE ID = 77");
    }
    EXPECT_EQ(TaxStore::recordRefund(db(), refund(), QDate(2026, 12, 14), "1001"), TaxStore::Recorded::Done);
}

// The ticket a print made is on record in its columns (票据簿, 票据号), read
// back as such; 结果 is only what the operator reads. Like an order number or
// an invoice, it is on record for one request only.
TEST_F(TaxStoreTest, APrintedTicketIsOnRecordInItsColumnsForOneRequestOnly)
{
    const QDateTime at(QDate(2026, 12, 14), QTime(10, 0));
    // The Flight objects are kept alive in this vector so their requests stay in flight while the
    // test inspects them.
    std::vector<std::unique_ptr<OutsideRequests::Flight>> flights; // in flight while the test looks
    const auto journal = [&](qint64 ticket) {
        TaxStore::Request r;
        r.party = OutsideRequests::Party::TaxPrint;
        r.office = "01";
        r.payer = "张三";
        r.amount = Decimal::fromFen(3750);
        r.tickets = {ticket};
        r.operatorCode = "1001";
        // waitSeconds is taken from TaxSteps::kSurelyOverSecs.
        r.waitSeconds = TaxSteps::kSurelyOverSecs;
        flights.push_back(std::make_unique<OutsideRequests::Flight>(db(), r, at));
        EXPECT_FALSE(flights.back()->refused().has_value());
        return flights.back().get();
    };
    const auto printed = [](const QString& book, const QString& number) {
        return OutsideRequests::Reply{OutsideRequests::Said::Made, OutsideRequests::ticketText("B001", "00012345"),
                                      TaxStore::printedTicket(book, number)};
    };
    OutsideRequests::Flight* const first = journal(77);
    // The book and number are given with stray spaces and read back trimmed.
    ASSERT_EQ(first->replied(printed(" B001", "00012345 "), {}, at).end.ended, OutsideRequests::Ended::Moved);
    const TaxStore::Entry done = OutsideRequests::read(db(), first->id());
    EXPECT_EQ(done.made.book, "B001");
    EXPECT_EQ(done.made.number, "00012345");
    EXPECT_EQ(done.outcome, "票据簿 B001，票号 00012345");
    EXPECT_EQ(done.madeText(), "票据簿 B001，票号 00012345");

    // Another print naming the same ticket is not recorded as done.
    OutsideRequests::Flight* const second = journal(78);
    // "b001" differs from "B001" only in case and still counts as the same ticket. The throw
    // leaves the second request at 已发送 with null 票据簿 and 票据号.
    EXPECT_THROW(second->replied(printed("b001", "00012345"), {}, at), AppError);
    const qint64 firstId = first->id(), secondId = second->id();
    EXPECT_EQ(rows("SELECT ID, 状态, 票据簿, 票据号 FROM 外部请求日志 ORDER BY ID"),
              (QStringList{QString::number(firstId) + "|已完成|B001|00012345", QString::number(secondId) + "|已发送|<null>|<null>"}));
}
