#pragma once
// The registration window's tests: office 01 (东区, residential) with the
// parking fee item, a clerk of department D01 logged in, today 2024-05-06
// 10:30. A test seeds its garages and registrations, then loads the window.
#include <QComboBox>
#include <QPointer>

#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "registration/Registration.h"
#include "registration/FeeItemFrame.h"
#include "registration/RegistrationEntryPanel.h"
#include "registration/RegistrationInfoPanel.h"
#include "shell/LoginState.h"
#include "support/DbFixture.h"
#include "support/GridClick.h"
#include "support/Seed.h"

class RegistrationWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::set(QDateTime(QDate(2024, 5, 6), QTime(10, 30)));
        Seed::add(db(), Seed::Office{.商用物业 = 0});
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
    // Creates and loads the window over what the test seeded.
    void loadWindow()
    {
        form = new CW定期车位登记;
        form->Form_Load();
    }
    void chooseGarage(const QString& garage = QStringLiteral("[2] 二号库"))
    {
        form->Combo2[0]->setCurrentText("01 东区");
        form->Combo2[1]->setCurrentText(garage);
    }
    // Makes the map cell (row, col) current.
    void click(int row, int col) { GridClick::select(form->MSFlexGrid2, row, col); }
    bool visible(QWidget* w) const { return w->isVisibleTo(form); }
    QString tagOf(QObject* o) const { return o->property("Tag").toString(); }

    QPointer<CW定期车位登记> form;
};
