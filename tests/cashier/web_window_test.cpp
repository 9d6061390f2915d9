// The cashier window with its web services: the QR payment and the
// electronic invoice against a scripted server on 127.0.0.1.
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
#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "platform/Settings.h"
#include "shell/LoginState.h"
#include "support/DbFixture.h"
#include "support/DialogAnswer.h"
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
        QTreeWidgetItem* node = form->nodeOf(1);
        ASSERT_NE(node, nullptr);
        form->TreeView1->itemClicked(node, 0);
        form->Command2->click();
        ASSERT_TRUE(form->Picture4->isVisible());
    }
    static void timeOutAfter(int ms) { Settings::put("Tolvane", "WebServiceTimeoutMs", QString::number(ms)); }
    void method(const QString& m) { form->Combo3->setCurrentIndex(form->Combo3->findText(m)); }
    // A fresh window with the QR panel open for 微信, no box shown yet;
    // what is written before the scan.
    QStringList openScanPanel()
    {
        start();
        const QStringList before = written();
        method("微信");
        form->Command16->click();
        boxes.clear();
        return before;
    }
    void scan(const QString& code)
    {
        form->Text3[0]->setText(code);
        QTest::keyClick(form->Text3[0], Qt::Key_Return);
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

TEST_F(WebWindowTest, TheWalletRuleOnTheButtons)
{
    start();
    EXPECT_TRUE(form->Option2[0]->isEnabled()) << "the e-invoice address is set";
    EXPECT_EQ(form->Combo3->currentText(), "现金");
    EXPECT_FALSE(form->Command16->isEnabled());
    EXPECT_TRUE(form->Command12->isEnabled());
    method("支付宝");
    EXPECT_TRUE(form->Command16->isEnabled());
    EXPECT_FALSE(form->Command12->isEnabled()) << "a wallet payment is recorded only after a scan";
    method("微信");
    EXPECT_TRUE(form->Command16->isEnabled());

    // Without the addresses: the wallets are recorded like cash, paper only.
    delete form;
    form = nullptr;
    exec("UPDATE 系统设置表 SET 值 = NULL");
    start();
    method("微信");
    EXPECT_FALSE(form->Command16->isEnabled());
    EXPECT_TRUE(form->Command12->isEnabled());
    EXPECT_FALSE(form->Option2[0]->isEnabled());
}

TEST_F(WebWindowTest, APaidScanRecordsTheTransactionAndLocksTheMonthsUntilTheCollection)
{
    start();
    method("支付宝");
    form->Command16->click();
    EXPECT_TRUE(form->Picture2->isVisible());
    EXPECT_EQ(form->Text3[1]->text(), "600.00");
    EXPECT_TRUE(form->Text3[0]->hasFocus() || !form->isActiveWindow());
    ExpectTextsFit(form->Picture2, "the QR panel");
    qr.script({Answer::ok(kPaidReply.toUtf8())});
    scan("28123456");
    ASSERT_EQ(qr.received.size(), 1);
    EXPECT_EQ(qr.received[0].body, QStringLiteral("type=2&money=600.00&txm=28123456&glc=01&spxq=停车收费").toUtf8());
    EXPECT_EQ(boxes.texts(), QStringList({"支付成功，请按[收费确认]按钮，完成票据处理"}));
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::NoIcon);
    EXPECT_FALSE(form->Picture2->isVisible());
    EXPECT_TRUE(form->Command12->isEnabled());
    EXPECT_FALSE(form->Command16->isEnabled());
    ExpectTextsFit(form->Picture4, "the collection panel after a scan");
    EXPECT_EQ(form->Text3[2]->text(), "{code:100,msg|支付成功,content:{shddh|S20240615,jysj|2024-06-15 10:01:02,jyddh|J4200001,"
                                      "ssje|600.00,openid|o_abc,ZFRBS|1}}");
    EXPECT_EQ(payments(), QStringList({"J4200001|01|600|600|o_abc|支付宝扫码支付|2024-06-15 10:01:02|" + QString::number(dj) +
                                       "|S20240615|支付宝|扫码"}));
    EXPECT_EQ(stamps(), QStringList({"202404|<null>|<null>|2024-04-03", "202405|J4200001|S20240615|<null>",
                                     "202406|J4200001|S20240615|<null>", "202407|<null>|<null>|<null>"}));

    // The months, the method and the registration stay as paid.
    EXPECT_FALSE(form->Combo3->isEnabled());
    EXPECT_FALSE(form->TreeView1->isEnabled());
    form->MSFlexGrid1->setRow(2);
    form->MSFlexGrid1->Click();
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(2, frm停车费收费::RState), frm停车费收费::TickedMark);
    EXPECT_EQ(form->Text1[1]->text(), "600.00");

    // The collection, here by e-invoice, frees them again.
    boxes.clear();
    invoice.script({Answer::ok(kIssuedReply)});
    form->Option2[0]->setChecked(true);
    form->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(rows("SELECT 收款方式 FROM 票据"), QStringList({"支付宝"}));
    EXPECT_TRUE(form->Combo3->isEnabled());
    EXPECT_TRUE(form->TreeView1->isEnabled());
    EXPECT_FALSE(form->PaidOnline());
}

