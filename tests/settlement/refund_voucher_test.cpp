/*
 * Checks that RefundVoucher::Save writes a settlement refund voucher from a request: its header,
 * detail lines, attachments, the refunded WYZJ months marked with its number, and routing for
 * approval according to 报销审批路径设置. The fixture seeds three collected months for registration 7 and
 * builds a request of two lines, 200.00 and 35.50, refunding months 2 and 3. save() passes a
 * server clock that always answers kServer and the desk time kDesk. Save either returns a voucher,
 * returns a refusal naming a month, or throws AppError with nothing written.
 */
#include "settlement/RefundVoucher.h"

#include "platform/Errors.h"
#include "support/DbFixture.h"
#include "support/Seed.h"
#include "support/QtPrint.h"

namespace {

// Both fall on 2025-03-09, so every date column reads that day; the updatedate columns show
// 11:31:05, which is kDesk's time, not kServer's 11:30.
const QDateTime kServer(QDate(2025, 3, 9), QTime(11, 30));
const QDateTime kDesk(QDate(2025, 3, 9), QTime(11, 31, 5));

class RefundVoucherTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // These months get ZJ_IDs 1, 2 and 3 in that order, so refundedMonths {2, 3} below names
        // 202504 and 202505.
        for (const char* m : {"202503", "202504", "202505"})
            Seed::add(db(), Seed::Month{.registration = 7, .month = m, .received = "2025-01-05"});
        r.lines = {{"结账退张三(京A1)的月租停车费", "6001", "月租停车费", Decimal::parse("200.00").value()},
                   {"结账退张三(京A1)的车位管理费", "6002", "车位管理费", Decimal::parse("35.50").value()}};
        r.refundedMonths = {2, 3};
        r.preparer = "张丽";
        r.claimant = "李强";
        r.userCode = "1002";
        r.deptCode = "D01";
        r.deptName = "东区管理处";
        r.deptCategoryCode = "C1";
        r.deptCategoryName = "管理处";
    }
    RefundVoucher::Created save()
    {
        return RefundVoucher::Save(db(), r, [](const QSqlDatabase&) { return kServer; }, kDesk);
    }
    QStringList voucher()
    {
        return rows("SELECT 报销单编号, 部门类别编号, 部门代号, 流水号, 报销费用类别, 报销类型, 报销日期, 付款方式, 报销单类型, 制单人, 报销人, 备注,"
                    " CzyDH, updatedate, 审批路径编号, 报批日期, 审批日期, 审批环节序号, 审批通过 FROM 报销单表 ORDER BY 报销单ID");
    }
    QStringList approvals() { return rows("SELECT 报销单ID, 部门代号, 岗位代号, 同意, 审批环节序号, CzyDH, updatedate FROM 报销单审批"); }
    // Path 5, code P9, matches the request's department category C1 and the kind 结账退款; head sets
    // 本部门主管审批, which makes the head of department's post the first approver.
    void addPath(int head)
    {
        exec("INSERT INTO 报销审批路径设置 (ID, 审批路径代号, 审批路径名称, 本部门主管审批, 报销部门类别代号, 报销类别) VALUES (5, 'P9', '退款路径', ?, 'C1', '结账退款')",
             {head});
    }
    RefundVoucher::Request r;
};

// With no path set up, the voucher is approved at once: 报批日期 and 审批日期 are both set, 审批通过 is 1, and
// no approval row is written. Month 1 keeps a null voucher number, and 35.50 reads back as 35.5.
TEST_F(RefundVoucherTest, WithoutAPathTheVoucherIsApprovedAtOnce)
{
    const auto c = save();
    EXPECT_EQ(c.number, "2025-D01-000001");
    EXPECT_EQ(c.routing, RefundVoucher::Routing::Approved);
    EXPECT_EQ(c.message, "因未设置管理处的结账退款凭证的审批路径。\r\n\r\n默认采用直接审批通过。");
    EXPECT_EQ(voucher(), QStringList{"2025-D01-000001|C1|D01|1|结账退款|预算|2025-03-09|现金|结账退款|张丽|李强||1002|2025-03-09 11:31:05|<null>|2025-03-09|2025-03-09|<null>|1"});
    EXPECT_EQ(rows("SELECT 报销单ID, 摘要, 科目代号, 金额, CzyDH FROM 报销单明细 ORDER BY ID"),
              (QStringList{QString("%1|结账退张三(京A1)的月租停车费|6001|200|1002").arg(c.id), QString("%1|结账退张三(京A1)的车位管理费|6002|35.5|1002").arg(c.id)}));
    EXPECT_EQ(rows("SELECT d.摘要, a.附件类型, a.项目, a.金额, a.附件数量 FROM 报销附件 a JOIN 报销单明细 d ON d.ID = a.报销单明细ID ORDER BY a.ID"),
              (QStringList{"结账退张三(京A1)的月租停车费|结账退款月租停车费|月租停车费|200|1", "结账退张三(京A1)的车位管理费|结账退款车位管理费|车位管理费|35.5|1"}));
    EXPECT_EQ(rows("SELECT ZJ_ID, 退款凭证编号 FROM WYZJ ORDER BY ZJ_ID"), (QStringList{"1|<null>", "2|2025-D01-000001", "3|2025-D01-000001"}));
    EXPECT_TRUE(approvals().isEmpty());
}

