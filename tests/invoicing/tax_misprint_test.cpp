// The tax-control print against a program that prints what the dialog did
// not expect: the books it offers, a number printed outside the chosen book,
// and the simulated program's red-letter invoices on their own numbers.
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "invoicing/SimulatedTaxProgram.h"
#include "invoicing/TaxInvoicePrint.h"
#include "invoicing/TaxRefund.h"
#include "platform/Clock.h"
#include "shell/LoginState.h"
#include "support/DbFixture.h"
#include "support/DialogAnswer.h"
#include "support/FakeWindowDriver.h"
#include "support/QtPrint.h"

namespace {

QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// D01 prints on B001 (ordinary) and refunds on N001 (negative invoices).
class TaxMisprintTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::set(QDateTime(QDate(2026, 3, 5), QTime(9, 30)));
        addEmployee("1001", "张丽", "1234");
        addPost("1001", "P01", "东区收费员", "D01", "东区管理处", true);
        loginAs("1001", "D01", "P01");
        LoginState.UserName = "张丽";
        exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额) VALUES ('SK', '税控发票', 0)");
        exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 税控, 负数发票) VALUES ('B001', 'SK', 1, 0), ('N001', 'SK', 1, 1)");
        exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('R1', 'D01')");
        exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('R1', 'B001'), ('R1', 'N001')");
        exec("INSERT INTO 票据 (ID, 入库单编号, 票据编号) VALUES (77, 'B001', '00012345'), (78, 'B001', '00012346'),"
             " (79, 'B001', '00012347'), (92, 'N001', '00050001'), (93, 'N001', '00050002')");
        exec("INSERT INTO 票据税控机 (ID, 使用单位, 软件名称, 启动后名称) VALUES (1, 'D01', '/opt/skp', '开票')");
        exec("INSERT INTO SKOperator (SK_ID, OperatorNum, UserNum, Password) VALUES (1, '1001', 'op1', 'pw')");
        exec("INSERT INTO SKSfxm (税控ID, 项目编号, XM_Num, XM_Name, XM_Xu) VALUES (1, '0501', 'A17', '停车费', 2)");
        int n = 0;
        for (const auto& [type, keys, remark] : QList<std::tuple<QString, QString, QString>>{
                 {"键盘操作", "^n", ""}, {"键盘操作", "", "输入付款人"}, {"键盘操作", "", "按经营项目编号1"},
                 {"键盘操作", "", "输入单价1"}, {"键盘操作", "{F9}", ""}, {"获取发票编号", "", ""}})
            exec("INSERT INTO SKStep (SK_ID, Operate_step, Operate_type, KeyString, Remark) VALUES (1, ?, ?, ?, ?)",
                 {++n, type, keys, remark});
        n = 0;
        for (const auto& [type, keys, remark] : QList<std::tuple<QString, QString, QString>>{
                 {"键盘操作", "^r", ""}, {"键盘操作", "", "输入原发票代码"}, {"键盘操作", "{TAB}", ""},
                 {"键盘操作", "", "输入原发票号码"}, {"键盘操作", "{F9}", ""}, {"获取发票编号", "", ""}})
            exec("INSERT INTO SKTPStep (SK_ID, Operate_step, Operate_type, KeyString, Remark) VALUES (1, ?, ?, ?, ?)",
                 {++n, type, keys, remark});
    }
    void TearDown() override
    {
        Clock::reset();
        DbTest::TearDown();
    }

    void openOn(frm税控发票打印& d)
    {
        d.Form_Load();
        TaxPrintHandOff h;
        h.payer = "张三【粤A12345】";
        h.lines.append({"停车费", "0501", "180", "3", "540.00"});
        h.total = Decimal::parse("540.00").value();
        d.SetHandOff(h);
        d.Combo2->setCurrentIndex(0);
    }
};

} // namespace

