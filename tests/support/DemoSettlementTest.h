#pragma once
// The settlement screen on the demo database, with the supervisor logged in
// and the main window shown, and the demo registration to settle: office
// 01, garage 1, space 015.
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

#include "settlement/Settlement.h"
#include "settlement/SettlementStepsDialog.h"
#include "support/DemoScreenTest.h"
#include "support/DialogAnswer.h"

class DemoSettlementTest : public DemoScreenTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemoAndLogIn();
        LoginState.DeptCategoryCode = QStringLiteral("01"); // the demo's refund path is the offices'
        showMain();
    }
    // The settlement screen as 停车费结帐处理 opens it; null when it does not.
    CW结帐* OpenFromMenu() const { return openByMenu<CW结帐>(QStringLiteral("停车费结帐处理")); }
    // The demo registration to settle: office 01, garage 1, space 015.
    static void ListTheSpaceToSettle(CW结帐* s)
    {
        s->Combo1->setCurrentIndex(s->Combo1->findText("01", Qt::MatchStartsWith));
        s->Combo2->setCurrentIndex(s->Combo2->findText("[1]", Qt::MatchStartsWith));
        s->Combo3->setCurrentIndex(s->Combo3->findText("015"));
    }
    // Lists it and classifies its months from 2026-09-10 to 2026-11-01.
    static void ClassifyTheSpaceToSettle(CW结帐* s)
    {
        ListTheSpaceToSettle(s);
        s->DTPicker1[0]->setDate(QDate(2026, 9, 10));
        s->DTPicker1[1]->setDate(QDate(2026, 11, 1));
        s->Command1->click();
    }
    // Presses 结账 and works the steps dialog to its end, one 确定 a step;
    // inspect looks at the dialog first.
    static void SettleThroughTheSteps(CW结帐* s, const std::function<void(frm结账步骤*)>& inspect = {})
    {
        DialogAnswer<frm结账步骤> steps([&](frm结账步骤* d) {
            if (inspect)
                inspect(d);
            for (int i = 0; i < 4 && d->isVisible(); ++i)
                d->Command1->click();
            if (d->isVisible()) {
                ADD_FAILURE() << "the steps did not finish";
                d->done(QDialog::Rejected);
            }
        });
        s->Command2->click();
        EXPECT_TRUE(steps.answered());
    }
};
