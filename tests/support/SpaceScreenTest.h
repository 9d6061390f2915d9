#pragma once
// The parking-space screen's tests: office 01 (东区管理处) with the parking
// fee item, a clerk of department D01 logged in; the screen opened with a map
// 2000 twips wide, three cells a row. Each test adds its garages and spaces.
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QTest>

#include "facilities/Spaces.h"
#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "shell/LoginState.h"
#include "support/DbFixture.h"
#include "support/GridClick.h"
#include "support/Seed.h"

class SpaceScreenTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Seed::add(db(), Seed::Office{.name = "东区管理处"});
        Seed::add(db(), Seed::FeeItem{});
        LoginState.UserCode = "E01";
        LoginState.DeptCode = "D01";
    }
    void TearDown() override
    {
        delete form.data();
        Clock::reset();
        DbTest::TearDown();
    }

    // A second office (02 西区管理处 of department D02), a second fee item
    // (0502 临时停车费) and two vehicle types.
    void addWestOfficeAndTypes()
    {
        Seed::add(db(), Seed::Office{.code = "02", .name = "西区管理处", .dept = "D02"});
        Seed::add(db(), Seed::FeeItem{.code = "0502", .name = "临时停车费"});
        exec("INSERT INTO 车型 (车型) VALUES ('小型轿车'), ('越野车')");
    }
    // Opens and loads the screen, its map mapHeight twips high.
    void openScreen(double mapHeight)
    {
        form = new CW车位设置;
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        form->Form_Load();
        map = form->MSFlexGrid1;
        Twips::resize(map, 2000, mapHeight);
    }
    // Opens the screen on office 01 and its first garage.
    void openOnFirstGarage()
    {
        openScreen(3000);
        form->Combo1_0->setCurrentIndex(form->Combo1_0->findText("01 ", Qt::MatchStartsWith));
        form->Combo1_1->setCurrentRow(0);
    }
    void clickCell(int row, int col) { GridClick::click(map, row, col); }

    QPointer<CW车位设置> form;
    FlexGrid* map = nullptr;
};
