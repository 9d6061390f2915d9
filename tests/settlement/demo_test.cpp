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
#include "tools/SimulatedTaxProgram.h"
#include "invoicing/TaxHandOff.h"
#include "invoicing/TaxInvoicePrint.h"
#include "platform/FlexGrid.h"
#include "settlement/Settlement.h"
#include "settlement/SettlementStepsDialog.h"
#include "shell/LoginState.h"
#include "shell/MDIForm1.h"
#include "support/DemoScreenTest.h"
#include "support/DialogAnswer.h"
#include "support/TextsFit.h"

namespace {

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

TEST_F(DemoSettlementTest, TheRegistrationToSettleShowsEveryStateWhole)
{
    CW结帐* s = OpenFromMenu();
    ASSERT_TRUE(s);
    EXPECT_GE(s->Combo4->count(), 2) << "the own book and the shared one";
    ListTheSpaceToSettle(s);
    ASSERT_EQ(s->ListedRegistration(), 60);
    ExpectTextsFit(s, "listed");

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
    const QString number = s->Combo5->currentText();
    SettleThroughTheSteps(s, [](frm结账步骤* d) { ExpectTextsFit(d, "steps"); });
    EXPECT_EQ(boxes.texts(), QStringList({"结账处理完成"}));
    EXPECT_EQ(scalar("SELECT 结账日期 FROM 车位申请登记表 WHERE 登记ID = 60").toString(), "2026-09-10");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ WHERE DJ_ID = 60 AND 发票号码 = ?", {number}).toInt(), 5)
        << "two unpaid monthly fees and three bicycle fees collected";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据编号 = ?", {number}).toInt(), 2);
}

TEST_F(DemoSettlementTest, TheSettlementsTwoLinesAreTypedIntoTheTaxControlProgramWhole)
{
    SimulatedTaxDriver simulated;
    WindowDriver::install(&simulated);
    CW结帐* s = OpenFromMenu();
    ASSERT_TRUE(s);
    ClassifyTheSpaceToSettle(s);
    s->Combo6->setCurrentIndex(0);

    // The print dialog as the step opens it, run on the simulated program.
    TaxPrintHandOff handed;
    QStringList fields;
    TaxPrint::setRunner([&](QWidget* parent, const TaxPrintHandOff& h) {
        handed = h;
        frm税控发票打印 d(parent);
        d.Form_Load();
        d.SetHandOff(h);
        d.Combo2->setCurrentIndex(d.Combo2->findText("SK2024A", Qt::MatchStartsWith));
        boxes.answer(MsgBox::Yes);
        d.Command1_Click();
        if (simulated.window())
            for (QLineEdit* e : simulated.window()->findChildren<QLineEdit*>())
                fields << e->text();
        return d.HandBack();
    });
    SettleThroughTheSteps(s);
    TaxPrint::setRunner({});
    WindowDriver::install(nullptr);

    EXPECT_EQ(boxes.texts(), QStringList({"税控发票是否正确打印了？", "结账处理完成"}));
    ASSERT_EQ(handed.lines.size(), 2);
    // The program's fields: 用户名, 密码, 付款人, then 项目, 单价, 数量, 金额 of each line.
    ASSERT_GE(fields.size(), 15);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n + 1);
        EXPECT_EQ(fields[3 + 4 * n], n == 0 ? "101" : "103") << "the item as the program knows it";
        EXPECT_EQ(fields[6 + 4 * n], handed.lines[n].amount) << "the amount as the settlement shows it";
    }
    EXPECT_EQ(fields[11], "") << "no third line";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据编号 = '00012345'").toInt(), 2);
}

} // namespace
