/*
 * Exercises the owner settlement of a parking space, from the pure classification in
 * OwnerSettlement, through the SpaceStore write, to the settlement panel on the spaces screen.
 * Classify turns monthly receivables, a settlement date and today into one action per month plus
 * due and refund amounts. settleOwner writes that plan together with the period's 结账日期, and must
 * refuse without writing when the ledger has changed since the months were read. The fixture pins
 * the clock at 2024-06-15 and seeds one owned space with five months, so the database and UI tests
 * share one ledger.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "facilities/OwnerSettlement.h"
#include "facilities/SpaceStore.h"
#include "facilities/Spaces.h"
#include "facilities/SpacesEditPanel.h"
#include "facilities/SpacesInfoPanel.h"
#include "facilities/SpacesSettlementPanel.h"
#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "shell/LoginState.h"
#include "support/BetweenStatements.h"
#include "support/GridClick.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/SpaceScreenTest.h"

namespace {

using OwnerSettlement::Month;

// Builds one receivable where only the month, amount, received date and settled flag vary; the
// amount text must parse, since value() is taken unchecked.
Month month(const QString& m, const char* amount, const QString& received = {}, bool settled = false)
{
    return Month{0, QStringLiteral("月租停车费"), m, Decimal::parse(QString::fromLatin1(amount)).value(), received, settled};
}

// Today is 2024-06-15 throughout.
TEST(OwnerSettlementRules, ClassifiesAtTheSettlementDateWithThisMonthAsTheAdjustmentBound)
{
    // June and July appear twice, once unpaid at 100.00 and once paid at 80.50, so one list covers
    // every action.
    const QList<Month> months{month("202404", "100.00"),             month("202405", "100.00", "2024/5/2"),
                              month("202406", "100.00"),             month("202407", "100.00"),
                              month("202406", "80.50", "2024/6/1"),  month("202407", "80.50", "2024/6/1"),
                              month("202403", "100.00", {}, true)};
    struct Case {
        QDate settlement;
        QStringList actions;
        const char *due, *refund, *total;
    } cases[] = {
        // This month: earlier unpaid is still due, this month adjusted, later deleted, paid from here refunded.
        {QDate(2024, 6, 15), {"补收", "不变", "调整", "删除", "退款", "退款", "Ok"}, "100.00", "161.00", "-61.00"},
        // A month ahead: unpaid up to it is due, nothing adjusted, later deleted.
        {QDate(2024, 7, 1), {"补收", "不变", "补收", "删除", "不变", "退款", "Ok"}, "200.00", "80.50", "119.50"},
        // Months back: unpaid up to this month adjusted, every paid month from then on refunded.
        {QDate(2024, 4, 30), {"调整", "退款", "调整", "删除", "退款", "退款", "Ok"}, "0.00", "261.00", "-261.00"},
    };
    for (const Case& c : cases) {
        // Today stays 2024-06-15 while the settlement date moves, so the same months are
        // classified against different bounds.
        const OwnerSettlement::Plan p = OwnerSettlement::Classify(months, c.settlement, QDate(2024, 6, 15));
        EXPECT_EQ(p.actions, c.actions) << c.settlement.toString().toStdString();
        EXPECT_EQ(OwnerSettlement::AmountText(p.due), c.due);
        EXPECT_EQ(OwnerSettlement::AmountText(p.refund), c.refund);
        // The total is due minus refund, for example 100.00 - 161.00 = -61.00 in the first case
        // and 200.00 - 80.50 = 119.50 in the second.
        EXPECT_EQ(OwnerSettlement::AmountText(p.total()), c.total);
        // Collection is required exactly when something is due; of the three cases, only the
        // second, with April and June due, requires it.
        EXPECT_EQ(p.mustCollect(), QString(c.due) != "0.00");
    }
    // Nothing open: no code, all totals nil.
    const OwnerSettlement::Plan none = OwnerSettlement::Classify({month("202406", "1.00", {}, true)}, QDate(2024, 6, 1), QDate(2024, 6, 15));
    // A settled month gets Ok whatever the date, and with no open month every amount stays zero.
    EXPECT_EQ(none.actions, QStringList{"Ok"});
    EXPECT_EQ(OwnerSettlement::AmountText(none.total()), "0.00");
    EXPECT_FALSE(none.mustCollect());
}

TEST(OwnerSettlementRules, TheDateAsTyped)
{
    // Surrounding blanks are trimmed, and both the dash and the slash forms are read, the slash
    // form without leading zeros.
    EXPECT_EQ(OwnerSettlement::ParseDate(" 2024-06-30 "), QDate(2024, 6, 30));
    EXPECT_EQ(OwnerSettlement::ParseDate("2024/6/30"), QDate(2024, 6, 30));
    for (const char* bad : {"", "2024-02-30", "明天", "30"})
        EXPECT_FALSE(OwnerSettlement::ParseDate(QString::fromUtf8(bad)).isValid()) << bad;
}

// Adds one garage, one space charged 100 and one ownership period to the spaces screen fixture;
// the period's ID is used by every helper.
class OwnerSettlementTest : public SpaceScreenTest {
protected:
    void SetUp() override
    {
        SpaceScreenTest::SetUp();
        exec("INSERT INTO 车型 (车型) VALUES ('小型轿车')");
        Seed::add(db(), Seed::Garage{.name = "一号车库", .capacity = 10});
        // Set before any month is classified, since Clock::today() is passed to Classify as its
        // bound.
        Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        exec("INSERT INTO 车位说明表 (管理处, 车库编号, 车位编号, 车型, 收费标准, Sc) VALUES ('01', '1', '003', '小型轿车', 100, 0)");
        space = scalar("SELECT MAX(ID) FROM 车位说明表").toLongLong();
        exec("INSERT INTO 车位产权 (车位ID, 自用, 收费项目, 费用, 产权人, 车牌号, 购买时间, 计费日期, 联系电话) "
             "VALUES (?, 1, '0501', 100, '甲', '京A1', '2024-01-01', '2024-01-01', '139')",
             {space});
        period = scalar("SELECT MAX(ID) FROM 车位产权").toLongLong();
        exec("UPDATE 车位说明表 SET 产权人ID = ?, 产权人 = '甲' WHERE ID = ?", {period, space});
        // May paid, June unpaid, July paid, August unpaid, March settled.
        addMonth("202403", "2024-03-02", "2024-03-31");
        addMonth("202405", "2024-05-02");
        addMonth("202406");
        addMonth("202407", "2024-06-01");
        addMonth("202408");
    }
    // Received and settled stay null when omitted, which leaves the month unpaid and open.
    void addMonth(const QString& m, const QVariant& received = {}, const QVariant& settled = {})
    {
        Seed::add(db(), Seed::Month{.period = period, .month = m, .received = received, .settled = settled});
    }
    QStringList ledger()
    {
        // Ordered by month so the expected lists start at March; after the received date come the
        // settled date, which the settlement also fills, and two more dates it writes.
        return rows("SELECT ZJ_CNY, ZJ_SKRQ, ZJ_Jzrq, ZJ_Tzrq, ZJ_Tkrq FROM WYZJ ORDER BY ZJ_CNY");
    }
    bool settle(const QDate& date, bool keepRefunds)
    {
        // Rereads and classifies just before writing, so these calls leave no window for the
        // ledger to change.
        const auto months = SpaceStore::ownerReceivables(db(), period);
        return SpaceStore::settleOwner(db(), period, months, OwnerSettlement::Classify(months, date, Clock::today()), date,
                                       keepRefunds, Clock::now());
    }

    void open()
    {
        openOnFirstGarage();
        clickCell(0, 2);
        form->Picture1->Command9->click();
    }
    QStringList panel() const
    {
        QStringList out;
        // Row 0 is the header; each later row joins its first six cells, ending with the action
        // column.
        const FlexGrid* g = form->Picture7->MSFlexGrid4;
        for (int r = 1; r < g->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < 6; ++c)
                cells << g->TextMatrix(r, c);
            out << cells.join('|');
        }
        return out;
    }

    qint64 space = 0, period = 0;
};

TEST_F(OwnerSettlementTest, SettlingWritesEveryMonthAndThePeriodInOneGo)
{
    // At 2024-06-20 June is adjusted, July refunded and August deleted, leaving four rows: June
    // gets the settlement date and today, July also gets today in the last column, and March and
    // May are untouched.
    ASSERT_TRUE(settle(QDate(2024, 6, 20), false));
    EXPECT_EQ(ledger(), (QStringList{"202403|2024-03-02|2024-03-31|<null>|<null>", "202405|2024-05-02|<null>|<null>|<null>",
                                     "202406|<null>|2024-06-20|2024-06-15|<null>", "202407|2024-06-01|2024-06-20|2024-06-15|2024-06-15"}));
    EXPECT_EQ(scalar("SELECT 结账日期 FROM 车位产权").toString(), "2024-06-20");
}

TEST_F(OwnerSettlementTest, NoClearingLeavesTheRefundedMonthsAsTheyWere)
{
    // With refunds kept, July gets none of the settlement's dates, while June is still adjusted
    // and August still deleted.
    ASSERT_TRUE(settle(QDate(2024, 6, 1), true));
    EXPECT_EQ(ledger(), (QStringList{"202403|2024-03-02|2024-03-31|<null>|<null>", "202405|2024-05-02|<null>|<null>|<null>",
                                     "202406|<null>|2024-06-01|2024-06-15|<null>", "202407|2024-06-01|<null>|<null>|<null>"}));
    EXPECT_EQ(scalar("SELECT 结账日期 FROM 车位产权").toString(), "2024-06-01");
}

TEST_F(OwnerSettlementTest, AMonthChangedAfterTheClassificationOrAFailureWritesNothing)
{
    const QStringList before = ledger();
    const auto months = SpaceStore::ownerReceivables(db(), period);
    const auto plan = OwnerSettlement::Classify(months, QDate(2024, 6, 1), Clock::today());
    // August, to be deleted, was collected at another desk meanwhile.
    exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15' WHERE ZJ_CNY = '202408'");
    const QStringList collected = ledger();
    // The months read earlier no longer match the ledger, so the whole settlement is refused and
    // the collected August row stays as the other desk left it.
    EXPECT_FALSE(SpaceStore::settleOwner(db(), period, months, plan, QDate(2024, 6, 1), false, Clock::now()));
    EXPECT_EQ(ledger(), collected);
    EXPECT_TRUE(scalar("SELECT 结账日期 FROM 车位产权").isNull());

    // A failure on the period's own write takes the months back with it.
    exec("UPDATE WYZJ SET ZJ_SKRQ = NULL WHERE ZJ_CNY = '202408'");
    // Only the period's date write fails, and it comes after the month writes, so this checks that
    // both are undone together.
    exec("CREATE TRIGGER fail BEFORE UPDATE OF 结账日期 ON 车位产权 BEGIN SELECT RAISE(ABORT, 'forced'); END");
    // A database failure is thrown as AppError, unlike a refusal, which returns false.
    EXPECT_THROW(settle(QDate(2024, 6, 1), false), AppError);
    EXPECT_EQ(ledger(), before);
    EXPECT_TRUE(scalar("SELECT 结账日期 FROM 车位产权").isNull());
}

TEST_F(OwnerSettlementTest, AMonthBilledAfterTheClassificationRefusesTheSettlement)
{
    const auto months = SpaceStore::ownerReceivables(db(), period);
    const auto plan = OwnerSettlement::Classify(months, QDate(2024, 6, 20), Clock::today());
    // A month missing from the list that was read refuses the settlement, even though no planned
    // month changed.
    addMonth("202409"); // billed at another desk meanwhile
    const QStringList billed = ledger();
    EXPECT_FALSE(SpaceStore::settleOwner(db(), period, months, plan, QDate(2024, 6, 20), false, Clock::now()));
    EXPECT_EQ(ledger(), billed);
    EXPECT_TRUE(scalar("SELECT 结账日期 FROM 车位产权").isNull());
}

// On the server another desk's generation can bill a month after the
// settlement has looked for months outside its plan: the settlement looks
// again once the period is stamped, and refuses.
TEST_F(OwnerSettlementTest, AMonthBilledWhileTheSettlementRunsRefusesIt)
{
    const auto months = SpaceStore::ownerReceivables(db(), period);
    const auto plan = OwnerSettlement::Classify(months, QDate(2024, 6, 20), Clock::today());
    const QStringList before = ledger();
    // Adds September from inside the settlement, around its update of the period, after the first
    // check for unplanned months has passed.
    BetweenStatements other("UPDATE 车位产权", [&] { addMonth("202409"); });
    EXPECT_FALSE(SpaceStore::settleOwner(db(), period, months, plan, QDate(2024, 6, 20), false, Clock::now()));
    // Confirms that the month was added during the call, so the refusal comes from the later
    // check.
    EXPECT_TRUE(other.acted());
    EXPECT_EQ(ledger(), before);
    EXPECT_TRUE(scalar("SELECT 结账日期 FROM 车位产权").isNull());
}

// A panel classified before another desk settled the period never moves
// the period's 结账日期 later: the generation bills an ownership period up
// to that date, and would bill the months between again.
TEST_F(OwnerSettlementTest, AStalePanelNeverMovesTheDateOfAPeriodSettledElsewhere)
{
    // Only paid months: the stale settlement has nothing to write but the date.
    exec("DELETE FROM WYZJ WHERE ZJ_SKRQ IS NULL");
    const auto months = SpaceStore::ownerReceivables(db(), period);
    const auto plan = OwnerSettlement::Classify(months, QDate(2024, 8, 31), Clock::today());
    ASSERT_FALSE(plan.mustCollect());
    ASSERT_TRUE(settle(QDate(2024, 6, 1), false)); // the other desk
    const QStringList settled = ledger();
    // The stale plan would only move the date to 2024-08-31; it is refused, and the other desk's
    // 2024-06-01 stays.
    EXPECT_FALSE(SpaceStore::settleOwner(db(), period, months, plan, QDate(2024, 8, 31), false, Clock::now()));
    EXPECT_EQ(scalar("SELECT 结账日期 FROM 车位产权").toString(), "2024-06-01");
    EXPECT_EQ(ledger(), settled);
}

TEST_F(OwnerSettlementTest, ThePanelFromTheQuestionToNewOwnerMode)
{
    open();
    // Command8 asks one question, and answering Yes opens the settlement panel.
    boxes.answer(MsgBox::Yes);
    form->Picture8->Command8->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    boxes.clear();
    EXPECT_TRUE(form->Picture7->isVisible());
    EXPECT_TRUE(form->Picture8->Command16->isVisible());
    EXPECT_TRUE(form->Picture8->Command17->isVisible());
    EXPECT_FALSE(form->Picture8->Command17->isEnabled());
    EXPECT_EQ(form->Picture8->Text12->text(), "2024-06-15");
    // The grid must end above the date box, so the panel never covers it.
    EXPECT_LT(form->Picture7->geometry().bottom(), form->Picture8->y() + form->Picture8->Text12->y());
    // Before any classification only the settled March has an action, Ok.
    EXPECT_EQ(panel(), (QStringList{"1|月租停车费|202403|100.00|2024/3/2|Ok", "2|月租停车费|202405|100.00|2024/5/2|",
                                    "3|月租停车费|202406|100.00||", "4|月租停车费|202407|100.00|2024/6/1|",
                                    "5|月租停车费|202408|100.00||"}));

    // No date: refused, nothing classified.
    form->Picture8->Text12->setText("6月");
    // Command16 classifies; for an unreadable date it only shows the message and leaves Command17
    // disabled.
    form->Picture8->Command16->click();
    ASSERT_EQ(boxes.texts(), QStringList{"结账日期非法"});
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::OKOnly);
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_FALSE(form->Picture8->Command17->isEnabled());
    boxes.clear();

    // A month ahead: June is still due, so confirming is refused.
    form->Picture8->Text12->setText("2024-07-01");
    form->Picture8->Command16->click();
    // Row 3 is June, which is due at a July settlement, so the due box shows 100.00.
    EXPECT_EQ(form->Picture7->MSFlexGrid4->TextMatrix(3, 5), "补收");
    EXPECT_EQ(form->Picture7->Text11[0]->text(), "100.00");
    EXPECT_TRUE(form->Picture8->Command17->isEnabled());
    // Confirming a plan with anything due is refused and disables Command17 again, leaving the
    // ledger unchanged.
    form->Picture8->Command17->click();
    EXPECT_EQ(boxes.texts(), QStringList{"有要补收的账单，请先到收费窗口进行收款，暂时不能结账"});
    EXPECT_FALSE(form->Picture8->Command17->isEnabled());
    boxes.clear();
    const QStringList untouched = ledger();

    // This month: June adjusted, July refunded, August deleted.
    form->Picture8->Text12->setText(" 2024-06-20 ");
    form->Picture8->Command16->click();
    // Skipping March, the three boxes then read due 0.00, refund 100.00 for July and total
    // -100.00.
    EXPECT_EQ(panel().mid(1), (QStringList{"2|月租停车费|202405|100.00|2024/5/2|不变", "3|月租停车费|202406|100.00||调整",
                                           "4|月租停车费|202407|100.00|2024/6/1|退款", "5|月租停车费|202408|100.00||删除"}));
    EXPECT_EQ((QStringList{form->Picture7->Text11[0]->text(), form->Picture7->Text11[1]->text(), form->Picture7->Text11[2]->text()}),
              (QStringList{"0.00", "100.00", "-100.00"}));
    // Editing the date takes the classification away until 结账 runs again.
    form->Picture8->Text12->setText("2024-06-21");
    EXPECT_FALSE(form->Picture8->Command17->isEnabled());
    form->Picture8->Command17->click();
    EXPECT_EQ(ledger(), untouched);
    // Classifying again re-enables confirming, which then writes without any message.
    form->Picture8->Text12->setText("2024-06-20");
    form->Picture8->Command16->click();
    form->Picture8->Command17->click();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    EXPECT_EQ(ledger().size(), 4);
    EXPECT_EQ(scalar("SELECT 结账日期 FROM 车位产权").toString(), "2024-06-20");
    // Column 9 of the history grid's row shows the new 结账日期.
    EXPECT_EQ(form->Picture8->MSFlexGrid3->TextMatrix(1, 9), "2024-06-20");
    EXPECT_FALSE(form->Picture7->isVisible());
    EXPECT_FALSE(form->Picture8->Command16->isVisible());
    EXPECT_FALSE(form->Picture8->Command17->isVisible());
    // After settling, the screen is in new owner mode: the button reads 取消, Text6 and Text5 are
    // empty, and the old plate is kept in Text5's Tag.
    EXPECT_EQ(form->Picture8->Command8->text(), "取消");
    EXPECT_EQ(form->Picture8->Text6->text(), "");
    EXPECT_EQ(form->Picture8->Text5->text(), "");
    EXPECT_EQ(form->Picture8->Text5->property("Tag").toString(), "京A1");
    EXPECT_FALSE(form->Picture8->Command1[1]->isEnabled());
}

} // namespace