TEST_F(WebWindowTest, RefusedAndFailedScansWriteNothing)
{
    struct Case {
        const char* name;
        std::function<void(frm停车费收费*)> arrange;
        QStringList texts;
        QString codeLeft; // in the scan box afterwards
        bool replyShown;
    };
    const QString noServer = "支付失败，可能是服务器没有工作，请改用现金支付方式";
    const QList<Case> cases = {
        {"102", [&](auto*) { qr.script({Answer::ok("{\"code\":102,\"msg\":\"余额不足\"}")}); }, {"支付失败，请改用现金支付方式"},
         "123", true},
        {"103", [&](auto*) { qr.script({Answer::ok("{\"code\":103}")}); }, {"支付失败，请正确扫码，或改用现金支付方式"}, "", true},
        {"another code", [&](auto*) { qr.script({Answer::ok("{\"code\":104}")}); }, {}, "123", false},
        {"100 only inside the text",
         [&](auto*) { qr.script({Answer::ok(QStringLiteral("{\"code\":101,\"msg\":\"超过100元\"}").toUtf8())}); }, {}, "123", false},
        {"a wrong ssje", [&](auto*) { qr.script({Answer::ok(QString(kPaidReply).replace("600.00", "0.01").toUtf8())}); },
         {"支付金额与收款金额不符，本次支付未记录，请核对交易记录"}, "123", true},
        {"an empty body", [&](auto*) { qr.script({Answer::ok("")}); }, {noServer}, "123", false},
        {"a 500 page", [&](auto*) { qr.script({Answer::page(500, "<html>error</html>")}); },
         {"服务器返回错误：HTTP 500 Internal Server Error", noServer}, "123", false},
        {"slower than the time-out",
         [&](auto*) {
             timeOutAfter(1500);
             qr.script({Answer::ok(kPaidReply.toUtf8(), 3000)});
         },
         {"服务器在2秒内没有答复", noServer}, "123", false},
        {"a refused connection", [&](auto* f) { f->QrPayEndpoint = ScriptedHttpServer::refusingUrl(); }, {"*", noServer}, "123",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = openScanPanel();
        qr.received.clear();
        c.arrange(form);
        scan("123");
        QStringList texts = boxes.texts();
        if (!c.texts.isEmpty() && c.texts[0] == "*" && !texts.isEmpty())
            texts[0] = "*";
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(written(), before);
        EXPECT_TRUE(form->Picture2->isVisible()) << "the panel stays open";
        EXPECT_EQ(form->Text3[0]->text(), c.codeLeft);
        EXPECT_TRUE(form->Text3[0]->isEnabled());
        EXPECT_EQ(!form->Text3[2]->text().isEmpty(), c.replyShown);
        if (QString(c.name) == "102") {
            EXPECT_EQ(form->Text3[2]->text(), "余额不足") << "the service's own words, not its raw reply";
        }
        EXPECT_FALSE(form->Command12->isEnabled());
        EXPECT_TRUE(form->Combo3->isEnabled());
        EXPECT_LE(qr.received.size(), 1) << "never sent again by itself";
        delete form;
        form = nullptr;
        qr.script({});
        timeOutAfter(60000);
    }
}

TEST_F(WebWindowTest, RepliesThatOnlyLookPaidPayNothing)
{
    // Each reply holds a "code":100 and a content fit to record, yet is no
    // payment: the reply's own first number is another code, or the reply
    // cannot be read for sure.
    const QByteArray content =
        R"("content":{"shddh":"S1","jysj":"2024-06-15 10:01:02","jyddh":"J1","ssje":"600.00","openid":"o"})";
    const QString unreadable = "无法识别支付结果，请核对交易记录后再处理";
    const QString refused = "支付失败，请改用现金支付方式";
    const struct {
        const char* name;
        QByteArray reply;
        QString box;
    } cases[] = {
        {"a repeated key", R"({"code":102,"code":100,)" + content + "}", unreadable},
        {"the name earlier inside a nested object", R"({"x":{"code":100},"r":102,"code":100,)" + content + "}", refused},
        {"a key escaped with backslash-u", R"({"c\u006fde":102,"x":100,)" + content + "}", refused},
        {"a key escaped with backslash-slash", R"({"r\/c":102,"code":100,)" + content + "}", refused},
        {"a code beyond int that wraps to 100", R"({"code":4294967396,)" + content + "}", unreadable},
        {"a code beyond 64 bits", R"({"o":143921917101371803000,"code":100,)" + content + "}", unreadable},
        {"a code beyond int", R"({"o":143921917101371803,"code":100,)" + content + "}", unreadable},
        {"a fraction", R"({"code":100.5,)" + content + "}", unreadable},
        {"an exponent beyond double", R"({"code":1e400,)" + content + "}", unreadable},
        {"text after the object", R"({"code":102,)" + content + R"(}{"code":100})", unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = openScanPanel();
        qr.script({Answer::ok(c.reply)});
        scan("123");
        EXPECT_EQ(boxes.texts(), QStringList({c.box}));
        EXPECT_EQ(written(), before);
        EXPECT_FALSE(form->Command12->isEnabled()) << "the collection waits for a payment";
        EXPECT_TRUE(form->Picture2->isVisible());
        delete form;
        form = nullptr;
    }
}

TEST_F(WebWindowTest, TheScanWaitShowsWhatItWaitsForAndTheSecondsLeft)
{
    start();
    method("微信");
    form->Command16->click();
    timeOutAfter(1500);
    qr.script({Answer::ok(kPaidReply.toUtf8(), 400)});
    QString shown;
    bool hourglass = false;
    const StepInWait look(150, [&] {
        if (auto* text = form->findChild<QLabel*>("ExchangeNoticeText"))
            shown = text->text();
        hourglass = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    scan("123");
    EXPECT_EQ(shown, "正在等待扫码支付服务答复，还剩 2 秒") << "a time-out of 1.5 s";
    EXPECT_TRUE(hourglass);
    EXPECT_EQ(form->findChild<QWidget*>("ExchangeNotice"), nullptr) << "gone with the wait";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WebWindowTest, OnlyDigitsAreSentAsAScannedCode)
{
    start();
    method("微信");
    form->Command16->click();
    scan("12&money=0.01");
    EXPECT_EQ(boxes.texts(), QStringList({"条码无效，请重新扫码"}));
    EXPECT_TRUE(qr.received.isEmpty());
}

TEST_F(WebWindowTest, AFailureWhileRecordingAPaymentLeavesNothingOfIt)
{
    start();
    method("微信");
    form->Command16->click();
    const QStringList before = written();
    const QString fail = "CREATE TRIGGER 断开 BEFORE UPDATE OF 交易订单号 ON WYZJ BEGIN SELECT RAISE(ABORT, '线路故障'); END";

    // At the check before the payment: the payer is not charged.
    exec(fail);
    qr.script({Answer::ok(kPaidReply.toUtf8())});
    scan("123");
    ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join("\n").toStdString();
    EXPECT_TRUE(boxes.texts()[0].contains("线路故障"));
    EXPECT_TRUE(qr.received.isEmpty());
    EXPECT_FALSE(form->PaidOnline());
    EXPECT_EQ(written(), before);

    // While the payer pays: the payment is named.
    exec("DROP TRIGGER 断开");
    boxes.clear();
    qr.script({});
    qr.next = [&](const ScriptedHttpServer::Request&) {
        exec(fail);
        return Answer::ok(kPaidReply.toUtf8());
    };
    scan("123");
    qr.next = nullptr;
    ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join("\n").toStdString();
    EXPECT_TRUE(boxes.texts()[0].contains("线路故障"));
    EXPECT_EQ(boxes.texts()[1], "支付已成功，但交易记录未能保存（交易单号 J4200001，商户订单号 S20240615），请记下单号后继续收款");
    EXPECT_EQ(written(), before);
    // The money is taken: the collection may still be recorded.
    EXPECT_TRUE(form->Command12->isEnabled());
    EXPECT_TRUE(form->PaidOnline());
}

TEST_F(WebWindowTest, AnIssuedEInvoiceIsRecordedWithItsCollection)
{
    start();
    form->Text5[0]->setText("陈明\r\n【粤A1】");
    form->Text6[0]->setText("13800000000");
    form->Option2[0]->setChecked(true);
    invoice.script({Answer::ok(kIssuedReply)});
    form->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList());
    ASSERT_EQ(invoice.received.size(), 1);
    const QByteArray body = invoice.received[0].body;
    EXPECT_TRUE(body.startsWith("nextContent=<KPLX>0</KPLX><GMF_NSRSBH/><GMF_MC>陈明【粤A1】</GMF_MC><GMF_DZDH/><GMF_YHZH/>"
                                "<KPR>张丽</KPR><SKR>张丽</SKR><FHR>张丽</FHR> <YFP_DM></YFP_DM><YFP_HM></YFP_HM>"
                                "<JSHJ>600.00</JSHJ><HJJE>566.04</HJJE><HJSE>33.96</HJSE><KCE></KCE><BZ></BZ>"
                                "<GMF_SJH>13800000000</GMF_SJH>"))
        << body.toStdString();
    EXPECT_TRUE(body.contains("size='1'><COMMON_FPKJ_XMXX><FPHXZ>0</FPHXZ><SPBM>3070401000000000000</SPBM><ZXBM></ZXBM>"
                              "<YHZCBS></YHZCBS><LSLBS></LSLBS><ZZSTSGL></ZZSTSGL><XMMC>月租停车费</XMMC><GGXH>202405,202406</GGXH>"
                              "<DW>月</DW><XMSL>2</XMSL><XMDJ>300.000000</XMDJ><XMJE>600.00</XMJE><SL>0.06</SL><SE>33.96</SE>"))
        << body.toStdString();
    EXPECT_TRUE(body.endsWith("</COMMON_FPKJ_XMXXS></REQUEST_COMMON_FPKJ>"));

    EXPECT_EQ(rows("SELECT 入库单编号, 票据类型编号, 入库时间 FROM 票据入库单"),
              QStringList({"044001900111|09|2024-06-15 10:00:00"}));
    EXPECT_EQ(rows("SELECT 票据编号, 入库单编号, 开票部门编号, 开票日期, 付款人, 金额, 预开, 收款日期, 开票人, 收款人, 收款方式, 管理处,"
                   " 地址, DJ_ID, ZH_ID, 合同编号, 无需打印票据, 税额, 税号, 账号, PDFURL, SPURL FROM 票据"),
              QStringList({"00876543|044001900111|D01|2024-06-15|陈明\r\n【粤A1】|600|0|2024-06-15|张丽|张丽|现金|01|1栋101|" +
                           QString::number(dj) + "|<null>|<null>|0|33.96|<null>|<null>|http://fp.example/pdf?id=7|http://fp.example/q/7"}));
    const QString ticketId = rows("SELECT ID FROM 票据").value(0);
    EXPECT_EQ(rows("SELECT 票据编号, 入库单编号, 票据ID, 项目, 数量, 单价, 金额, 税率, 税额, 非日常 FROM 票据开票数据"),
              QStringList({"00876543|044001900111|" + ticketId + "|月租停车费|2|300|600|0.06|33.96|0"}))
        << "the line's amount counts its tax once";
    EXPECT_EQ(rows("SELECT ZJ_CNY, ZJ_SKRQ, 收款方式, 收款人, 发票号码, 票据入库单编号, 收入 FROM WYZJ ORDER BY ZJ_CNY"),
              QStringList({"202404|2024-04-03|<null>|<null>|<null>|<null>|<null>",
                           "202405|2024-06-15|现金|张丽|00876543|044001900111|300",
                           "202406|2024-06-15|现金|张丽|00876543|044001900111|300",
                           "202407|<null>|<null>|<null>|<null>|<null>|<null>"}));
    // Listed again, the lines emptied.
    EXPECT_EQ(form->MSFlexGrid3->Rows(), 1);
    EXPECT_EQ(form->Text1[1]->text(), "0");
    EXPECT_EQ(form->Text1[0]->text(), "0");
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(1, frm停车费收费::RMonth), "202406");
    EXPECT_FALSE(form->Picture4->isVisible());

    // A second invoice of the same code adds no second book row.
    exec("UPDATE WYZJ SET ZJ_SKRQ = NULL, 发票号码 = NULL WHERE ZJ_CNY IN ('202405', '202406')");
    delete form;
    form = nullptr;
    start();
    form->Option2[0]->setChecked(true);
    QByteArray second = "成功<content>" +
                        base64Gbk(QStringLiteral("<FP_DM>044001900111</FP_DM><FP_HM>00876544</FP_HM>")) + "</content>";
    invoice.script({Answer::ok(second)});
    form->Command12->click();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM 票据入库单"), QStringList({"1"}));
    EXPECT_EQ(rows("SELECT 票据编号 FROM 票据 ORDER BY ID"), QStringList({"00876543", "00876544"}));
}

TEST_F(WebWindowTest, AnEInvoiceNotIssuedWritesNothing)
{
    const QString failed = "电子发票开具失败，可能是服务器没有工作，请改用纸质发票开具";
    struct Case {
        const char* name;
        Answer answer;
        QStringList texts;
    };
    const QList<Case> cases = {
        {"a refusal", Answer::ok(QStringLiteral("<returnMsg>开具失败：购方名称为空</returnMsg>").toUtf8()), {failed}},
        {"成功 without code and number",
         Answer::ok("成功<content>" + base64Gbk(QStringLiteral("<JYM>1</JYM>")) + "</content>"), {failed}},
        {"a 500 page", Answer::page(500, "<html>error</html>"), {"服务器返回错误：HTTP 500 Internal Server Error", failed}},
        {"an empty body", Answer::ok(""), {failed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        const QStringList before = written();
        form->Option2[0]->setChecked(true);
        boxes.clear();
        invoice.script({c.answer});
        form->Command12->click();
        EXPECT_EQ(boxes.texts(), c.texts);
        EXPECT_EQ(written(), before);
        EXPECT_TRUE(form->Picture4->isVisible());
        EXPECT_TRUE(form->Command12->isEnabled());
        EXPECT_EQ(form->MSFlexGrid3->Rows(), 2);
        delete form;
        form = nullptr;
    }
}

TEST_F(WebWindowTest, AFailureWhileRecordingAnEInvoiceLeavesNothingOfIt)
{
    start();
    form->Option2[0]->setChecked(true);
    exec("CREATE TRIGGER 断开 BEFORE UPDATE OF ZJ_SKRQ ON WYZJ BEGIN SELECT RAISE(ABORT, '线路故障'); END");
    const QStringList before = written();
    invoice.script({Answer::ok(kIssuedReply)});
    form->Command12->click();
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts()[0].contains("线路故障"));
    EXPECT_EQ(boxes.texts()[1], "电子发票已开具（发票代码 044001900111，发票号码 00876543），但收款未能记录，请核对后把该发票做红冲处理");
    EXPECT_EQ(written(), before);
    EXPECT_TRUE(form->Picture4->isVisible());
}

TEST_F(WebWindowTest, MonthsCollectedAtAnotherDeskMeanwhileAreRefused)
{
    // A scan of months taken before it: the payer is not charged.
    start();
    method("微信");
    form->Command16->click();
    exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15' WHERE ZJ_CNY = '202406'");
    const QStringList before = written();
    qr.script({Answer::ok(kPaidReply.toUtf8())});
    scan("123");
    EXPECT_EQ(boxes.texts(), QStringList({"所选月份已在其他收费点收款或已变动，未发起扫码支付，请重新选择"}));
    EXPECT_TRUE(qr.received.isEmpty());
    EXPECT_EQ(written(), before);
    EXPECT_FALSE(form->PaidOnline());

    // Taken while the payer pays: the payment is reported with its numbers,
    // nothing written.
    delete form;
    form = nullptr;
    exec("UPDATE WYZJ SET ZJ_SKRQ = NULL WHERE ZJ_CNY = '202406'");
    start();
    method("微信");
    form->Command16->click();
    boxes.clear();
    qr.script({});
    qr.next = [&](const ScriptedHttpServer::Request&) {
        exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15' WHERE ZJ_CNY = '202406'");
        return Answer::ok(kPaidReply.toUtf8());
    };
    scan("123");
    qr.next = nullptr;
    EXPECT_EQ(qr.received.size(), 1);
    EXPECT_EQ(payments(), QStringList());
    EXPECT_EQ(boxes.texts(), QStringList({"支付已成功，但所选月份已在其他收费点收款，交易记录未保存（交易单号 J4200001，商户订单号 "
                                          "S20240615），请核对后处理"}));
    EXPECT_FALSE(form->PaidOnline());

    // An e-invoice: the invoice is named for its red-letter reversal.
    delete form;
    form = nullptr;
    exec("UPDATE WYZJ SET ZJ_SKRQ = NULL WHERE ZJ_CNY = '202406'");
    start();
    form->Option2[0]->setChecked(true);
    exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15' WHERE ZJ_CNY = '202406'");
    const QStringList before2 = written();
    boxes.clear();
    invoice.script({Answer::ok(kIssuedReply)});
    form->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"电子发票已开具（发票代码 044001900111，发票号码 00876543），但所选月份已在其他收费点收款，"
                                          "本次收款未记录，请把该发票做红冲处理"}));
    EXPECT_EQ(written(), before2);
}

