// Every screen of the menus, opened through its menu entry on the demo data,
// shows its texts whole: nothing cut, nothing covered.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidget>

#include "cashier/Cashier.h"
#include "shell/ChildForm.h"
#include "support/DemoScreenTest.h"
#include "support/TextsFit.h"

namespace {

class DemoTextsTest : public DemoScreenTest {
protected:
    // The screen the menu entry opens, in front; null when none opens.
    ChildForm* open(const QString& entry) const { return openByMenu<ChildForm>(entry); }
};

// What a new user does first on a screen: the first office chosen where
// none is, and the first request of a list shown.
void TakeFirstChoices(ChildForm* screen)
{
    for (const char* name : {"Combo1", "Combo9"})
        if (auto* box = screen->findChild<QComboBox*>(name, Qt::FindDirectChildrenOnly);
            box && box->count() > 0 && box->currentIndex() < 0 && box->isEnabled())
            box->setCurrentIndex(0);
    if (auto* tree = screen->findChild<QTreeWidget*>("TreeView2", Qt::FindDirectChildrenOnly)) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* root = tree->topLevelItem(i); root->childCount() > 0) {
                root->setExpanded(true);
                emit tree->itemClicked(root->child(0), 0);
                break;
            }
    }
}

TEST_F(DemoTextsTest, EveryMenuScreenShowsItsTextsWhole)
{
    const QStringList entries = {"停车费收费",       "定期用户登记",     "停车费用应收生成", "停车费优惠签报",
                                 "停车费结帐处理",   "停车费优惠签报审批", "车位应收帐款收款情况", "车位收款明细统计",
                                 "车位设置",         "车库设置",         "临停计费标准设置", "接口设置",
                                 "车型设置",         "停车费优惠签报审批路径设置", "关于软件", "外部请求核对"};
    for (const QSize size : {QSize(1600, 1000), QSize(1024, 700)}) {
        main->resize(size);
        for (const QString& entry : entries) {
            const std::string context = entry.toStdString() + QString(" at %1x%2").arg(size.width()).arg(size.height()).toStdString();
            SCOPED_TRACE(context);
            ChildForm* screen = open(entry);
            ASSERT_TRUE(screen);
            TakeFirstChoices(screen);
            ExpectTextsFit(screen, context);
            if (!screen->FixedSize()) {
                main->mdiArea()->activeSubWindow()->showMaximized();
                ExpectTextsFit(screen, context + ", maximised");
            }
            screen->Unload();
        }
    }
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

// The cashier's search panel lies over the tree below its first node shown,
// the garages open and closed, the tree scrolled or not.
TEST_F(DemoTextsTest, TheCashiersSearchPanelLeavesTheFirstNodeInSight)
{
    auto* cashier = dynamic_cast<frm停车费收费*>(open("停车费收费"));
    ASSERT_TRUE(cashier);
    QTreeWidget* tree = cashier->registrationTree()->TreeView1;
    ASSERT_GT(tree->topLevelItemCount(), 0);
    for (bool expanded : {false, true}) {
        SCOPED_TRACE(expanded ? "expanded" : "closed");
        tree->topLevelItem(0)->setExpanded(expanded);
        tree->doItemsLayout();
        cashier->registrationTree()->Command6->click();
        ASSERT_TRUE(cashier->Frame1[1]->isVisible());
        QTreeWidgetItem* first = tree->itemAt(QPoint(1, 1));
        ASSERT_TRUE(first);
        const QRect row = tree->visualItemRect(first);
        EXPECT_GT(cashier->Frame1[1]->y(), tree->viewport()->mapTo(cashier, row.bottomLeft()).y());
        ExpectTextsFit(cashier, "search panel");
        ExpectTextsFit(cashier->Frame1[1], "search panel alone");
        cashier->registrationTree()->Command7->click();
    }
}

// A screen opens at the size it is laid out for; maximised, its list grows
// (a grid both ways, a tree in height) and what lies right of it and below it
// stays inside the screen.
TEST_F(DemoTextsTest, ListsTakeTheRoomOfAMaximisedWindow)
{
    const struct {
        const char* entry;
        QSize design; // pixels
        const char* grid;
    } screens[] = {
        {"停车费结帐处理", {960, 680}, "MSFlexGrid1"},
        {"车库设置", {712, 512}, "MSFlexGrid1"},
        {"接口设置", {660, 380}, "MSFlexGrid1"},
        {"停车费优惠签报", {920, 576}, "TreeView2"},
        {"停车费优惠签报审批", {920, 576}, "TreeView2"},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.entry);
        ChildForm* screen = open(s.entry);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->size(), s.design);
        auto* grid = screen->findChild<QWidget*>(s.grid);
        ASSERT_TRUE(grid);
        const QSize before = grid->size();
        main->mdiArea()->activeSubWindow()->showMaximized();
        ASSERT_GT(screen->width(), s.design.width());
        if (grid->inherits("FlexGrid")) {
            EXPECT_GT(grid->width(), before.width());
        }
        EXPECT_GT(grid->height(), before.height());
        for (QWidget* w : screen->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isHidden()) {
                EXPECT_TRUE(screen->rect().contains(w->geometry())) << w->objectName().toStdString();
            }
        screen->Unload();
    }
}

} // namespace
