/*
 * Opens each screen of the main window from its menu entry and checks the sub-window that comes to
 * the front: its caption, widget class and object name, whether it is maximised or fixed-size, and
 * that choosing the entry again brings the same window back rather than adding a second. Every
 * test builds a fresh MDIForm1 after the screens are registered and 超级用户 is logged in, and deletes
 * it in TearDown. Entries are found by object name, either under a named top-level menu or
 * anywhere in the menu bar. Most tests also expect no message box to have been shown.
 */
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "app/screens.h"
#include "cashier/Cashier.h"
#include "facilities/Garages.h"
#include "facilities/Spaces.h"
#include "facilities/Tariffs.h"
#include "facilities/VehicleTypes.h"
#include "platform/FlexGrid.h"
#include "registration/ReceivableWindow.h"
#include "reports/DetailReport.h"
#include "reports/StatusReport.h"
#include "shell/ChildForm.h"
#include "shell/MDIForm1.h"
#include "support/DbFixture.h"
#include "whitelist/InterfaceSettings.h"

namespace {

// RegisterScreens runs before MDIForm1 is built. The login has an empty department and post.
class ScreensTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        RegisterScreens();
        loginAs("超级用户", "", "");
        main = new MDIForm1;
        main->show();
    }
    void TearDown() override
    {
        // main is a QPointer, so if the window is already gone this deletes null and does nothing.
        delete main.data();
        DbTest::TearDown();
    }
    // A menu entry's action as the menu bar holds it.
    QAction* menuEntry(const QString& top, const QString& entry) const
    {
        // Looks only one level down: a top-level action whose object name matches and which has a
        // menu, then that menu's direct entries. Null when none matches.
        for (QAction* t : main->menuBar()->actions())
            if (t->objectName() == top && t->menu())
                for (QAction* a : t->menu()->actions())
                    if (a->objectName() == entry)
                        return a;
        return nullptr;
    }
    // The entry of that name in any menu.
    QAction* menuAction(const QString& name) const
    {
        // findChildren searches the menu bar at every depth and returns the first action with that
        // object name.
        for (QAction* a : main->menuBar()->findChildren<QAction*>())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }
    // Chooses entry from its menu (enabled first, as a post with the right has
    // it) the given number of times, and gives the window then in front.
    QMdiSubWindow* choose(QAction* entry, int times) const
    {
        entry->setEnabled(true);
        for (int i = 0; i < times; ++i)
            entry->trigger();
        // Null when choosing opened nothing.
        return main->mdiArea()->activeSubWindow();
    }
    QPointer<MDIForm1> main;
};

