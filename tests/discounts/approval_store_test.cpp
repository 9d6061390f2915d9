/*
 * Runs the approval store against the seeded database. Submitting a saved request copies its path
 * into a route, opens the first step and stamps the submission date. approve and reject decide the
 * open step, the list queries give a post's pending and decided requests and a request's progress,
 * and ApplyApprovedDiscount writes an approved amount into the ledger and the fee items. Requests
 * are created through DiscountStore::save, and the query helpers compare rows as pipe-joined text
 * with <null> for nulls. Several tests add a trigger that aborts a write partway through and then
 * check that every table is unchanged, showing each store call is all-or-nothing.
 */
#include "discounts/ApprovalStore.h"

#include "DiscountFixture.h"
#include "discounts/DiscountStore.h"
#include "platform/Errors.h"
#include "support/Seed.h"

using namespace ApprovalStore;

namespace {

class ApprovalStoreTest : public DiscountTest {
protected:
    void SetUp() override
    {
        DiscountTest::SetUp();
        // Every test here needs the staff, posts and paths.
        seedApprovals();
    }
    // A saved request for registration 1 (fee item 0501) in the garage given.
    QString request(const QString& percent, const QString& garage = QStringLiteral("1 一号车库"),
                    const QString& amount = QStringLiteral("80"), const QDate& start = QDate(2024, 5, 20))
    {
        DiscountStore::Draft d;
        d.reason = QStringLiteral("事由");
        d.feeItem = QStringLiteral("0501");
        d.standard = QStringLiteral("100");
        d.currentStandard = QStringLiteral("100.00");
        d.amount = amount;
        d.percent = percent;
        d.office = QStringLiteral("01");
        d.drafter = QStringLiteral("王强");
        d.start = start;
        d.user = QStringLiteral("1002");
        d.date = QDate(2026, 5, 1);
        d.registrationId = 1;
        d.garage = garage;
        d.space = QStringLiteral("007");
        d.plate = QStringLiteral("粤A12345");
        d.owner = QStringLiteral("陈明");
        // The request number that save assigned is what every later call uses.
        return DiscountStore::save(db(), d, now).number;
    }
    QStringList route(const QString& number)
    {
        return rows("SELECT 序, 部门, 岗位 FROM 停车费优惠签报审批路径 WHERE 编号 = ? ORDER BY 序", {number});
    }
    QStringList approvals(const QString& number)
    {
        return rows("SELECT 序, 岗位, 审批人, 审批人代号, 审批意见, 审批时间, 审批结果 FROM 停车费优惠签报审批单 WHERE 编号 = ? ORDER BY ID",
                    {number});
    }
    QStringList stamps(const QString& number)
    {
        return rows("SELECT 提交时间, 审批时间, 审批通过, 数据处理时间, 数据处理人 FROM 停车费优惠签报记录 WHERE 编号 = ?", {number});
    }
    qint64 pendingRow(const QString& number)
    {
        // The open step is the approval row whose decision time is still NULL.
        return scalar("SELECT ID FROM 停车费优惠签报审批单 WHERE 编号 = ? AND 审批时间 IS NULL", {number}).toLongLong();
    }
    // The parameters come code first, but Decision takes the name before the code.
    Decision as(const QString& post, const QString& code, const QString& name, qint64 row, const QString& comment = "同意")
    {
        return Decision{row, post, name, code, comment, now};
    }
    // Matches the clock that SetUp fixes, so expected timestamps read 2026-05-17 10:30:00.
    const QDateTime now = QDateTime(QDate(2026, 5, 17), QTime(10, 30, 0));
    const QDate today = QDate(2026, 5, 17);
};

TEST_F(ApprovalStoreTest, SubmissionCopiesTheRouteOpensTheFirstStepAndStampsTheRequest)
{
    // 10 is the inclusive upper bound of path 1, so both of that path's steps are copied, yet only
    // step 1 gets an approval row.
    const QString small = request("10");
    const SubmitResult r = submit(db(), small, today);
    EXPECT_EQ(r.outcome, Submitted::Yes);
    EXPECT_EQ(route(small), (QStringList{"1|D01|P10", "2|D09|P20"}));
    EXPECT_EQ(approvals(small), QStringList{"1|P10|<null>|<null>|<null>|<null>|<null>"});
    // Only the submission column is stamped, with the date and no time.
    EXPECT_EQ(stamps(small), QStringList{"2026-05-17|<null>|<null>|<null>|<null>"});

    // A garage that asks for it puts the current head post first.
    const QString large = request("10.5", "10 商业楼车库");
    // 10.5 picks path 2, and garage 10's flag puts the head post P02, as order 0, in front of path
    // 2's single step.
    EXPECT_EQ(submit(db(), large, today).outcome, Submitted::Yes);
    EXPECT_EQ(route(large), (QStringList{"0|D01|P02", "1|D09|P21"}));
    EXPECT_EQ(approvals(large), QStringList{"0|P02|<null>|<null>|<null>|<null>|<null>"});

    // Submitted once only.
    EXPECT_EQ(submit(db(), small, today).outcome, Submitted::Stale);
    // The refused second submission adds no more route rows.
    EXPECT_EQ(route(small).size(), 2);
}

TEST_F(ApprovalStoreTest, SubmissionRefusalsWriteNothing)
{
    // A path from -100 to -50 with no steps, so -60 reaches NoSteps while -20 still finds no path.
    exec("INSERT INTO 停车费优惠签报审批路径设置 (编号, 名称, 大于, 小于, 流水号) VALUES ('CQ-00000003', '加价', -100, -50, 3)");
    struct Case {
        const char* name;
        const char* percent;
        const char* garage;
        Submitted outcome;
        const char* message;
    } cases[] = {
        {"no path holds 0", "0", "1 一号车库", Submitted::NoPath, "未找到调整幅度0适合的审批路径设置，暂时不能提交审批"},
        {"a raise finds no path above its percent", "-20", "1 一号车库", Submitted::NoPath,
         "未找到调整幅度-20适合的审批路径设置，暂时不能提交审批"},
        {"empty percent", "", "1 一号车库", Submitted::BadPercent, "优惠幅度不是有效的数字，暂时不能提交审批"},
        {"letters", "1e1", "1 一号车库", Submitted::BadPercent, "优惠幅度不是有效的数字，暂时不能提交审批"},
        {"a path without steps", "-60", "1 一号车库", Submitted::NoSteps, "没有具体路径设置，请核对。暂时不能提交审批"},
        {"the garage is gone", "5", "1 旧车库", Submitted::NoGarage, "车库不存在了，不能再提交审批"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString number = request(QString::fromUtf8(c.percent), QString::fromUtf8(c.garage));
        const SubmitResult r = submit(db(), number, today);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_TRUE(route(number).isEmpty());
        EXPECT_TRUE(approvals(number).isEmpty());
        EXPECT_EQ(stamps(number), QStringList{"<null>|<null>|<null>|<null>|<null>"});
    }
    // The head step alone makes a route of a path without steps.
    EXPECT_EQ(submit(db(), request("-60", "10 商业楼车库"), today).outcome, Submitted::Yes);

    // No current head post: only the one that left in 2020.
    exec("UPDATE 岗位信息new SET 终止日期 = '2026-05-01' WHERE 岗位代号 = 'P02'");
    const QString number = request("20", "10 商业楼车库");
    const SubmitResult r = submit(db(), number, today);
    EXPECT_EQ(r.outcome, Submitted::NoHead);
    EXPECT_EQ(r.message, "需要部门主管审批，但部门主管没有设置，暂时不能提交审批");
    EXPECT_TRUE(route(number).isEmpty());
}

TEST_F(ApprovalStoreTest, AFailureInTheMiddleOfASubmissionLeavesNothingWritten)
{
    // The abort fires on the first approval row, which is written after the route rows; the empty
    // route shows those were undone too.
    exec("CREATE TRIGGER broken AFTER INSERT ON 停车费优惠签报审批单 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const QString number = request("10");
    EXPECT_THROW(submit(db(), number, today), AppError);
    EXPECT_TRUE(route(number).isEmpty());
    EXPECT_EQ(stamps(number), QStringList{"<null>|<null>|<null>|<null>|<null>"});
}

TEST_F(ApprovalStoreTest, ARequestWalksTwoStepsToApprovalAndAStepDecidesOnce)
{
    const QString number = request("10");
    submit(db(), number, today);
    const qint64 first = pendingRow(number);
    // Another post cannot decide the row.
    EXPECT_EQ(approve(db(), as("P20", "1005", "赵会计", first)), Decided::Stale);
    // Passed means this step is decided and another one opens; the comment is stored with its
    // spaces kept.
    EXPECT_EQ(approve(db(), as("P10", "1007", "李组长", first, "  可以  ")), Decided::Passed);
    // A second decision on the same row, from a second desk, is refused.
    EXPECT_EQ(approve(db(), as("P10", "1007", "李组长", first)), Decided::Stale);
    EXPECT_EQ(reject(db(), as("P10", "1007", "李组长", first, "不行")), Decided::Stale);
    const qint64 second = pendingRow(number);
    EXPECT_NE(second, first);
    // The request's own stamps stay unchanged until the last step is decided.
    EXPECT_EQ(stamps(number), QStringList{"2026-05-17|<null>|<null>|<null>|<null>"});
    // Approved on the last step sets the request's decision time and 审批通过 = 1.
    EXPECT_EQ(approve(db(), as("P20", "1005", "赵会计", second)), Decided::Approved);
    EXPECT_EQ(approvals(number), (QStringList{"1|P10|李组长|1007|  可以  |2026-05-17 10:30:00|1",
                                              "2|P20|赵会计|1005|同意|2026-05-17 10:30:00|1"}));
    EXPECT_EQ(stamps(number), QStringList{"2026-05-17|2026-05-17 10:30:00|1|<null>|<null>"});
}

TEST_F(ApprovalStoreTest, ARejectionEndsTheRequestAtOnce)
{
    const QString number = request("10");
    submit(db(), number, today);
    // A rejection opens no further step, and the request is stamped 审批通过 = 0.
    EXPECT_EQ(reject(db(), as("P10", "1007", "李组长", pendingRow(number), "理由不足")), Decided::Rejected);
    EXPECT_EQ(approvals(number), QStringList{"1|P10|李组长|1007|理由不足|2026-05-17 10:30:00|0"});
    EXPECT_EQ(stamps(number), QStringList{"2026-05-17|2026-05-17 10:30:00|0|<null>|<null>"});
}

TEST_F(ApprovalStoreTest, AFailureInTheMiddleOfADecisionLeavesNothingWritten)
{
    const QString number = request("10");
    submit(db(), number, today);
    const qint64 first = pendingRow(number);
    // This trigger fires when approve opens the second step, after the first row has been decided;
    // the check below shows that decision was undone.
    exec("CREATE TRIGGER broken AFTER INSERT ON 停车费优惠签报审批单 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(approve(db(), as("P10", "1007", "李组长", first)), AppError);
    EXPECT_EQ(approvals(number), QStringList{"1|P10|<null>|<null>|<null>|<null>|<null>"});
    exec("DROP TRIGGER broken");
    // This trigger fires when reject stamps the request itself.
    exec("CREATE TRIGGER broken AFTER UPDATE OF 审批时间 ON 停车费优惠签报记录 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(reject(db(), as("P10", "1007", "李组长", first, "不行")), AppError);
    EXPECT_EQ(approvals(number), QStringList{"1|P10|<null>|<null>|<null>|<null>|<null>"});
}

TEST_F(ApprovalStoreTest, TheListsOfAPostAndTheProgress)
{
    const QString a = request("10");
    const QString b = request("20");
    submit(db(), a, today);
    submit(db(), b, today);
    // The office is moved to one that does not exist, to show that listing still keeps the row.
    exec("UPDATE 停车费优惠签报记录 SET 管理处 = '99' WHERE 编号 = ?", {b}); // an office missing from the offices
    const QList<ListedRow> p10 = pending(db(), "P10");
    ASSERT_EQ(p10.size(), 1);
    EXPECT_EQ(p10[0].head.number, a);
    EXPECT_EQ(p10[0].officeName, "东区管理处");
    const QList<ListedRow> p21 = pending(db(), "P21");
    ASSERT_EQ(p21.size(), 1);
    EXPECT_EQ(p21[0].office, "99");
    // An office with no match yields an empty office name rather than dropping the row.
    EXPECT_EQ(p21[0].officeName, "");

    approve(db(), as("P10", "1007", "李组长", pendingRow(a), "可以"));
    DecidedFilter f;
    // A default filter lists everything the post has decided.
    EXPECT_EQ(decidedBy(db(), "P10", f).size(), 1);
    f.decided = true;
    // The date range is inclusive on both ends, so a single day matches.
    f.decidedFrom = QDate(2026, 5, 17);
    f.decidedTo = QDate(2026, 5, 17);
    EXPECT_EQ(decidedBy(db(), "P10", f).size(), 1);
    f.decidedFrom = QDate(2026, 5, 18);
    f.decidedTo = QDate(2026, 6, 17);
    EXPECT_TRUE(decidedBy(db(), "P10", f).isEmpty());
    f.decidedFrom.reset();
    EXPECT_TRUE(decidedBy(db(), "P10", f).isEmpty()); // a ticked filter with an empty box lists nothing
    DecidedFilter byPlate;
    byPlate.byPlate = true;
    byPlate.plate = QStringLiteral("粤A12345");
    EXPECT_EQ(decidedBy(db(), "P10", byPlate).size(), 1);
    // An empty plate with the plate filter ticked matches nothing.
    byPlate.plate = QString();
    EXPECT_TRUE(decidedBy(db(), "P10", byPlate).isEmpty());
    f = DecidedFilter{};
    f.start = true;
    // The start filter matches on the request's start date, not on the decision time.
    f.startFrom = QDate(2024, 5, 20);
    f.startTo = QDate(2024, 5, 20);
    EXPECT_EQ(decidedBy(db(), "P10", f).size(), 1);

    const QList<ProgressLine> lines = progress(db(), a);
    ASSERT_EQ(lines.size(), 2);
    // Approver text is the department name, the post name and the decider in parentheses.
    EXPECT_EQ(lines[0].approver, "东区管理处 东区组长 (李组长)");
    EXPECT_EQ(lines[0].comment, "可以");
    EXPECT_EQ(lines[0].decidedAt, "2026-05-17 10:30:00");
    EXPECT_EQ(lines[0].agreed, "√");
    // For a step not yet decided, progress shows the post's current holder and leaves the time and
    // the mark empty.
    EXPECT_EQ(lines[1].approver, "财务部 财务会计 (赵会计)"); // pending: the post's holder
    EXPECT_EQ(lines[1].decidedAt, "");
    EXPECT_EQ(lines[1].agreed, "");
    // A request that was never submitted has no route, so its progress is empty.
    EXPECT_TRUE(progress(db(), request("5")).isEmpty());
}

// Adds ledger helpers for registration 1 and a way to make approved requests without walking the
// route.
class ApplyTest : public ApprovalStoreTest {
protected:
    // An approved request of 80 from 2024-05-20 on registration 1's item 0501.
    QString approved(const QString& amount = QStringLiteral("80"))
    {
        const QString number = request("10", QStringLiteral("1 一号车库"), amount);
        // The approval stamps are written straight in, so apply sees an approved request that was
        // never applied or voided.
        exec("UPDATE 停车费优惠签报记录 SET 提交时间 = '2026-05-10', 审批时间 = '2026-05-12 09:00:00', 审批通过 = 1 WHERE 编号 = ?",
             {number});
        return number;
    }
    void month(const QString& m, const QString& item, const QVariant& amount, const QVariant& received, const QVariant& bdrq = {})
    {
        // Every ledger row gets the same account, customer, service code and note, so the ledger
        // text shows whether apply copies them onto new rows.
        Seed::add(db(), Seed::Month{.registration = 1, .month = m, .item = item, .amount = amount, .received = received,
                                    .difference = bdrq, .customer = "K001",
                                    .more = {{"ZH_ID", 7}, {"FWXZ_DH", "F1"}, {"备注", "备注"}}});
    }
    QStringList ledger()
    {
        return rows("SELECT ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_SKRQ, ZJ_BDRQ, ZH_ID, 客户编号, FWXZ_DH, 备注, DJ_ID FROM WYZJ ORDER BY ZJ_CNY, ZJ_ID");
    }
    QStringList items()
    {
        return rows("SELECT 项目代号, 实收金额, 开始日期, 终止日期 FROM 车位收费项目表 WHERE 登记ID = 1 ORDER BY ID");
    }
};

TEST_F(ApplyTest, PaidAndUnpaidMonthsFromTheStartMonthTheFeeItemAndTheStamp)
{
    month("202404", "0501", 100, QVariant());             // before the start month: untouched
    month("202405", "0501", 100, "2024-05-02 10:00:00");  // paid: a difference row
    month("202406", "0501", 100, QVariant());             // unpaid: re-priced
    month("202406", "0502", 50, QVariant());              // another item: untouched
    month("202407", "0501", 100, "2024-07-01 10:00:00");  // paid
    month("202407", "0501", -10, "2024-07-03 10:00:00", "2024-07-03"); // an earlier difference, paid
    const QString number = approved();
    const ApplyResult r = ApplyApprovedDiscount(db(), number, "1002", today);
    EXPECT_EQ(r.outcome, Applied::Yes);
    // The start date is 2024-05-20, but the whole of May is included: apply works from the start
    // month.
    EXPECT_EQ(r.start, QDate(2024, 5, 20));
    // May's paid 100 gets a -20 row dated today; unpaid June is re-priced to 80; item 0502 is
    // untouched; July gets 80 - 100 - (-10) = -10.
    EXPECT_EQ(ledger(), (QStringList{
                            "202404|0501|100|<null>|<null>|7|K001|F1|备注|1",
                            "202405|0501|100|2024-05-02 10:00:00|<null>|7|K001|F1|备注|1",
                            "202405|0501|-20|<null>|2026-05-17|7|K001|F1|备注|1",
                            "202406|0501|80|<null>|<null>|7|K001|F1|备注|1",
                            "202406|0502|50|<null>|<null>|7|K001|F1|备注|1",
                            "202407|0501|100|2024-07-01 10:00:00|<null>|7|K001|F1|备注|1",
                            "202407|0501|-10|2024-07-03 10:00:00|2024-07-03|7|K001|F1|备注|1",
                            "202407|0501|-10|<null>|2026-05-17|7|K001|F1|备注|1",
                        }));
    // The old item is closed today, and a new open-ended item at 80 starts on the request's start
    // date.
    EXPECT_EQ(items(), (QStringList{"0501|300|2024-01-05|2026-05-17", "0501|80|2024-05-20|<null>"}));
    EXPECT_EQ(stamps(number), QStringList{"2026-05-10|2026-05-12 09:00:00|1|2026-05-17|1002"});

    // Applying twice changes nothing.
    const QStringList before = ledger();
    // A request that has already been applied is Stale, even on a later day.
    EXPECT_EQ(ApplyApprovedDiscount(db(), number, "1002", today.addDays(1)).outcome, Applied::Stale);
    EXPECT_EQ(ledger(), before);
    EXPECT_EQ(items().size(), 2);
}

TEST_F(ApplyTest, OnlyAnApprovedRequestNotAppliedNorVoidedIsApplied)
{
    month("202406", "0501", 100, QVariant());
    const QString underApproval = request("10");
    exec("UPDATE 停车费优惠签报记录 SET 提交时间 = '2026-05-10' WHERE 编号 = ?", {underApproval});
    const QString rejected = approved();
    exec("UPDATE 停车费优惠签报记录 SET 审批通过 = 0 WHERE 编号 = ?", {rejected});
    const QString voided = approved();
    exec("UPDATE 停车费优惠签报记录 SET 作废日期 = '2026-05-13' WHERE 编号 = ?", {voided});
    // Under approval, rejected and voided requests are all refused as Stale.
    for (const QString& n : {underApproval, rejected, voided})
        EXPECT_EQ(ApplyApprovedDiscount(db(), n, "1002", today).outcome, Applied::Stale) << n.toStdString();
    // A stored amount that is no number is refused, nothing written.
    const QString bad = approved("八十");
    // The amount text cannot be parsed, so the request is refused before anything is written.
    EXPECT_EQ(ApplyApprovedDiscount(db(), bad, "1002", today).outcome, Applied::BadRequest);
    EXPECT_EQ(ledger(), QStringList{"202406|0501|100|<null>|<null>|7|K001|F1|备注|1"});
    EXPECT_EQ(items().size(), 1);
    EXPECT_EQ(stamps(bad), QStringList{"2026-05-10|2026-05-12 09:00:00|1|<null>|<null>"});
}

TEST_F(ApplyTest, AnAmountAboveTheStandardOrBelowZeroIsNotApplied)
{
    month("202405", "0501", 100, "2024-05-02 10:00:00");
    month("202406", "0501", 100, QVariant());
    const struct {
        const char* amount;
        const char* refusal;
    } cases[] = {
        {"2009", "优惠后金额2009高于收费标准100"},
        {"-20", "优惠后金额-20小于零"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        const QString number = approved(QString::fromUtf8(c.amount));
        const QStringList before = ledger();
        const ApplyResult r = ApplyApprovedDiscount(db(), number, "1002", today);
        EXPECT_EQ(r.outcome, Applied::AmountRefused);
        EXPECT_EQ(r.refusal.toStdString(), c.refusal);
        EXPECT_EQ(ledger(), before);
        EXPECT_EQ(items(), QStringList{"0501|300|2024-01-05|<null>"});
        EXPECT_EQ(stamps(number), QStringList{"2026-05-10|2026-05-12 09:00:00|1|<null>|<null>"});
    }
}

TEST_F(ApplyTest, AFailureInTheMiddleOfApplyingLeavesNothingWritten)
{
    month("202405", "0501", 100, "2024-05-02 10:00:00");
    month("202406", "0501", 100, QVariant());
    const QString number = approved();
    // Whatever apply wrote before the fee-item insert aborted is undone: the ledger, the items and
    // the stamp all match their earlier state.
    exec("CREATE TRIGGER broken AFTER INSERT ON 车位收费项目表 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const QStringList before = ledger();
    EXPECT_THROW(ApplyApprovedDiscount(db(), number, "1002", today), AppError);
    EXPECT_EQ(ledger(), before);
    EXPECT_EQ(items(), QStringList{"0501|300|2024-01-05|<null>"});
    EXPECT_EQ(stamps(number), QStringList{"2026-05-10|2026-05-12 09:00:00|1|<null>|<null>"});
}

// A month pre-issued on a ticket stands at the ticket's amount, as a paid
// one does: it takes a difference row, and the months after it the new
// amount.
TEST_F(ApplyTest, APreIssuedMonthKeepsItsTicketAndTakesADifferenceRow)
{
    month("202405", "0501", 100, QVariant());
    month("202406", "0501", 100, QVariant());
    month("202407", "0501", 100, QVariant());
    // An invoice number and a ticket batch mark unpaid June as pre-issued.
    exec("UPDATE WYZJ SET 发票号码 = '00000101', 票据入库单编号 = 'B01' WHERE ZJ_CNY = '202406'");
    const QString number = approved();
    const ApplyResult r = ApplyApprovedDiscount(db(), number, "1002", today);
    EXPECT_EQ(r.outcome, Applied::Yes) << r.refusal.toStdString();
    // June keeps 100 and gets a -20 difference row, while unpaid May and July are re-priced to 80.
    EXPECT_EQ(rows("SELECT ZJ_CNY, ZJ_JE, ZJ_SKRQ, ZJ_BDRQ, 发票号码, 票据入库单编号 FROM WYZJ ORDER BY ZJ_CNY, ZJ_ID"),
              (QStringList{"202405|80|<null>|<null>|<null>|<null>",
                           "202406|100|<null>|<null>|00000101|B01",
                           "202406|-20|<null>|2026-05-17|<null>|<null>",
                           "202407|80|<null>|<null>|<null>|<null>"}));
    EXPECT_EQ(items(), (QStringList{"0501|300|2024-01-05|2026-05-17", "0501|80|2024-05-20|<null>"}));
}

TEST_F(ApplyTest, AMonthPaidByScanOrSettledFromTheStartMonthRefusesTheWholeApplication)
{
    struct Case {
        const char* name;
        const char* change; // of June, unpaid, at another desk
        const char* text;
    } cases[] = {
        {"paid by scan", "UPDATE WYZJ SET 交易订单号 = 'T1' WHERE ZJ_CNY = '202406'",
         "202406月份已扫码支付，只能按该笔扫码支付收款，本次处理未记录"},
        {"settled", "UPDATE WYZJ SET ZJ_Jzrq = '2026-05-01' WHERE ZJ_CNY = '202406'",
         "202406月份已在此期间收款或结账，本次处理未记录，请重新选择"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty ledger, and a refused apply leaves the items as seeded,
        // so every case sees the same single open item.
        exec("DELETE FROM WYZJ");
        month("202405", "0501", 100, "2024-05-02 10:00:00");
        month("202406", "0501", 100, QVariant());
        exec(c.change);
        const QString number = approved();
        const QStringList before = ledger();
        const ApplyResult r = ApplyApprovedDiscount(db(), number, "1002", today);
        EXPECT_EQ(r.outcome, Applied::LedgerRefused);
        EXPECT_EQ(r.refusal, c.text);
        EXPECT_EQ(ledger(), before);
        EXPECT_EQ(items(), QStringList{"0501|300|2024-01-05|<null>"});
        EXPECT_EQ(stamps(number), QStringList{"2026-05-10|2026-05-12 09:00:00|1|<null>|<null>"});
    }
}

} // namespace
