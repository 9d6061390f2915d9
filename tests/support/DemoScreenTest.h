#pragma once
// The demo data set, as the program's first start loads it, with the
// supervisor 1002 logged in and the main window shown.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QString>

#include "common/Schema.h"
#include "shell/LoginState.h"
#include "shell/MDIForm1.h"
#include "support/DbFixture.h"
#include "support/MainWindow.h"

class DemoScreenTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemoAndLogIn();
        showMain();
    }
    void TearDown() override
    {
        delete main.data();
        DbTest::TearDown();
    }
    void loadDemoAndLogIn()
    {
        exec("DELETE FROM 职能部门类别");
        exec("DELETE FROM 岗位类别");
        Schema::loadDemo(db());
        loginAs("1002", "D01", "P02");
        LoginState.UserName = QStringLiteral("王强");
    }
    void showMain() { main = ShowMainWindow(); }
    // Opens a screen as the operator does, through its menu entry (enabled
    // first, whatever the post's rights); the screen, or nullptr when the
    // entry is missing or opened another kind of window.
    template <class Screen>
    Screen* openByMenu(const QString& entryName) const
    {
        for (QAction* a : main->menuBar()->findChildren<QAction*>())
            if (a->objectName() == entryName) {
                a->setEnabled(true);
                a->trigger();
                QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
                return sub ? dynamic_cast<Screen*>(sub->widget()) : nullptr;
            }
        return nullptr;
    }
    QPointer<MDIForm1> main;
};
