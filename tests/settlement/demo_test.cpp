// The settlement screen on the demo database: the registration to settle
// lists its months in every state, classifies into both kinds of lines, and
// every text stays whole.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>

#include "app/screens.h"
#include "common/Schema.h"
#include "platform/FlexGrid.h"
#include "settlement/Settlement.h"
#include "settlement/SettlementStepsDialog.h"
#include "shell/LoginState.h"
#include "shell/MDIForm1.h"
#include "support/DemoSettlementTest.h"
#include "support/DialogAnswer.h"
#include "support/TextsFit.h"

namespace {

// Opens the settlement screen from the menu and lists registration 60, the one on the demo
// database whose months cover every state; Combo4 must offer at least two entries before anything
// else is checked.
TEST_F(DemoSettlementTest, TheRegistrationToSettleShowsEveryStateWhole)
{
    CW结帐* s = OpenFromMenu();
    ASSERT_TRUE(s);
    EXPECT_GE(s->Combo4->count(), 2) << "the own book and the shared one";
    ListTheSpaceToSettle(s);
    ASSERT_EQ(s->ListedRegistration(), 60);
    ExpectTextsFit(s, "listed");

    // With settlement date 2026-09-10 and adjustment date 2026-11-01, Command1 classifies, and
    // column 5 of MSFlexGrid1 must then hold exactly these six action texts; the loop starts at
    // row 1, so the grid's first row takes no part.
    s->DTPicker1[0]->setDate(QDate(2026, 9, 10));
    s->DTPicker1[1]->setDate(QDate(2026, 11, 1));
    s->Command1->click();
    QSet<QString> actions;
    for (int r = 1; r < s->MSFlexGrid1->Rows(); ++r)
        actions << s->MSFlexGrid1->TextMatrix(r, 5);
    EXPECT_EQ(actions, (QSet<QString>{"Ok", "不变", "补收", "调整", "删除", "退款"}));
    EXPECT_FALSE(s->MSFlexGrid2->TextMatrix(2, 0).isEmpty()) << "two collection lines";
    EXPECT_FALSE(s->Text1[0]->text().isEmpty());
    ExpectTextsFit(s, "classified, tickets");
    s->SSTab1->setCurrentIndex(1);
    ExpectTextsFit(s, "classified, voucher");
    s->Check4->setChecked(true);
    s->Combo4->setCurrentIndex(0);
    EXPECT_GT(s->Combo5->count(), 0);
    ExpectTextsFit(s, "ticket mode");
    // boxes gathers every message box the screen raised; any text here means the screen complained
    // during listing or classifying.
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(DemoSettlementTest, TheRegistrationToSettleIsSettledByAPaperTicket)
{
    CW结帐* s = OpenFromMenu();
    ASSERT_TRUE(s);
    ClassifyTheSpaceToSettle(s);
    s->Check4->setChecked(true);
    s->Combo4->setCurrentIndex(0);
    s->Combo6->setCurrentIndex(0);
    // The ticket number is read from Combo5 before settling, because the checks below find the
    // collected WYZJ rows and the issued ticket rows by it.
    const QString number = s->Combo5->currentText();
    SettleThroughTheSteps(s, [](frm结账步骤* d) { ExpectTextsFit(d, "steps"); });
    EXPECT_EQ(boxes.texts(), QStringList({"结账处理完成"}));
    // After settling, the registration carries its settlement date, five WYZJ rows carry the
    // ticket number, and 票据开票数据 holds two rows for it.
    EXPECT_EQ(scalar("SELECT 结账日期 FROM 车位申请登记表 WHERE 登记ID = 60").toString(), "2026-09-10");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ WHERE DJ_ID = 60 AND 发票号码 = ?", {number}).toInt(), 5)
        << "two unpaid monthly fees and three bicycle fees collected";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据编号 = ?", {number}).toInt(), 2);
}

} // namespace