TEST_F(WebWindowTest, APaidScanNotYetRecordedIsNeitherPreIssuedNorLeftWithoutAWord)
{
    start();
    EXPECT_TRUE(form->Check2->isEnabled());
    method("微信");
    form->Command16->click();
    qr.script({Answer::ok(kPaidReply.toUtf8())});
    scan("28123456");
    ASSERT_TRUE(form->PaidOnline());
    EXPECT_FALSE(form->Check2->isEnabled()) << "months paid by scan are collected, never pre-issued";
    EXPECT_FALSE(form->Check2->isChecked());

    // 退出 asks first; No keeps the window and the paid months.
    boxes.clear();
    boxes.answer(MsgBox::No);
    QPointer<frm停车费收费> watched(form);
    form->Command3->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.texts(), QStringList({"扫码支付已成功，但本次收款尚未记录，退出后请重新收款并按该笔扫码支付记录。确定要退出吗？"}));
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::YesNo);
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Question);
    ASSERT_FALSE(watched.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->PaidOnline());

    boxes.answer(MsgBox::Yes);
    form->Command3->click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    form = nullptr;
}

TEST_F(WebWindowTest, ReopenedAfterAnUnrecordedScanTheListingRecordsThatScanWithoutASecondCharge)
{
    start();
    method("微信");
    form->Command16->click();
    qr.script({Answer::ok(kPaidReply.toUtf8())});
    scan("28123456");
    ASSERT_TRUE(form->PaidOnline());
    boxes.answer(MsgBox::Yes);
    QPointer<frm停车费收费> closed(form);
    form->Command3->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closed.isNull());
    form = nullptr;

    // Listed again: the paid months alone are ticked, by the scan's wallet.
    boxes.clear();
    form = new frm停车费收费;
    form->show();
    form->Form_Load();
    form->TreeView1->itemClicked(form->nodeOf(1), 0);
    EXPECT_EQ(boxes.texts(), QStringList({"所选月份已扫码支付（交易单号 J4200001），本次收款按该笔扫码支付记录，请按[收费确认]按钮，完成票据处理"}));
    EXPECT_TRUE(form->PaidOnline());
    EXPECT_EQ(form->Combo3->currentText(), "微信");
    EXPECT_FALSE(form->Command16->isEnabled()) << "no second charge";
    EXPECT_EQ(form->Text2->text(), "600.00");
    form->Command2->click();
    ASSERT_TRUE(form->Picture4->isVisible());

    boxes.clear();
    invoice.script({Answer::ok(kIssuedReply)});
    form->Option2[0]->setChecked(true);
    form->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(qr.received.size(), 1);
    EXPECT_EQ(stamps(), QStringList({"202404|<null>|<null>|2024-04-03", "202405|J4200001|S20240615|2024-06-15",
                                     "202406|J4200001|S20240615|2024-06-15", "202407|<null>|<null>|<null>"}));
    EXPECT_EQ(rows("SELECT DISTINCT 收款方式 FROM WYZJ WHERE ZJ_SKRQ = '2024-06-15'"), QStringList({"微信"}));
    EXPECT_FALSE(form->PaidOnline());
}

