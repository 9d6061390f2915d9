#pragma once
// The registration window opened by the operator E01 of department D01 over
// the rows a test has seeded, with what its tests share: choosing the office
// and garage, clicking a cell of the map, a control's visibility and Tag.
#include <QPointer>
#include <QString>

#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "registration/Registration.h"
#include "shell/LoginState.h"
#include "support/DbFixture.h"
#include "support/GridClick.h"

class RegistrationWindowFixture : public DbTest {
protected:
    // Logs E01 in and opens the window; called at the end of SetUp.
    void OpenWindow()
    {
        LoginState.UserCode = "E01";
        LoginState.DeptCode = "D01";
        form = new CW定期车位登记;
        form->Form_Load();
    }
    void TearDown() override
    {
        delete form.data();
        Clock::reset();
        DbTest::TearDown();
    }
    void chooseGarage(const QString& garage = QStringLiteral("[2] 二号库"))
    {
        form->Combo2[0]->setCurrentText("01 东区");
        form->Combo2[1]->setCurrentText(garage);
    }
    void click(int row, int col) { GridClick::select(form->MSFlexGrid2, row, col); }
    bool visible(QWidget* w) const { return w->isVisibleTo(form); }
    QString tagOf(QObject* o) const { return o->property("Tag").toString(); }

    QPointer<CW定期车位登记> form;
};