TEST_F(RefundVoucherTest, NumberingSkipsANumberTakenAndTheSerialIsShared)
{
    // The highest serial, 41, belongs to department D09 and still counts for D01, so the serial is
    // shared across departments. Its next number, 2025-D01-000042, is already taken, so Save moves
    // on to 43. Number pads to six digits but keeps a seventh.
    exec("INSERT INTO 报销单表 (报销单编号, 部门代号, 流水号) VALUES ('2024-D09-000041', 'D09', 41), ('2025-D01-000042', 'D01', NULL)");
    const auto c = save();
    EXPECT_EQ(c.number, "2025-D01-000043");
    EXPECT_EQ(c.serial, 43);
    EXPECT_EQ(RefundVoucher::Number(2025, "D01", 1234567), "2025-D01-1234567");
}

TEST_F(RefundVoucherTest, APathGoesToItsFirstStep)
{
    addPath(0);
    // Steps are inserted out of order, step 1 with padded codes; the approval row takes step 1 and
    // shows its codes trimmed, D05 and G5.
    exec("INSERT INTO 报销审批路径 (报销审批ID, 审批环节序号, 部门代号, 岗位代号) VALUES (5, '2', 'D07', 'G7'), (5, '1', ' D05 ', ' G5 ')");
    const auto c = save();
    EXPECT_EQ(c.routing, RefundVoucher::Routing::UnderApproval);
    EXPECT_TRUE(c.message.isEmpty());
    // Under approval, 报批日期 is set, while 审批日期 stays null and 审批通过 is 0.
    EXPECT_EQ(rows("SELECT 审批路径编号, 报批日期, 审批日期, 审批环节序号, 审批通过 FROM 报销单表"), QStringList{"P9|2025-03-09|<null>|1|0"});
    EXPECT_EQ(approvals(), QStringList{QString("%1|D05|G5|0|1|1002|2025-03-09 11:31:05").arg(c.id)});

    // A path without its step 1: the approval row has no department nor post.
    exec("DELETE FROM 报销审批路径 WHERE 审批环节序号 = '1'");
    exec("UPDATE WYZJ SET 退款凭证编号 = NULL"); // a month is refunded once: the next voucher refunds them afresh
    // With step 1 gone, Save still writes the approval row, with empty department and post.
    const auto d = save();
    EXPECT_EQ(approvals().last(), QString("%1|||0|1|1002|2025-03-09 11:31:05").arg(d.id));
}