TEST_F(WebWindowTest, ClosingTheWindowDuringAScanEndsTheWaitQuietly)
{
    start();
    method("微信");
    form->Command16->click();
    const QStringList before = written();
    // The window closes as soon as the service holds the request, while the
    // scan waits for the reply.
    qr.next = [this](const ScriptedHttpServer::Request&) {
        form->deleteLater();
        return Answer::ok(kPaidReply.toUtf8(), 800);
    };
    QPointer<frm停车费收费> watched(form);
    scan("123");
    form = nullptr;
    EXPECT_TRUE(watched.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return qr.replied == 1; }, 10000)) << "the reply's time came";
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(written(), before) << "a reply after the window is gone is dropped";
    EXPECT_EQ(qr.received.size(), 1);
}

namespace {

// May is pre-issued on a ticket of its own: it is collected on that
// ticket, so neither a scan nor an e-invoice takes it, and nothing is sent.
TEST_F(WebWindowTest, APreIssuedMonthIsNeitherScannedNorPutOnAnEInvoice)
{
    Seed::add(db(), Seed::Book{.number = "B01"});
    Seed::add(db(), Seed::Ticket{.book = "B01", .number = "00000101", .issuedOn = "2024-06-01", .preIssued = 1, .amount = 300});
    exec("UPDATE WYZJ SET 发票号码 = '00000101', 票据入库单编号 = 'B01' WHERE ZJ_CNY = '202405'");
    start();
    const QStringList before = written();
    method("微信");
    form->Command16->click();
    EXPECT_EQ(boxes.texts(), QStringList({"所选月份已预开票据，不能扫码支付，请选择其他收款方式"}));
    EXPECT_FALSE(form->Picture2->isVisible());

    boxes.clear();
    method("现金");
    form->Option2[0]->setChecked(true);
    form->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"所选月份已预开票据，不能与电子发票一并收款，请先按该票据单独收款"}));
    EXPECT_TRUE(qr.received.isEmpty());
    EXPECT_TRUE(invoice.received.isEmpty());
    EXPECT_EQ(written(), before);
}

} // namespace
