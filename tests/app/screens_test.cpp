#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "app/screens.h"
#include "shell/ChildForm.h"
#include "shell/MDIForm1.h"
#include "support/DbFixture.h"

namespace {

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
        delete main.data();
        DbTest::TearDown();
    }
    QPointer<MDIForm1> main;
};

TEST_F(ScreensTest, EachBuiltScreenOpensFromItsMenuOnce)
{
    const QList<std::pair<QString, QString>> menus = {
        {"车型设置", "车型设置"}, {"车库设置", "车库设置"}, {"临停计费标准设置", "临停计费标准设置"}};
    for (const auto& [menu, caption] : menus) {
        main->MenuControl(menu)->setEnabled(true);
        main->MenuControl(menu)->trigger();
        main->MenuControl(menu)->trigger();
        QMdiSubWindow* active = main->mdiArea()->activeSubWindow();
        ASSERT_TRUE(active) << menu.toStdString();
        EXPECT_EQ(active->windowTitle(), caption);
    }
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), menus.size());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();

    // The tariff screen's window is fixed-size, without minimise and maximise buttons.
    main->MenuControl("临停计费标准设置")->trigger();
    QMdiSubWindow* tariff = main->mdiArea()->activeSubWindow();
    EXPECT_FALSE(tariff->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(tariff->minimumSize(), tariff->maximumSize());
}

TEST_F(ScreensTest, AboutSoftwareOpensTheAboutBoxOnce)
{
    QAction* menu = main->MenuControl("关于软件");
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

} // namespace
