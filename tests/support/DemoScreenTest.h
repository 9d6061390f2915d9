#pragma once
// The demo data set, as the program's first start loads it, with the
// supervisor 1002 logged in and the main window shown.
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
    QPointer<MDIForm1> main;
};