TEST_F(RefundVoucherTest, TheHeadOfDepartmentFirstOnlyWhileThePostIsCurrent)
{
    addPath(1);
    // The head's post G0 ended on 2025-03-08, one day before the server date. Save therefore does
    // not route: the routing columns stay null and no approval row is written, yet both detail
    // lines are saved and the message says why.
    exec("INSERT INTO 岗位信息new (岗位代号, 职能部门代号, 部门主管, 起始日期, 终止日期) VALUES ('G0', 'D01', 1, '2020-01-01', '2025-03-08')");
    const auto ended = save();
    EXPECT_EQ(ended.routing, RefundVoucher::Routing::NotRouted);
    EXPECT_EQ(ended.message, "未设置东区管理处的审批岗位，请核对。\r\n\r\n本退款凭证不能自动提交审批。");
    EXPECT_EQ(rows("SELECT 审批路径编号, 报批日期, 审批环节序号, 审批通过 FROM 报销单表"), QStringList{"<null>|<null>|<null>|<null>"});
    EXPECT_TRUE(approvals().isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 报销单明细").toInt(), 2);

    // G1, with a trailing space and no end date, is current. The approval row goes to step 0 with
    // the post trimmed to G1, and the voucher also sits at step 0.
    exec("INSERT INTO 岗位信息new (岗位代号, 职能部门代号, 部门主管, 起始日期, 终止日期) VALUES ('G1 ', 'D01', 1, '2025-03-01', NULL)");
    exec("UPDATE WYZJ SET 退款凭证编号 = NULL"); // a month is refunded once: the next voucher refunds them afresh
    const auto current = save();
    EXPECT_EQ(current.routing, RefundVoucher::Routing::UnderApproval);
    EXPECT_EQ(approvals(), QStringList{QString("%1|D01|G1|0|0|1002|2025-03-09 11:31:05").arg(current.id)});
    EXPECT_EQ(rows("SELECT 审批路径编号, 审批环节序号, 审批通过 FROM 报销单表 WHERE 报销单ID = ?", {current.id}), QStringList{"P9|0|0"});
}

TEST_F(RefundVoucherTest, AFailureInTheMiddleWritesNothing)
{
    addPath(0);
    // Each trigger aborts a different stage: the attachments, the marking of the months, and the
    // approval rows. Whichever stage fails, Save throws AppError and leaves no row in any of the
    // four tables and no voucher number in WYZJ.
    for (const char* trigger :
         {"CREATE TRIGGER fail BEFORE INSERT ON 报销附件 BEGIN SELECT RAISE(ABORT, 'forced'); END",
          "CREATE TRIGGER fail BEFORE UPDATE OF 退款凭证编号 ON WYZJ BEGIN SELECT RAISE(ABORT, 'forced'); END",
          "CREATE TRIGGER fail BEFORE INSERT ON 报销单审批 BEGIN SELECT RAISE(ABORT, 'forced'); END"}) {
        exec(trigger);
        EXPECT_THROW(save(), AppError) << trigger;
        exec("DROP TRIGGER fail");
        for (const char* table : {"报销单表", "报销单明细", "报销附件", "报销单审批"})
            EXPECT_EQ(scalar(QString("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0) << table << " " << trigger;
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ WHERE 退款凭证编号 IS NOT NULL").toInt(), 0);
    }
}

TEST_F(RefundVoucherTest, AMonthNotCollectedOrAlreadyRefundedOrSettledGetsNoVoucher)
{
    struct Case {
        const char* name;
        // Each change makes month 2 no longer refundable. Save must return a refusal naming ZJ_ID
        // 2, not throw, and must leave WYZJ exactly as it was.
        const char* change; // the second month as a stale desk finds it
    } cases[] = {
        {"on a voucher already", "UPDATE WYZJ SET 退款凭证编号 = '2025-D01-000009' WHERE ZJ_ID = 2"},
        {"refunded and settled", "UPDATE WYZJ SET 退款凭证编号 = '2025-D01-000009', ZJ_Jzrq = '2025-03-01' WHERE ZJ_ID = 2"},
        {"settled", "UPDATE WYZJ SET ZJ_Jzrq = '2025-03-01' WHERE ZJ_ID = 2"},
        {"never collected", "UPDATE WYZJ SET ZJ_SKRQ = NULL WHERE ZJ_ID = 2"},
        {"deleted", "DELETE FROM WYZJ WHERE ZJ_ID = 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(c.change);
        const QStringList months = rows("SELECT * FROM WYZJ ORDER BY ZJ_ID");
        try {
            const auto made = save();
            ASSERT_TRUE(made.refused.has_value());
            EXPECT_EQ(made.refused->id, 2);
        } catch (const AppError&) {
            ADD_FAILURE() << "refused by an error, not by the ledger";
        }
        for (const char* table : {"报销单表", "报销单明细", "报销附件", "报销单审批"})
            EXPECT_EQ(scalar(QString("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0) << table;
        EXPECT_EQ(rows("SELECT * FROM WYZJ ORDER BY ZJ_ID"), months);
        exec("DELETE FROM WYZJ");
        // Resetting the AUTOINCREMENT counter makes the reseeded months get IDs 1 to 3 again, so
        // refundedMonths {2, 3} still points at them in the next case.
        exec("DELETE FROM sqlite_sequence WHERE name = 'WYZJ'");
        for (const char* m : {"202503", "202504", "202505"})
            Seed::add(db(), Seed::Month{.registration = 7, .month = m, .received = "2025-01-05"});
    }
}

} // namespace