TEST_F(TaxMisprintTest, ThePrintOffersOnlyTheBooksOfOrdinaryInvoices)
{
    FakeWindowDriver driver;
    frm税控发票打印 print;
    print.Form_Load();
    EXPECT_EQ(items(print.Combo2), QStringList{"B001 税控发票"});
    frm税控发票退票处理 refund;
    refund.Form_Load();
    EXPECT_EQ(items(refund.Combo1), (QStringList{"B001 税控发票", "N001 税控发票"}));
}

TEST_F(TaxMisprintTest, ANumberPrintedOutsideTheChosenBookIsVoidedAndTheOperatorTold)
{
    const QString mismatch = "税控机上的发票号码与数据库内发票号码不匹配！\r\n可能选择票据簿有无，请重新选择票据簿\r\n\r\n";
    struct Case {
        QString printed;
        QString told;
        QStringList voided;
    };
    const QList<Case> cases{
        {"00050002", mismatch + "税控机已打印出发票00050002，已在票据簿N001中按打印错误作废，请将这张发票收起作废",
         {"N001|00050002|2026-03-05 09:30:00|打印错误|1001"}},
        {"00099999", mismatch + "税控机已打印出发票00099999，数据库内没有这个号码的空白发票，未能登记作废，请将这张发票收起作废并核对票据簿",
         {}},
        {"已打印", mismatch + "税控机已打印出发票已打印，数据库内没有这个号码的空白发票，未能登记作废，请将这张发票收起作废并核对票据簿",
         {}},
    };
    for (const Case& c : cases) {
        exec("UPDATE 票据 SET 作废日期 = NULL, 作废原因 = NULL, 作废人 = NULL");
        FakeWindowDriver driver;
        driver.clipboardAfterCopy = {c.printed};
        boxes.clear();
        frm税控发票打印 d;
        openOn(d);
        d.Command1_Click();
        EXPECT_EQ(boxes.texts(), QStringList{c.told}) << c.printed.toStdString();
        EXPECT_EQ(rows("SELECT 入库单编号, 票据编号, 作废日期, 作废原因, 作废人 FROM 票据 WHERE 作废日期 IS NOT NULL"), c.voided)
            << c.printed.toStdString();
        EXPECT_TRUE(d.HandBack().isEmpty());
        EXPECT_TRUE(d.Command1->isEnabled());
    }
}

// A print answered No, its red-letter refund and a new print: the program
// takes the negative invoice from its own numbers, so the reprint is the
// next ordinary number and nothing is skipped.
TEST_F(TaxMisprintTest, ARefundAndAReprintSkipNoNumber)
{
    SimulatedTaxDriver simulated;
    WindowDriver::install(&simulated);
    {
        frm税控发票打印 d;
        openOn(d);
        boxes.answer(MsgBox::No); // 税控发票是否正确打印了？
        d.Command1_Click();
        d.Option1[0]->setChecked(true);
        d.Option1_Click(0);
        const DialogAnswer<frm税控发票退票处理> refund([](frm税控发票退票处理* r) {
            r->Text2->setText("144031900111");
            r->Combo1->setCurrentIndex(r->Combo1->findText("N001 税控发票"));
            emit r->Combo1->activated(r->Combo1->currentIndex());
            r->Command1_Click();
            r->Command2_Click();
        });
        boxes.answer(MsgBox::Yes); // 退票过程是否正确？
        boxes.answer(MsgBox::Yes); // 请确认打印出的负数发票的号码是否为：00050001?
        boxes.answer(MsgBox::OK);  // 退票操作完成！
        boxes.answer(MsgBox::Yes); // the reprint: 税控发票是否正确打印了？
        d.Command3_Click();
        EXPECT_TRUE(refund.answered());
        EXPECT_EQ(d.HandBack().toText(), "B001,00012346,78");
        EXPECT_EQ(simulated.printed(), (QStringList{"00012345", "红00050001", "00012346"}));
    }
    EXPECT_EQ(rows("SELECT 入库单编号, 票据编号, 作废原因 FROM 票据 WHERE 作废日期 IS NOT NULL ORDER BY ID"),
              (QStringList{"B001|00012345|退票红冲", "N001|00050001|退票红冲"}));
    WindowDriver::install(nullptr);
}
