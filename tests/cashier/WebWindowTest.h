#pragma once
// The cashier window with its web services against scripted servers on
// 127.0.0.1: a registration of 300.00 a month, April paid, May and June due,
// July coming; wallets among the methods, an e-invoice ticket type.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QPointer>
#include <gtest/gtest.h>

#include "cashier/Cashier.h"
#include "cashier/QrPaymentPanel.h"
#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "platform/Http.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "shell/LoginState.h"
#include "support/DbFixture.h"
#include "support/DialogAnswer.h"
#include "support/QtPrint.h"
#include "support/ScriptedHttpServer.h"
#include "support/Seed.h"
#include "support/TextsFit.h"
#include "support/WebReplies.h"

namespace {

using Answer = ScriptedHttpServer::Answer;

const QString kPaidReply = QStringLiteral(
    "{\"code\":100,\"msg\":\"支付成功\",\"content\":{\"shddh\":\"S20240615\",\"jysj\":\"2024-06-15 10:01:02\","
    "\"jyddh\":\"J4200001\",\"ssje\":\"600.00\",\"openid\":\"o_abc\",\"ZFRBS\":\"1\"}}");

using WebReplies::base64Gbk;

const QByteArray kIssuedReply = WebReplies::eInvoiceIssued(
    QStringLiteral("<FPQQLSH>Q1</FPQQLSH><FP_DM>044001900111</FP_DM><FP_HM>00876543</FP_HM><JYM>12</JYM>"
                   "<PDF_URL><![CDATA[http://fp.example/pdf?id=7]]></PDF_URL><SP_URL><![CDATA[http://fp.example/q/7]]>"
                   "</SP_URL><REMARK>电子发票</REMARK>"));

// A registration of 300.00 a month, April paid, May and June due, July
// coming; wallets among the methods, an e-invoice ticket type.
class WebWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        // A reply that comes is never late, however slow the machine; the
        // tests of the time-out shorten it.
        timeOutAfter(60000);
        addEmployee("1001", "张丽", "1234");
        addPost("1001", "P01", "东区收费员", "D01", "东区管理处", true);
        loginAs("1001", "D01", "P01");
        LoginState.UserName = "张丽";
        Seed::add(db(), Seed::Office{.code = "01", .name = "东区管理处", .dept = "D01"});
        Seed::add(db(), Seed::FeeItem{.more = {{"对应科目", "600101"}}});
        exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) VALUES ('01', '0501', '222101', '304', '停车服务费', 6)");
        exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 行数, 定额) VALUES ('01', '增值税普通发票', 8, 0), ('09', '增值税电子发票', 8, 0)");
        exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('微信'), ('支付宝')");
        Seed::add(db(), Seed::Garage{.office = "01", .code = "1", .name = "一号车库", .feeItem = "0501"});
        dj = Seed::add(db(), Seed::Registration{.garage = "1", .plate = "粤A1", .owner = "陈明", .registeredOn = "2024-01-05",
                                                .more = {{"联系电话", "138"}, {"地址", "1栋101"}}});
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额) VALUES (?, '0501', 300)", {dj});
        for (const char* m : {"202404", "202405", "202406", "202407"})
            Seed::add(db(), Seed::Month{.registration = dj, .month = m, .amount = 300,
                                        .received = QString(m) == "202404" ? QVariant("2024-04-03") : QVariant()});
        exec("INSERT INTO 系统设置表 (名称, 值) VALUES ('扫码支付接口URL', ?), ('电子发票接口URL', ?)",
             {qr.url("/pay"), invoice.url("/fpkj")});
    }
    void TearDown() override
    {
        delete form;
        Clock::reset();
        Settings::put("Tolvane", "WebServiceTimeoutMs", "");
        DbTest::TearDown();
    }
    void start()
    {
        form = new frm停车费收费;
        form->show();
        form->Form_Load();
        QTreeWidgetItem* node = form->registrationTree()->nodeOf(1);
        ASSERT_NE(node, nullptr);
        form->registrationTree()->TreeView1->itemClicked(node, 0);
        form->Command2->click();
        ASSERT_TRUE(form->Picture4->isVisible());
    }
    static void timeOutAfter(int ms) { Settings::put("Tolvane", "WebServiceTimeoutMs", QString::number(ms)); }
    void method(const QString& m) { form->Picture4->Combo3->setCurrentIndex(form->Picture4->Combo3->findText(m)); }
    // A fresh window with the QR panel open for 微信, no box shown yet;
    // what is written before the scan.
    QStringList openScanPanel()
    {
        start();
        const QStringList before = written();
        method("微信");
        form->Picture4->Command16->click();
        boxes.clear();
        return before;
    }
    // The ticked months asked for on a road: scanned (code 123, by 微信,
    // its panel opened unless it is open) or e-invoiced.
    void askOn(bool scanRoad, bool panelOpen)
    {
        if (scanRoad) {
            if (!panelOpen) {
                method("微信");
                form->Picture4->Command16->click();
            }
            scan("123");
        } else {
            form->Picture4->Option2[0]->setChecked(true);
            form->Picture4->Command12->click();
        }
    }
    void scan(const QString& code)
    {
        form->Picture2->Text3[0]->setText(code);
        QTest::keyClick(form->Picture2->Text3[0], Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QStringList stamps() { return rows("SELECT ZJ_CNY, 交易订单号, 商户订单号, ZJ_SKRQ FROM WYZJ ORDER BY ZJ_CNY"); }
    QStringList payments()
    {
        return rows("SELECT 交易单号, 管理处代号, 应收金额, 实收金额, 微信号, 类型, 日期, DJ_ID, 商户订单号, 渠道, 收费方式 FROM 微信交易记录");
    }
    QStringList written()
    {
        return stamps() + payments() + rows("SELECT * FROM 票据") + rows("SELECT * FROM 票据开票数据") +
               rows("SELECT * FROM 票据入库单") + rows("SELECT * FROM WYZJ");
    }

    ScriptedHttpServer qr;
    ScriptedHttpServer invoice;
    frm停车费收费* form = nullptr;
    qint64 dj = 0;
};

} // namespace