TEST_F(ScreensTest, EachBuiltScreenOpensFromItsMenuOnce)
{
    struct Screen {
        QString menu;
        QString caption;
        std::function<bool(QWidget*)> isTheScreen;
        QString objectName;
    };
    const QList<Screen> menus = {
        {"车型设置", "车型设置", [](QWidget* w) { return dynamic_cast<CW车型设置*>(w) != nullptr; }, "CW车型设置"},
        {"车库设置", "车库设置", [](QWidget* w) { return dynamic_cast<CW车库*>(w) != nullptr; }, "CW车库"},
        {"临停计费标准设置", "临停计费标准设置", [](QWidget* w) { return dynamic_cast<Frm临停计费标准设置*>(w) != nullptr; },
         "Frm临停计费标准设置"},
        {"车位设置", "车位设置", [](QWidget* w) { return dynamic_cast<CW车位设置*>(w) != nullptr; }, "CW车位设置"}};
    for (const Screen& s : menus) {
        SCOPED_TRACE(s.menu.toStdString());
        QAction* entry = menuEntry("设置", s.menu);
        ASSERT_TRUE(entry);
        // Chosen twice; the count of sub-windows checked after the loop shows the second choice
        // reused the window.
        QMdiSubWindow* active = choose(entry, 2);
        ASSERT_TRUE(active);
        EXPECT_EQ(active->windowTitle(), s.caption);
        EXPECT_TRUE(s.isTheScreen(active->widget()));
        EXPECT_EQ(active->widget()->objectName(), s.objectName);
        EXPECT_TRUE(active->isVisible());
        // No busy cursor may be left over after the screen loads.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // One window per screen, four in all, although each entry was chosen twice.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), menus.size());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();

    // The tariff screen's window is fixed-size, without minimise and maximise buttons.
    menuEntry("设置", "临停计费标准设置")->trigger();
    QMdiSubWindow* tariff = main->mdiArea()->activeSubWindow();
    EXPECT_FALSE(tariff->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(tariff->minimumSize(), tariff->maximumSize());
}

TEST_F(ScreensTest, SpaceScreenOpensMaximisedFromItsMenu)
{
    QAction* entry = menuEntry("设置", "车位设置");
    ASSERT_TRUE(entry);
    entry->setEnabled(true);
    entry->trigger();
    QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
    ASSERT_TRUE(sub);
    EXPECT_TRUE(dynamic_cast<CW车位设置*>(sub->widget()));
    EXPECT_EQ(sub->windowTitle(), "车位设置");
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Once open, the menu only brings it to the front, still maximised.
    entry->trigger();
    // Still one window after the second trigger.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(main->mdiArea()->activeSubWindow()->isMaximized());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(ScreensTest, RegistrationMenuOpensTheRegistrationWindowMaximised)
{
    // Found anywhere in the menu bar, whichever menu holds it.
    QAction* action = menuAction("定期用户登记");
    ASSERT_TRUE(action);
    QMdiSubWindow* active = choose(action, 1);
    ASSERT_TRUE(active);
    EXPECT_EQ(active->windowTitle(), "定期车位登记");
    EXPECT_EQ(active->widget()->objectName(), "CW定期车位登记");
    EXPECT_TRUE(active->isMaximized());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(ScreensTest, ReceivableMenuOpensTheGenerationWindowOnce)
{
    QAction* action = menuAction("停车费用应收生成");
    ASSERT_TRUE(action);
    QMdiSubWindow* active = choose(action, 2);
    // Asserted before the active window's details, so a second window would stop the test here.
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    ASSERT_TRUE(active);
    EXPECT_EQ(active->windowTitle(), "停车费用应收生成处理");
    EXPECT_TRUE(dynamic_cast<CW表单生成*>(active->widget()));
    EXPECT_TRUE(active->isMaximized());
    // The hourglass of the loading is gone again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(ScreensTest, AboutSoftwareOpensTheAboutBoxOnce)
{
    QAction* menu = main->MenuControl("关于软件");
    // Unlike the others, this entry is not enabled by the test: it must already be enabled for
    // this login.
    ASSERT_TRUE(menu->isEnabled());
    menu->trigger();
    menu->trigger();
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* active = main->mdiArea()->activeSubWindow();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->widget()->objectName(), "frmAbout");
    EXPECT_EQ(active->windowTitle(), "关于DomivarMIS系统2011版");
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(ScreensTest, InterfaceSettingsMenuOpensTheInterfaceScreenOnce)
{
    QAction* entry = menuEntry("设置", "接口设置");
    ASSERT_TRUE(entry);
    QMdiSubWindow* active = choose(entry, 2);
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    ASSERT_TRUE(active);
    auto* screen = dynamic_cast<frm停车场系统接口设置*>(active->widget());
    ASSERT_TRUE(screen);
    EXPECT_EQ(active->windowTitle(), "Quorvel停车场系统接口设置");
    EXPECT_TRUE(active->isVisible());
    // A fresh interface screen hides Picture1, and its grid holds only the header row.
    EXPECT_TRUE(screen->Picture1->isHidden());
    EXPECT_EQ(screen->MSFlexGrid1->Rows(), 1);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(ScreensTest, ReportMenusOpenBothReportsMaximisedOnce)
{
    struct Report {
        QString menu;
        QString caption;
        std::function<bool(QWidget*)> isTheScreen;
    };
    const QList<Report> reports = {
        {"车位应收帐款收款情况", "收款情况", [](QWidget* w) { return dynamic_cast<frm车位应收帐款收款情况*>(w) != nullptr; }},
        {"车位收款明细统计", "车位收款明细统计", [](QWidget* w) { return dynamic_cast<frm车位收款明细统计*>(w) != nullptr; }}};
    for (const Report& r : reports) {
        SCOPED_TRACE(r.menu.toStdString());
        QAction* entry = menuEntry("停车统计报表", r.menu);
        ASSERT_TRUE(entry);
        QMdiSubWindow* active = choose(entry, 2);
        ASSERT_TRUE(active);
        EXPECT_EQ(active->windowTitle(), r.caption);
        EXPECT_TRUE(r.isTheScreen(active->widget()));
        EXPECT_TRUE(active->isMaximized());
        // The criteria panel waits for 统计.
        EXPECT_TRUE(active->widget()->findChild<QWidget*>("Picture2")->isHidden());
    }
    // Each report was chosen twice and still only two windows are open.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

} // namespace

TEST_F(ScreensTest, CashierMenuOpensTheCashierOnce)
{
    QAction* action = menuAction("停车费收费");
    ASSERT_TRUE(action);
    QMdiSubWindow* active = choose(action, 2);
    ASSERT_TRUE(active);
    EXPECT_EQ(active->windowTitle(), "停车费收费");
    EXPECT_TRUE(dynamic_cast<frm停车费收费*>(active->widget()));
    EXPECT_EQ(active->widget()->objectName(), "frm停车费收费");
    // Choosing twice leaves a single cashier window.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}
