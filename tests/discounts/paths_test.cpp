/*
 * Exercises PathStore and the screen that edits it. PathStore keeps approval paths (a code, a name
 * and a range of adjustment percent) and each path's numbered steps (a department and a post).
 * PathStoreTest starts from seedApprovals and reads the tables directly to see what each call left
 * behind. PathScreenTest opens the screen through the main window's menu and drives its buttons,
 * pickers and grid. The writes must keep steps numbered 1 to n, refuse taken codes and overlapping
 * ranges, and leave nothing behind when the database aborts midway.
 */
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "DiscountFixture.h"
#include "app/screens.h"
#include "discounts/ApprovalPaths.h"
#include "discounts/PathStore.h"
#include "platform/FlexGrid.h"
#include "platform/Errors.h"
#include "platform/Panel.h"
#include "support/MainWindow.h"
#include "shell/MDIForm1.h"

using namespace PathStore;

namespace {

class PathStoreTest : public DiscountTest {
protected:
    void SetUp() override
    {
        DiscountTest::SetUp();
        seedApprovals();
    }
    QStringList steps(const QString& code)
    {
        // Each step as "order|post", sorted by order and then by ID, so two steps sharing an order
        // number would still come out in a fixed place.
        return rows("SELECT 序, 岗位 FROM 停车费优惠签报审批路径设置详细 WHERE 编号 = ? ORDER BY 序, ID", {code});
    }
    qint64 idOf(const QString& code)
    {
        return scalar("SELECT ID FROM 停车费优惠签报审批路径设置 WHERE 编号 = ?", {code}).toLongLong();
    }
    qint64 stepId(const QString& code, int order)
    {
        return scalar("SELECT ID FROM 停车费优惠签报审批路径设置详细 WHERE 编号 = ? AND 序 = ?", {code, order}).toLongLong();
    }
};

TEST_F(PathStoreTest, AutomaticCodesSkipTakenOnesTypedCodesMustBeNewRangesMustBeApart)
{
    // A hand-typed row takes CQ-00000003 with serial 0 and stands in the way of the next automatic
    // code.
    exec("INSERT INTO 停车费优惠签报审批路径设置 (编号, 名称, 大于, 小于, 流水号) VALUES ('CQ-00000003', '手工', 200, 300, 0)");
    const SaveResult a = addPath(db(), AutoCode, "加价", "-100", "-10");
    EXPECT_EQ(a.outcome, Saved::Yes);
    // The automatic code skips the taken CQ-00000003. Its serial, 4, is stored with the row.
    EXPECT_EQ(a.code, "CQ-00000004");
    EXPECT_EQ(scalar("SELECT 流水号 FROM 停车费优惠签报审批路径设置 WHERE 编号 = 'CQ-00000004'").toInt(), 4);
    const SaveResult typed = addPath(db(), "TS-1", "特殊", "300", "400");
    EXPECT_EQ(typed.outcome, Saved::Yes);
    // A typed code is kept as typed and stores serial 0.
    EXPECT_EQ(scalar("SELECT 流水号 FROM 停车费优惠签报审批路径设置 WHERE 编号 = 'TS-1'").toInt(), 0);
    // Refusals in the order they are checked. A taken code wins over a good range. An empty bound
    // is not a number. A lower bound above the upper one is refused. The range 5 to 15 meets a
    // seeded path's range.
    const struct {
        const char* code;
        const char* above;
        const char* upTo;
        Saved outcome;
        const char* message;
    } refused[] = {
        {"TS-1", "500", "600", Saved::Exists, "TS-1已经存在，请输入新的编号"},
        {"TS-2", "", "600", Saved::BadRange, "调整幅度必须是数字"},
        {"TS-2", "600", "500", Saved::BadRange, "调整幅度的“大于”必须小于“小于”"},
        {"TS-2", "5", "15", Saved::BadRange, "调整幅度与其他审批路径的范围重叠，请修改"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        const SaveResult r = addPath(db(), c.code, "x", c.above, c.upTo);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
    // Two seeded paths plus the three added ones: none of the refused calls wrote a row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 停车费优惠签报审批路径设置").toInt(), 5);
    // A path's own range does not overlap itself; another's does.
    EXPECT_EQ(updatePath(db(), idOf("CQ-00000001"), "小幅", "0", "9").outcome, Saved::Yes);
    // The range 0 to 11 reaches into another path's range, so the update is refused and the row
    // keeps 0 to 9.
    EXPECT_EQ(updatePath(db(), idOf("CQ-00000001"), "小幅", "0", "11").outcome, Saved::BadRange);
    EXPECT_EQ(rows("SELECT 名称, 大于, 小于 FROM 停车费优惠签报审批路径设置 WHERE 编号 = 'CQ-00000001'"), QStringList{"小幅|0|9"});
    // An ID with no row gives Gone; no row is inserted in its place.
    EXPECT_EQ(updatePath(db(), 999, "x", "900", "950").outcome, Saved::Gone);
}

TEST_F(PathStoreTest, StepsAreNumberedOneToNThroughAddDeleteAndMove)
{
    const qint64 path = idOf("CQ-00000001");
    // New steps go after the two seeded ones, P10 and P20, as orders 3 and 4.
    EXPECT_TRUE(addStep(db(), path, "D09", "P21"));
    EXPECT_TRUE(addStep(db(), path, "D01", "P02"));
    EXPECT_EQ(steps("CQ-00000001"), (QStringList{"1|P10", "2|P20", "3|P21", "4|P02"}));
    // Deleting order 2 closes the gap: P21 and P02 move down to 2 and 3.
    EXPECT_TRUE(deleteStep(db(), stepId("CQ-00000001", 2)));
    EXPECT_EQ(steps("CQ-00000001"), (QStringList{"1|P10", "2|P21", "3|P02"}));
    // true moves a step up, so P02 at order 3 trades places with P21 at order 2.
    EXPECT_TRUE(moveStep(db(), stepId("CQ-00000001", 3), true));
    EXPECT_EQ(steps("CQ-00000001"), (QStringList{"1|P10", "2|P02", "3|P21"}));
    // The first step cannot go up and the last cannot go down; both calls return false and the
    // order stays as it was.
    EXPECT_FALSE(moveStep(db(), stepId("CQ-00000001", 1), true));
    EXPECT_FALSE(moveStep(db(), stepId("CQ-00000001", 3), false));
    EXPECT_TRUE(moveStep(db(), stepId("CQ-00000001", 1), false));
    EXPECT_EQ(steps("CQ-00000001"), (QStringList{"1|P02", "2|P10", "3|P21"}));
    EXPECT_TRUE(updateStep(db(), stepId("CQ-00000001", 3), "D09", "P20"));
    const QList<Step> listed = PathStore::steps(db(), "CQ-00000001");
    ASSERT_EQ(listed.size(), 3);
    // Listed steps carry the department and the post as code plus name, together with the post's
    // current holder.
    EXPECT_EQ(listed[2].dept, "D09 财务部");
    EXPECT_EQ(listed[2].post, "P20 财务会计");
    EXPECT_EQ(listed[2].holder, "赵会计");

    // Deleting the path takes its steps; a step of a deleted path is refused.
    EXPECT_TRUE(deletePath(db(), path));
    EXPECT_TRUE(steps("CQ-00000001").isEmpty());
    // addStep refuses a path that no longer exists and writes no step for it.
    EXPECT_FALSE(addStep(db(), path, "D01", "P02"));
    EXPECT_TRUE(steps("CQ-00000001").isEmpty());
}

TEST_F(PathStoreTest, AFailureInTheMiddleOfAPathWriteLeavesNothingOfIt)
{
    const QStringList before = steps("CQ-00000001");
    // From here on, every delete of a path aborts in the database.
    exec("CREATE TRIGGER broken BEFORE DELETE ON 停车费优惠签报审批路径设置 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(deletePath(db(), idOf("CQ-00000001")), AppError);
    // The path's steps are all still there, so the steps and the path are removed in one
    // transaction that the abort rolls back.
    EXPECT_EQ(steps("CQ-00000001"), before);
    exec("DROP TRIGGER broken");
    // Now any renumbering that sets a step's order to 1 aborts.
    exec("CREATE TRIGGER broken AFTER UPDATE OF 序 ON 停车费优惠签报审批路径设置详细 WHEN NEW.序 = 1 "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(deleteStep(db(), stepId("CQ-00000001", 1)), AppError); // renumbering 2 to 1 fails
    EXPECT_EQ(steps("CQ-00000001"), before);
    // Moving step 2 up also writes order 1, and neither step is left with half of the swap done.
    EXPECT_THROW(moveStep(db(), stepId("CQ-00000001", 2), true), AppError);
    EXPECT_EQ(steps("CQ-00000001"), before);
}

TEST_F(PathStoreTest, PostsWithTheirCurrentEmployeesAndTheDepartmentTree)
{
    // Current holders are 1005 on P20 and 1006 on P21. 1002 has left P21 and must not be listed.
    exec("INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 离岗日期) VALUES ('1005', 'P20', 1, NULL)");
    exec("INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 离岗日期) VALUES ('1006', 'P21', 1, NULL)");
    exec("INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 离岗日期) VALUES ('1002', 'P21', 0, '2025-01-01')");
    // 1008 has an empty name; its P20 entry shows the bracketed placeholder text in place of a
    // name.
    exec("INSERT INTO 员工档案 (工号, 姓名, 帐号密码) VALUES ('1008', '', '1')");
    exec("INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 离岗日期) VALUES ('1008', 'P20', 0, NULL)");
    // One entry for each current holder of a post in D09, in post order.
    EXPECT_EQ(postsOf(db(), "D09"), (QStringList{"P20 财务会计[赵会计]", "P20 财务会计[岗位无人]", "P21 财务经理[孙经理]"}));
    // Placing D01 under D09 makes D09 a root at depth 0 and D01 its child at depth 1.
    exec("INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('D01', 'D09', '2020-01-01')");
    QStringList tree;
    for (const auto& n : departmentTree(db()))
        tree << QString::number(n.depth) + n.code;
    EXPECT_EQ(tree, (QStringList{"0D09", "1D01"}));
}

class PathScreenTest : public PathStoreTest {
protected:
    void SetUp() override
    {
        PathStoreTest::SetUp();
        main = ShowMainWindow();
    }
    void TearDown() override
    {
        // The QPointer is null if the window has already gone, and deleting null does nothing.
        delete main.data();
        PathStoreTest::TearDown();
    }
    frm停车费优惠签报审批路径设置* open()
    {
        for (QAction* a : main->menuBar()->findChildren<QAction*>())
            if (a->objectName() == "停车费优惠签报审批路径设置") {
                // The entry is enabled before it is triggered, so opening the screen does not
                // depend on the state the menu was left in.
                a->setEnabled(true);
                a->trigger();
            }
        QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        // Null when no sub-window is active, or when the active one holds another screen.
        return sub ? dynamic_cast<frm停车费优惠签报审批路径设置*>(sub->widget()) : nullptr;
    }
    static QStringList grid(FlexGrid* g)
    {
        QStringList out;
        // Row 0 is the header. Each data row is read as its first four columns joined by '|'.
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, 0) + "|" + g->TextMatrix(r, 1) + "|" + g->TextMatrix(r, 2) + "|" + g->TextMatrix(r, 3);
        return out;
    }
    QPointer<MDIForm1> main;
};

TEST_F(PathScreenTest, OpensOnTheFirstPathAndEditsItsSteps)
{
    frm停车费优惠签报审批路径设置* f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Combo1->currentText(), "CQ-00000001 小幅优惠");
    EXPECT_EQ(grid(f->MSFlexGrid1), (QStringList{"1|D01 东区管理处|P10 东区组长|李组长", "2|D09 财务部|P20 财务会计|赵会计"}));
    EXPECT_EQ(f->Text1[0]->text(), "2"); // the last step is current
    EXPECT_EQ(f->Text1[2]->text(), "P20 财务会计[赵会计]");

    // A new step from the pickers.
    exec("INSERT INTO 岗位员工new (员工代号, 岗位代号, 主要岗位, 离岗日期) VALUES ('1006', 'P21', 1, NULL)");
    // Command2 starts a new step numbered after the last one.
    f->Command2->click();
    EXPECT_EQ(f->Text1[0]->text(), "3");
    // Command6[0] shows the department tree. The click lands near the start of the node's text.
    f->Command6[0]->click();
    ASSERT_TRUE(f->TreeView1->isVisible());
    QTreeWidgetItem* finance = nullptr;
    for (int i = 0; i < f->TreeView1->topLevelItemCount(); ++i)
        if (f->TreeView1->topLevelItem(i)->text(0) == "D09 财务部")
            finance = f->TreeView1->topLevelItem(i);
    ASSERT_TRUE(finance);
    const QRect r = f->TreeView1->visualItemRect(finance);
    QTest::mouseClick(f->TreeView1->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
    EXPECT_EQ(f->Text1[1]->text(), "D09 财务部");
    ASSERT_EQ(f->List1->count(), 1);
    f->Command6[1]->click();
    QTest::mouseClick(f->List1->viewport(), Qt::LeftButton, {}, f->List1->visualItemRect(f->List1->item(0)).center());
    EXPECT_EQ(f->Text1[2]->text(), "P21 财务经理[孙经理]");
    // Command3 saves the new step as order 3.
    f->Command3->click();
    EXPECT_EQ(steps("CQ-00000001"), (QStringList{"1|P10", "2|P20", "3|P21"}));
    EXPECT_EQ(f->MSFlexGrid1->Rows(), 4);

    // Up, then delete the first with its question.
    f->Command7[0]->click();
    EXPECT_EQ(steps("CQ-00000001"), (QStringList{"1|P10", "2|P21", "3|P20"}));
    // The grid's current row follows the moved step to row 2.
    EXPECT_EQ(f->MSFlexGrid1->Row(), 2);
    f->MSFlexGrid1->setRow(1);
    emit f->MSFlexGrid1->Click();
    boxes.answer(MsgBox::Yes);
    f->Command4->click();
    // The question names the post together with its holder, in the same form Text1[2] shows.
    EXPECT_EQ(boxes.boxes.last().text, "确认要删除P10 东区组长[李组长]这个审批环节？");
    EXPECT_EQ(steps("CQ-00000001"), (QStringList{"1|P21", "2|P20"}));
}

TEST_F(PathScreenTest, PathsAreAddedWithTheirCodeAndStepsNeedASavedPath)
{
    frm停车费优惠签报审批路径设置* f = open();
    f->Command1->click();
    EXPECT_TRUE(f->Picture1->isVisible());
    // Command8[0] starts a new path: the code box shows the placeholder and the button turns into
    // its cancel.
    f->Command8[0]->click();
    EXPECT_EQ(f->Text2[0]->text(), "<保存时自动生成>");
    EXPECT_EQ(f->Command8[0]->text(), "取消");
    // Steps wait for the path to be saved.
    boxes.clear();
    // A step cannot be saved before its path exists; the screen says so in a message.
    f->Command3->click();
    EXPECT_EQ(boxes.texts(), QStringList{"请先保存审批路径，再设置审批环节"});
    f->Text2[1]->setText("加价");
    f->Text2[2]->setText("-100");
    f->Text2[3]->setText("abc");
    f->Command8[1]->click();
    EXPECT_EQ(boxes.texts().last(), "调整幅度必须是数字");
    f->Text2[3]->setText("-20");
    // With the range fixed, the path saves under the next automatic code.
    f->Command8[1]->click();
    EXPECT_EQ(f->Combo1->currentText(), "CQ-00000003 加价");
    EXPECT_TRUE(f->Text2[0]->isReadOnly());
    EXPECT_EQ(f->Command2->text(), "取消"); // a path without steps opens in adding mode
    EXPECT_EQ(f->Text1[0]->text(), "1");

    // Deleting the path asks, and leaves no path chosen.
    boxes.answer(MsgBox::Yes);
    // Command8[2] deletes the chosen path once the question is answered Yes.
    f->Command8[2]->click();
    EXPECT_EQ(boxes.texts().last(), "删除完成！");
    EXPECT_EQ(f->Combo1->currentIndex(), -1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 停车费优惠签报审批路径设置 WHERE 编号 = 'CQ-00000003'").toInt(), 0);
    f->Text1[1]->setText("D01 东区管理处");
    f->Text1[2]->setText("P02 东区主管[王强]");
    // Step boxes filled by hand still cannot save against a deleted path, and no step row appears
    // under its code.
    f->Command3->click();
    EXPECT_EQ(boxes.texts().last(), "请先保存审批路径，再设置审批环节");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 停车费优惠签报审批路径设置详细 WHERE 编号 = 'CQ-00000003'").toInt(), 0);
}

TEST_F(PathScreenTest, AnEmptyPathTableOpensThePanelForANewPath)
{
    exec("DELETE FROM 停车费优惠签报审批路径设置详细");
    exec("DELETE FROM 停车费优惠签报审批路径设置");
    frm停车费优惠签报审批路径设置* f = open();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Picture1->isVisible());
    EXPECT_EQ(f->Text2[0]->text(), "<保存时自动生成>");
    // A new path's bounds start at 0, and there is no saved path to delete.
    EXPECT_EQ(f->Text2[2]->text(), "0");
    EXPECT_EQ(f->Text2[3]->text(), "0");
    EXPECT_FALSE(f->Command8[2]->isEnabled());
}

} // namespace
