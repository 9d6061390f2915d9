// The cashier window with its web services: the QR payment and the
// electronic invoice against a scripted server on 127.0.0.1.
#include "cashier/WebWindowTest.h"


// Cash is the default method; with it the scan button (Command16) is off and the collection button
// (Command12) is on, and choosing either wallet swaps the two, so a wallet collection can only
// follow a scan.
TEST_F(WebWindowTest, TheWalletRuleOnTheButtons)
{
    start();
    EXPECT_TRUE(form->Picture4->Option2[0]->isEnabled()) << "the e-invoice address is set";
    EXPECT_EQ(form->Picture4->Combo3->currentText(), "现金");
    EXPECT_FALSE(form->Picture4->Command16->isEnabled());
    EXPECT_TRUE(form->Picture4->Command12->isEnabled());
    method("支付宝");
    EXPECT_TRUE(form->Picture4->Command16->isEnabled());
    EXPECT_FALSE(form->Picture4->Command12->isEnabled()) << "a wallet payment is recorded only after a scan";
    method("微信");
    EXPECT_TRUE(form->Picture4->Command16->isEnabled());

    // Without the addresses: the wallets are recorded like cash, paper only.
    delete form;
    form = nullptr;
    // Clearing every setting value removes both service addresses, so the wallets fall back to the
    // cash rule: Command12 stays on, Command16 stays off, and the e-invoice option is disabled.
    exec("UPDATE 系统设置表 SET 值 = NULL");
    start();
    method("微信");
    EXPECT_FALSE(form->Picture4->Command16->isEnabled());
    EXPECT_TRUE(form->Picture4->Command12->isEnabled());
    EXPECT_FALSE(form->Picture4->Option2[0]->isEnabled());
}

// Pays 600.00 by scan and checks each trace the paid scan leaves: the request body, the
// transaction row, the order stamps on the months and the locked controls. It then checks that the
// e-invoice collection releases them.
TEST_F(WebWindowTest, APaidScanRecordsTheTransactionAndLocksTheMonthsUntilTheCollection)
{
    start();
    method("支付宝");
    form->Picture4->Command16->click();
    EXPECT_TRUE(form->Picture2->isVisible());
    EXPECT_EQ(form->Picture2->Text3[1]->text(), "600.00");
    // The focus check also passes when the window is not active, because keyboard focus cannot be
    // observed in an inactive window.
    EXPECT_TRUE(form->Picture2->Text3[0]->hasFocus() || !form->isActiveWindow());
    ExpectTextsFit(form->Picture2, "the QR panel");
    qr.script({Answer::ok(kPaidReply.toUtf8())});
    scan("28123456");
    ASSERT_EQ(qr.received.size(), 1);
    // The money field carries the panel amount, 600.00, and txm carries the scanned digits exactly
    // as typed.
    EXPECT_EQ(qr.received[0].body, QStringLiteral("type=2&money=600.00&txm=28123456&glc=01&spxq=停车收费").toUtf8());
    EXPECT_EQ(boxes.texts(), QStringList({"支付成功，请按[收款确定及发票处理]按钮，完成票据处理"}));
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::NoIcon);
    EXPECT_FALSE(form->Picture2->isVisible());
    EXPECT_TRUE(form->Picture4->Command12->isEnabled());
    EXPECT_FALSE(form->Picture4->Command16->isEnabled());
    ExpectTextsFit(form->Picture4, "the collection panel after a scan");
    // The reply panel keeps the paid reply in a rewritten form, with its fields separated by "|".
    EXPECT_EQ(form->Picture2->Text3[2]->text(), "{code:100,msg|支付成功,content:{shddh|S20240615,jysj|2024-06-15 10:01:02,jyddh|J4200001,"
                                      "ssje|600.00,openid|o_abc,ZFRBS|1}}");
    EXPECT_EQ(payments(), QStringList({"J4200001|01|600|600|o_abc|支付宝扫码支付|2024-06-15 10:01:02|" + QString::number(dj) +
                                       "|S20240615|支付宝|扫码"}));
    // Only the ticked months 202405 and 202406 get the order and merchant numbers. Their
    // collection date stays null until Command12 records the collection, 202404 keeps its earlier
    // date, and 202407 is untouched.
    EXPECT_EQ(stamps(), QStringList({"202404|<null>|<null>|2024-04-03", "202405|J4200001|S20240615|<null>",
                                     "202406|J4200001|S20240615|<null>", "202407|<null>|<null>|<null>"}));

    // The months, the method and the registration stay as paid.
    EXPECT_FALSE(form->Picture4->Combo3->isEnabled());
    EXPECT_FALSE(form->registrationTree()->TreeView1->isEnabled());
    // Clicking the second month row while a scan holds it must leave it ticked, so the total stays
    // 600.00.
    form->MSFlexGrid1->setRow(2);
    form->MSFlexGrid1->Click();
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(2, frm停车费收费::RState), frm停车费收费::TickedMark);
    EXPECT_EQ(form->Text1[1]->text(), "600.00");

    // The collection, here by e-invoice, frees them again.
    boxes.clear();
    invoice.script({Answer::ok(kIssuedReply)});
    form->Picture4->Option2[0]->setChecked(true);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList());
    // The ticket's method is the scanned wallet, not the cash default shown in Combo3 before the
    // scan.
    EXPECT_EQ(rows("SELECT 收款方式 FROM 票据"), QStringList({"支付宝"}));
    EXPECT_TRUE(form->Picture4->Combo3->isEnabled());
    EXPECT_TRUE(form->registrationTree()->TreeView1->isEnabled());
    EXPECT_FALSE(form->scanRoad().paid());
}

// Each case sends the scan "123" against one scripted outcome. Every case must leave the recorded
// data as it was, keep exactly one journal row with the case's state, and keep the panel open for
// another try.
TEST_F(WebWindowTest, RefusedAndUnansweredScansWriteNothingButTheirRequest)
{
    struct Case {
        const char* name;
        std::function<void(frm停车费收费*)> arrange;
        QStringList texts;
        QString codeLeft; // in the scan box afterwards
        bool replyShown;
        QString request; // the journal row's state
    };
    const QString noServer = "支付失败，可能是服务器没有工作，请改用现金支付方式";
    const QString unknown = "支付结果未知，可能已经扣款：请先核对扫码支付服务的交易记录，确认没有扣款后再改用现金支付方式";
    const QList<Case> cases = {
        {"102", [&](auto*) { qr.script({Answer::ok("{\"code\":102,\"msg\":\"余额不足\"}")}); }, {"支付失败，请改用现金支付方式"},
         "123", true, "被拒绝"},
        {"103", [&](auto*) { qr.script({Answer::ok("{\"code\":103}")}); }, {"支付失败，请正确扫码，或改用现金支付方式"}, "", true,
         "被拒绝"},
        {"another code", [&](auto*) { qr.script({Answer::ok("{\"code\":104}")}); }, {}, "123", false, "未知"},
        {"100 only inside the text",
         [&](auto*) { qr.script({Answer::ok(QStringLiteral("{\"code\":101,\"msg\":\"超过100元\"}").toUtf8())}); }, {}, "123", false,
         "未知"},
        {"a wrong ssje", [&](auto*) { qr.script({Answer::ok(QString(kPaidReply).replace("600.00", "0.01").toUtf8())}); },
         {"支付金额与收款金额不符，本次支付未记录，请核对交易记录"}, "123", true, "未知"},
        {"an empty body", [&](auto*) { qr.script({Answer::ok("")}); }, {unknown}, "123", false, "未知"},
        {"a 500 page", [&](auto*) { qr.script({Answer::page(500, "<html>error</html>")}); },
         {"服务器返回错误：HTTP 500 Internal Server Error", unknown}, "123", false, "未知"},
        {"no answer within the time-out",
         [&](auto*) {
             // A 1500 ms time-out against a silent answer makes the wait end by time-out; the
             // expected box reads this as 2 seconds.
             timeOutAfter(1500);
             qr.script({Answer::silence()});
         },
         {"服务器在2秒内没有答复", unknown}, "123", false, "未知"},
        {"a refused connection", [&](auto* f) {
             // Points the payment URL at an address that refuses connections, then has the open
             // form read the setting again so this scan uses it.
             exec("UPDATE 系统设置表 SET 值 = ? WHERE 名称 = '扫码支付接口URL'", {ScriptedHttpServer::refusingUrl()});
             f->scanRoad().readEndpoint();
         }, {"*", noServer}, "123",
         false, "被拒绝"},
    };
    // The loop deletes the form and resets the journal, the holds, the URL and the time-out after
    // each case, so every case starts from the same state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = openScanPanel();
        qr.received.clear();
        c.arrange(form);
        scan("123");
        QStringList texts = boxes.texts();
        // The first box in the refused-connection case has wording the test does not pin. A
        // leading "*" in the expected list replaces that text, so only its presence is checked.
        if (!c.texts.isEmpty() && c.texts[0] == "*" && !texts.isEmpty())
            texts[0] = "*";
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(written(), before);
        // The journal's code column joins the wallet and the scanned digits, as in "微信 123".
        EXPECT_EQ(rows("SELECT 对方, 状态, 金额, 代码 FROM 外部请求日志"), QStringList({"扫码支付|" + c.request + "|600|微信 123"}));
        EXPECT_TRUE(form->Picture2->isVisible()) << "the panel stays open";
        // Only the 103 reply ("scan again") empties the scan box. Every other outcome leaves "123"
        // in it.
        EXPECT_EQ(form->Picture2->Text3[0]->text(), c.codeLeft);
        EXPECT_TRUE(form->Picture2->Text3[0]->isEnabled());
        EXPECT_EQ(!form->Picture2->Text3[2]->text().isEmpty(), c.replyShown);
        if (QString(c.name) == "102") {
            EXPECT_EQ(form->Picture2->Text3[2]->text(), "余额不足") << "the service's own words, not its raw reply";
        }
        EXPECT_FALSE(form->Picture4->Command12->isEnabled());
        EXPECT_TRUE(form->Picture4->Combo3->isEnabled());
        // At most one request per case: a failed or unknown scan is never resent automatically.
        EXPECT_LE(qr.received.size(), 1) << "never sent again by itself";
        delete form;
        form = nullptr;
        qr.script({});
        exec("DELETE FROM 外部请求日志");
        exec("DELETE FROM 外部请求占用");
        exec("UPDATE 系统设置表 SET 值 = ? WHERE 名称 = '扫码支付接口URL'", {qr.url("/pay")});
        timeOutAfter(60000);
    }
}

// A scan left without its outcome holds its months: Enter pressed again in
// 条码 asks nothing again and says what is so (the payment's outcome is not
// known and is to be settled from its month), the panel left as it was; the
// outcome recorded from the month, the panel is the collection's again.
TEST_F(WebWindowTest, EnterAgainAfterAScanWithoutItsOutcomeSaysItHoldsTheMonths)
{
    // Runs twice, once with an unrecognised code (104) and once with a time-out. Both leave the
    // journal row in the unknown state, with the months held.
    for (const bool timedOut : {false, true}) {
        SCOPED_TRACE(timedOut ? "no answer within the time-out" : "another code");
        const QStringList before = openScanPanel();
        qr.received.clear();
        if (timedOut) {
            timeOutAfter(1500);
            qr.script({Answer::silence()});
        } else {
            qr.script({Answer::ok("{\"code\":104}")});
        }
        scan("123");
        const QStringList first = boxes.texts();
        const QStringList held = rows("SELECT 对方, 状态 FROM 外部请求日志");
        ASSERT_EQ(held, QStringList{"扫码支付|未知"});
        // The send time is read back so the second box can be matched exactly, since that box
        // quotes the time.
        const QString sentAt = rows("SELECT 发送时间 FROM 外部请求日志").value(0);
        boxes.clear();
        // The second Enter must be refused from the hold alone. It sends nothing, leaves the
        // journal and data alone, and does not fall into the "months changed" check.
        scan("123");
        EXPECT_EQ(boxes.texts(),
                  QStringList{"该笔扫码支付结果未知，可能已经扣款（金额 600.00，发送于 " + sentAt +
                              "），所选月份由其占用，不能再次扫码：请先核对扫码支付服务的交易记录，点击该月份登记其结果"})
            << "first: " << first.join("; ").toStdString();
        EXPECT_FALSE(boxes.texts().join("").contains("所选月份已变动"));
        EXPECT_LE(qr.received.size(), 1) << "asked once";
        EXPECT_EQ(rows("SELECT 对方, 状态 FROM 外部请求日志"), held);
        EXPECT_EQ(written(), before);
        EXPECT_TRUE(form->Picture2->isVisible()) << "the panel stays as it was";
        EXPECT_EQ(form->Picture2->Text3[0]->text(), "123");
        EXPECT_NE(scalar("SELECT COUNT(*) FROM 外部请求占用").toInt(), 0) << "its months stay held";
        delete form;
        form = nullptr;
        qr.script({});
        boxes.clear();
        exec("DELETE FROM 外部请求日志");
        exec("DELETE FROM 外部请求占用");
        timeOutAfter(60000);
    }
}

// Each table reply contains "code":100 and a content that could be recorded, yet the expected box
// is either the refusal or the unreadable message, never a payment.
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
        EXPECT_FALSE(form->Picture4->Command12->isEnabled()) << "the collection waits for a payment";
        EXPECT_TRUE(form->Picture2->isVisible());
        // The journal state follows the box: refused replies log as refused, and every unreadable
        // one stays unknown.
        EXPECT_EQ(rows("SELECT 状态 FROM 外部请求日志"), QStringList({c.box == refused ? "被拒绝" : "未知"}));
        delete form;
        form = nullptr;
        exec("DELETE FROM 外部请求日志");
        exec("DELETE FROM 外部请求占用");
    }
}

// Checks the notice and the hourglass while the scan waits, and that both are gone once the wait
// ends.
TEST_F(WebWindowTest, TheScanWaitShowsWhatItWaitsForAndTheSecondsLeft)
{
    start();
    method("微信");
    form->Picture4->Command16->click();
    timeOutAfter(1500);
    qr.script({Answer::ok(kPaidReply.toUtf8(), 400)});
    QString shown;
    bool hourglass = false;
    // The lambda records the notice label's text and whether the wait cursor is set. The
    // assertions after scan compare those samples.
    const StepInWait look(150, [&] {
        if (auto* text = form->findChild<QLabel*>("ExchangeNoticeText"))
            shown = text->text();
        hourglass = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    scan("123");
    // With a 1500 ms time-out the countdown shows 2 seconds, matching the 2 seconds given in the
    // time-out box.
    EXPECT_EQ(shown, "正在等待扫码支付服务答复，还剩 2 秒") << "a time-out of 1.5 s";
    EXPECT_TRUE(hourglass);
    EXPECT_EQ(form->findChild<QWidget*>("ExchangeNotice"), nullptr) << "gone with the wait";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(WebWindowTest, OnlyDigitsAreSentAsAScannedCode)
{
    start();
    method("微信");
    form->Picture4->Command16->click();
    // A code carrying "&money=0.01" would add a second money field to the form body. The scan is
    // refused before any request because only digits are accepted.
    scan("12&money=0.01");
    EXPECT_EQ(boxes.texts(), QStringList({"条码无效，请重新扫码"}));
    EXPECT_TRUE(qr.received.isEmpty());
}

TEST_F(WebWindowTest, APaymentWhoseRecordingFailedIsKeptWithItsNumbersAndRecordedOnReopening)
{
    start();
    method("微信");
    form->Picture4->Command16->click();
    const QStringList before = written();
    // At the check before the payment: the payer is not charged.
    exec("CREATE TRIGGER 断开 BEFORE UPDATE OF 交易订单号 ON WYZJ BEGIN SELECT RAISE(ABORT, '线路故障'); END");
    scan("123");
    ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join("\n").toStdString();
    EXPECT_TRUE(boxes.texts()[0].contains("线路故障"));
    EXPECT_TRUE(qr.received.isEmpty());
    EXPECT_FALSE(form->scanRoad().paid());
    EXPECT_EQ(written(), before);
    exec("DROP TRIGGER 断开");
    boxes.clear();

    // The database fails after the request left.
    qr.next = [this](const ScriptedHttpServer::Request&) {
        exec("CREATE TRIGGER 断开 BEFORE INSERT ON 微信交易记录 BEGIN SELECT RAISE(ABORT, '线路故障'); END");
        return Answer::ok(kPaidReply.toUtf8());
    };
    scan("123");
    ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join("\n").toStdString();
    EXPECT_TRUE(boxes.texts()[0].contains("线路故障"));
    EXPECT_EQ(boxes.texts()[1], "支付已成功，但交易记录未能保存（交易单号 J4200001，商户订单号 S20240615），该笔支付已列为结果待核对：请记下单号，"
                                "在该车位的月份列表中点击其月份，按单号登记");
    EXPECT_EQ(written(), before);
    // The journal keeps the transaction and merchant numbers in its result, so the payment can be
    // recorded later without asking the service again.
    EXPECT_EQ(rows("SELECT 状态, 结果 FROM 外部请求日志"), QStringList({"未知|交易单号 J4200001，商户订单号 S20240615；记录失败"}));
    // Not taken as paid: a collection of a scan needs the order on its months.
    EXPECT_FALSE(form->scanRoad().paid());
    EXPECT_FALSE(form->Picture4->Command12->isEnabled());

    // Opened again with the database whole, the payment is recorded by its
    // numbers, once.
    delete form;
    form = nullptr;
    exec("DROP TRIGGER 断开");
    boxes.clear();
    // The preset Yes answers the unknown-outcome prompt on loading. Yes records the payment from
    // the numbers kept in the journal.
    boxes.answer(MsgBox::Yes);
    form = new frm停车费收费;
    form->show();
    form->Form_Load();
    // On loading, the window asks about the unknown scan (Yes/No/Cancel), confirms its
    // registration, then lists it as paid but not collected.
    ASSERT_EQ(boxes.texts().size(), 3) << boxes.texts().join("\n").toStdString();
    EXPECT_TRUE(boxes.texts()[0].startsWith("扫码支付结果未知：付款人 陈明【粤A1】，金额 600.00，发送于 2024-06-15 10:00:00（交易单号 "
                                            "J4200001，商户订单号 S20240615）"))
        << boxes.texts()[0].toStdString();
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::YesNoCancel);
    EXPECT_EQ(boxes.texts()[1], QString("已登记该笔扫码支付（交易单号 J4200001，商户订单号 S20240615），所选月份按该笔支付收款"));
    EXPECT_EQ(boxes.texts()[2], QString("以下扫码支付已扣款，但收款尚未记录，请选择其车位，按该笔扫码支付完成收款：\n"
                                        "交易单号 J4200001，付款人 陈明，月份 202405、202406，金额 600.00"));
    EXPECT_EQ(stamps(), QStringList({"202404|<null>|<null>|2024-04-03", "202405|J4200001|S20240615|<null>",
                                     "202406|J4200001|S20240615|<null>", "202407|<null>|<null>|<null>"}));
    EXPECT_EQ(payments().size(), 1);
    EXPECT_EQ(rows("SELECT 状态, 未入账 FROM 外部请求日志"), QStringList({"已完成|0"}));
    // Still one request: the reopening recorded the payment without a second charge.
    EXPECT_EQ(qr.received.size(), 1);
}

TEST_F(WebWindowTest, AnIssuedEInvoiceIsRecordedWithItsCollection)
{
    start();
    // The payer name holds a CRLF. The request's GMF_MC drops it, giving "陈明【粤A1】", while the 票据
    // row keeps it as typed.
    form->Picture4->Text5[0]->setText("陈明\r\n【粤A1】");
    form->Picture4->Text6[0]->setText("13800000000");
    form->Picture4->Option2[0]->setChecked(true);
    invoice.script({Answer::ok(kIssuedReply)});
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList());
    ASSERT_EQ(invoice.received.size(), 1);
    const QByteArray body = invoice.received[0].body;
    // HJJE and HJSE split the 600.00 total at the 0.06 rate: 600 / 1.06 = 566.037…, which rounds
    // to 566.04, and 600.00 − 566.04 = 33.96.
    EXPECT_TRUE(body.startsWith("nextContent=<KPLX>0</KPLX><GMF_NSRSBH/><GMF_MC>陈明【粤A1】</GMF_MC><GMF_DZDH/><GMF_YHZH/>"
                                "<KPR>张丽</KPR><SKR>张丽</SKR><FHR>张丽</FHR> <YFP_DM></YFP_DM><YFP_HM></YFP_HM>"
                                "<JSHJ>600.00</JSHJ><HJJE>566.04</HJJE><HJSE>33.96</HJSE><KCE></KCE><BZ></BZ>"
                                "<GMF_SJH>13800000000</GMF_SJH>"))
        << body.toStdString();
    // One line covers both months: quantity 2, unit price 600 / 2 = 300.000000, month list
    // "202405,202406", amount 600.00 including its tax of 33.96.
    EXPECT_TRUE(body.contains("size='1'><COMMON_FPKJ_XMXX><FPHXZ>0</FPHXZ><SPBM>3070401000000000000</SPBM><ZXBM></ZXBM>"
                              "<YHZCBS></YHZCBS><LSLBS></LSLBS><ZZSTSGL></ZZSTSGL><XMMC>月租停车费</XMMC><GGXH>202405,202406</GGXH>"
                              "<DW>月</DW><XMSL>2</XMSL><XMDJ>300.000000</XMDJ><XMJE>600.00</XMJE><SL>0.06</SL><SE>33.96</SE>"))
        << body.toStdString();
    EXPECT_TRUE(body.endsWith("</COMMON_FPKJ_XMXXS></REQUEST_COMMON_FPKJ>"));

    // The invoice code becomes a 票据入库单 row of type 09, dated with the collection time.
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
    // Each collected month gets the invoice number, the book code and its own 300 as income, while
    // 202404 and 202407 keep their values.
    EXPECT_EQ(rows("SELECT ZJ_CNY, ZJ_SKRQ, 收款方式, 收款人, 发票号码, 票据入库单编号, 收入 FROM WYZJ ORDER BY ZJ_CNY"),
              QStringList({"202404|2024-04-03|<null>|<null>|<null>|<null>|<null>",
                           "202405|2024-06-15|现金|张丽|00876543|044001900111|300",
                           "202406|2024-06-15|现金|张丽|00876543|044001900111|300",
                           "202407|<null>|<null>|<null>|<null>|<null>|<null>"}));
    // Listed again, the lines emptied.
    EXPECT_EQ(form->Picture4->MSFlexGrid3->Rows(), 1);
    EXPECT_EQ(form->Text1[1]->text(), "0");
    EXPECT_EQ(form->Text1[0]->text(), "0");
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(1, frm停车费收费::RMonth), "202406");
    EXPECT_FALSE(form->Picture4->isVisible());

    // A second invoice of the same code adds no second book row.
    exec("UPDATE WYZJ SET ZJ_SKRQ = NULL, 发票号码 = NULL WHERE ZJ_CNY IN ('202405', '202406')");
    delete form;
    form = nullptr;
    start();
    form->Picture4->Option2[0]->setChecked(true);
    QByteArray second = "成功<content>" +
                        base64Gbk(QStringLiteral("<FP_DM>044001900111</FP_DM><FP_HM>00876544</FP_HM>")) + "</content>";
    invoice.script({Answer::ok(second)});
    form->Picture4->Command12->click();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM 票据入库单"), QStringList({"1"}));
    EXPECT_EQ(rows("SELECT 票据编号 FROM 票据 ORDER BY ID"), QStringList({"00876543", "00876544"}));
}

// Each case leaves the recorded data unchanged and Command12 enabled. Only a plain refusal is
// logged as refused; an unreadable or empty answer is logged as unknown.
TEST_F(WebWindowTest, AnEInvoiceNotIssuedWritesNothing)
{
    const QString failed = "电子发票开具失败，可能是服务器没有工作，请改用纸质发票开具";
    const QString unknown = "电子发票开具结果未知，可能已经开具，所选月份由其占用：请先核对电子发票服务的开票记录，再点击该月份登记其结果"
                            "（没有开具的，登记后可重新开票或改用纸质发票开具）";
    struct Case {
        const char* name;
        Answer answer;
        QStringList texts;
    };
    const QList<Case> cases = {
        {"a refusal", Answer::ok(QStringLiteral("<returnMsg>开具失败：购方名称为空</returnMsg>").toUtf8()), {failed}},
        {"成功 without code and number",
         Answer::ok("成功<content>" + base64Gbk(QStringLiteral("<JYM>1</JYM>")) + "</content>"), {unknown}},
        {"a 500 page", Answer::page(500, "<html>error</html>"), {"服务器返回错误：HTTP 500 Internal Server Error", unknown}},
        {"an empty body", Answer::ok(""), {unknown}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        const QStringList before = written();
        form->Picture4->Option2[0]->setChecked(true);
        boxes.clear();
        invoice.script({c.answer});
        form->Picture4->Command12->click();
        EXPECT_EQ(boxes.texts(), c.texts);
        EXPECT_EQ(written(), before);
        EXPECT_TRUE(form->Picture4->isVisible());
        EXPECT_TRUE(form->Picture4->Command12->isEnabled());
        // Refused, the lines stay for another try; left unknown, its months
        // are the request's, listed held, and the lines go.
        EXPECT_EQ(form->Picture4->MSFlexGrid3->Rows(), c.texts.last() == failed ? 2 : 1);
        EXPECT_EQ(rows("SELECT 对方, 状态 FROM 外部请求日志"),
                  QStringList({c.texts.last() == failed ? "电子发票|被拒绝" : "电子发票|未知"}));
        delete form;
        form = nullptr;
        exec("DELETE FROM 外部请求日志");
        exec("DELETE FROM 外部请求占用");
    }
}

TEST_F(WebWindowTest, AnInvoiceIsKeptWhenTheDatabaseFailsOnItsMonthsOrAsItsNumbersWhenItFailsOnIt)
{
    // On the months: the invoice is recorded, unapplied.
    start();
    form->Picture4->Option2[0]->setChecked(true);
    const QStringList months = rows("SELECT * FROM WYZJ");
    // The trigger, created while the request is in flight, blocks the month update after the
    // invoice was issued. The invoice must still be stored and marked unapplied (未入账 = 1).
    invoice.next = [this](const ScriptedHttpServer::Request&) {
        exec("CREATE TRIGGER 断开 BEFORE UPDATE OF ZJ_SKRQ ON WYZJ BEGIN SELECT RAISE(ABORT, '线路故障'); END");
        return Answer::ok(kIssuedReply);
    };
    form->Picture4->Command12->click();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith("电子发票已开具（发票代码 044001900111，发票号码 00876543），但所选月份未能入账（"));
    EXPECT_TRUE(boxes.texts()[0].contains("线路故障"));
    EXPECT_TRUE(boxes.texts()[0].endsWith("，本次收款未记录：该发票已记为未入账，请把该发票做红冲处理"));
    // Comparing every WYZJ column shows no month was touched by the failed collection.
    EXPECT_EQ(rows("SELECT * FROM WYZJ"), months);
    EXPECT_EQ(rows("SELECT 入库单编号, 票据编号 FROM 票据"), QStringList({"044001900111|00876543"}));
    EXPECT_EQ(rows("SELECT 状态, 未入账 FROM 外部请求日志"), QStringList({"已完成|1"}));
    EXPECT_TRUE(form->Picture4->isVisible());

    // On the invoice itself: nothing of it, but its numbers on the request.
    delete form;
    form = nullptr;
    exec("DROP TRIGGER 断开");
    exec("DELETE FROM 外部请求日志");
        exec("DELETE FROM 外部请求占用");
    exec("DELETE FROM 票据开票数据");
    exec("DELETE FROM 票据");
    exec("DELETE FROM 票据入库单");
    start();
    form->Picture4->Option2[0]->setChecked(true);
    boxes.clear();
    const QStringList before = written();
    // This time the insert into 票据 fails. Nothing of the invoice is written, but the journal keeps
    // its code and number so it can be registered later.
    invoice.next = [this](const ScriptedHttpServer::Request&) {
        exec("CREATE TRIGGER 断开 BEFORE INSERT ON 票据 BEGIN SELECT RAISE(ABORT, '线路故障'); END");
        return Answer::ok(kIssuedReply);
    };
    form->Picture4->Command12->click();
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts()[0].contains("线路故障"));
    EXPECT_EQ(boxes.texts()[1], "电子发票已开具（发票代码 044001900111，发票号码 00876543），但收款未能记录，请核对后把该发票做红冲处理");
    EXPECT_EQ(written(), before);
    EXPECT_EQ(rows("SELECT 状态, 结果 FROM 外部请求日志"), QStringList({"未知|发票代码 044001900111，发票号码 00876543；记录失败"}));
    invoice.next = nullptr;

    // Opened again with the database whole, the invoice is recorded by the
    // numbers kept, none asked afresh.
    delete form;
    form = nullptr;
    exec("DROP TRIGGER 断开");
    boxes.clear();
    // Yes registers the invoice from the numbers kept in the journal, without a new request. The
    // invoice stays unapplied and both months stay held until its red letter is recorded.
    boxes.answer(MsgBox::Yes);
    form = new frm停车费收费;
    form->show();
    form->Form_Load();
    ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join("\n").toStdString();
    EXPECT_TRUE(boxes.texts()[0].startsWith("电子发票开具结果未知：")) << boxes.texts()[0].toStdString();
    EXPECT_EQ(boxes.texts()[1], "已登记该张电子发票（发票代码 044001900111，发票号码 00876543），其收款未记录："
                                "请把该发票做红冲处理，红冲后点击该月份登记已红冲；登记之前所选月份仍由该发票占用，不能另行收款开票");
    EXPECT_EQ(rows("SELECT 状态, 未入账, 发票代码, 发票号码 FROM 外部请求日志"),
              QStringList({"已完成|1|044001900111|00876543"}));
    // As said: its months stay held by it until its red letter is recorded.
    EXPECT_EQ(rows("SELECT 类别 FROM 外部请求占用 WHERE 请求ID = (SELECT ID FROM 外部请求日志)"), QStringList({"月份", "月份"}));
}

TEST_F(WebWindowTest, MonthsTakenBeforeTheRequestAreRefusedBeforeAnythingIsAsked)
{
    const QString taken = "202406月份已在此期间收款或结账，本次处理未记录，请重新选择";
    // A scan: the payer is not charged.
    openScanPanel();
    // Collecting 202406 after the panel opened but before the scan makes the pre-send check refuse
    // it. No request is made and no journal row is written.
    exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15' WHERE ZJ_CNY = '202406'");
    const QStringList before = written();
    scan("123");
    EXPECT_EQ(boxes.texts(), QStringList({taken}));
    EXPECT_EQ(written(), before);
    EXPECT_TRUE(qr.received.isEmpty());
    EXPECT_FALSE(form->scanRoad().paid());

    // An e-invoice.
    delete form;
    form = nullptr;
    exec("UPDATE WYZJ SET ZJ_SKRQ = NULL WHERE ZJ_CNY = '202406'");
    start();
    form->Picture4->Option2[0]->setChecked(true);
    // The change comes after start() and before Command12, so only the check at collection time
    // can catch it.
    exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15' WHERE ZJ_CNY = '202406'");
    const QStringList before2 = written();
    boxes.clear();
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({taken}));
    EXPECT_EQ(written(), before2);
    EXPECT_TRUE(invoice.received.isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(), 0);
}

// The change runs at "another desk" while the request is in flight. The payment or invoice is
// still recorded, but as unapplied, with the real reason quoted in the box.
TEST_F(WebWindowTest, WhatThePartyDidIsRecordedUnappliedWithTheTrueReasonWhenTheLedgerRefusesTheMonths)
{
    const struct {
        const char* name;
        const char* meanwhile; // at another desk, while the party holds the request
        QString why;
    } changes[] = {
        {"collected", "UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15' WHERE ZJ_CNY = '202406'", "202406月份已在此期间收款或结账"},
        {"re-priced", "UPDATE WYZJ SET ZJ_JE = 320 WHERE ZJ_CNY = '202406'", "202406月份的应收金额已变动"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        // A scan: the payment is recorded, the months are left as they were.
        openScanPanel();
        const QStringList months = rows("SELECT * FROM WYZJ");
        // The lambda executes the case's change inside the request handler, so the months change
        // after the request was sent and before its answer.
        qr.next = [&](const ScriptedHttpServer::Request&) {
            exec(c.meanwhile);
            return Answer::ok(kPaidReply.toUtf8());
        };
        scan("123");
        const QStringList changed = rows("SELECT * FROM WYZJ");
        EXPECT_EQ(boxes.texts(), QStringList({"支付已成功（交易单号 J4200001，商户订单号 S20240615），但" + c.why +
                                              "，该笔款项已记为未入账：请核对后在该车位的月份列表中点击其月份，按原月份入账或登记已退款"}));
        EXPECT_EQ(payments().size(), 1);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ WHERE 交易订单号 IS NOT NULL").toInt(), 0);
        EXPECT_EQ(rows("SELECT 对方, 状态, 未入账 FROM 外部请求日志"), QStringList({"扫码支付|已完成|1"}));
        EXPECT_FALSE(form->scanRoad().paid());

        // Opened again: the payment is listed as unapplied; refunded, it
        // is listed no more.
        delete form;
        form = nullptr;
        boxes.clear();
        // No answers the loading prompt for the unapplied payment. The second box and the 已完成|0
        // state show it then counts as refunded and is no longer listed.
        boxes.answer(MsgBox::No);
        form = new frm停车费收费;
        form->show();
        form->Form_Load();
        ASSERT_EQ(boxes.texts().size(), 2);
        EXPECT_TRUE(boxes.texts()[0].startsWith("扫码支付已扣款但未入账：付款人 陈明【粤A1】，金额 600.00")) << boxes.texts()[0].toStdString();
        EXPECT_EQ(boxes.texts()[1], "已登记：交易单号 J4200001，商户订单号 S20240615；已退款");
        EXPECT_EQ(rows("SELECT 状态, 未入账 FROM 外部请求日志"), QStringList({"已完成|0"}));
        delete form;
        form = nullptr;

        // An e-invoice: the invoice is recorded for no month.
        exec("DELETE FROM 外部请求日志");
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 微信交易记录");
        // Restores 202406 to uncollected at 300 before the e-invoice round; the round's own change
        // then reapplies the same edit.
        exec("UPDATE WYZJ SET ZJ_SKRQ = NULL, ZJ_JE = 300 WHERE ZJ_CNY = '202406'");
        qr.next = nullptr;
        start();
        form->Picture4->Option2[0]->setChecked(true);
        boxes.clear();
        invoice.next = [&](const ScriptedHttpServer::Request&) {
            exec(c.meanwhile);
            return Answer::ok(kIssuedReply);
        };
        form->Picture4->Command12->click();
        EXPECT_EQ(boxes.texts(), QStringList({"电子发票已开具（发票代码 044001900111，发票号码 00876543），但" + c.why +
                                              "，本次收款未记录：该发票已记为未入账，请把该发票做红冲处理"}));
        EXPECT_EQ(rows("SELECT 入库单编号, 票据编号, 金额 FROM 票据"), QStringList({"044001900111|00876543|600"}));
        // The handler reapplies the same change, so WYZJ ends up exactly as after the scan round,
        // which shows the invoice collected no month.
        EXPECT_EQ(rows("SELECT * FROM WYZJ"), changed) << "no month collected on it";
        EXPECT_EQ(rows("SELECT 对方, 状态, 结果, 未入账 FROM 外部请求日志"),
                  QStringList({"电子发票|已完成|发票代码 044001900111，发票号码 00876543；未入账：" + c.why + "|1"}));
        delete form;
        form = nullptr;
        invoice.next = nullptr;
        exec("DELETE FROM 外部请求日志");
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 票据开票数据");
        exec("DELETE FROM 票据");
        exec("DELETE FROM 票据入库单");
        exec("UPDATE WYZJ SET ZJ_SKRQ = NULL, ZJ_JE = 300 WHERE ZJ_CNY = '202406'");
        boxes.clear();
        Q_UNUSED(months);
    }
}

// A paid scan disables the pre-issue check box. Leaving the window before the collection is
// recorded asks Yes/No first.
TEST_F(WebWindowTest, APaidScanNotYetRecordedIsNeitherPreIssuedNorLeftWithoutAWord)
{
    start();
    EXPECT_TRUE(form->Picture4->Check2->isEnabled());
    method("微信");
    form->Picture4->Command16->click();
    qr.script({Answer::ok(kPaidReply.toUtf8())});
    scan("28123456");
    ASSERT_TRUE(form->scanRoad().paid());
    EXPECT_FALSE(form->Picture4->Check2->isEnabled()) << "months paid by scan are collected, never pre-issued";
    EXPECT_FALSE(form->Picture4->Check2->isChecked());

    // 退出 asks first; No keeps the window and the paid months.
    boxes.clear();
    boxes.answer(MsgBox::No);
    // The QPointer becomes null when the window is deleted, which is how the test sees whether
    // leaving actually closed it.
    QPointer<frm停车费收费> watched(form);
    form->Command3->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.texts(), QStringList({"扫码支付已成功，但本次收款尚未记录，退出后请重新收款并按该笔扫码支付记录。确定要退出吗？"}));
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::YesNo);
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Question);
    ASSERT_FALSE(watched.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->scanRoad().paid());

    boxes.answer(MsgBox::Yes);
    form->Command3->click();
    QCoreApplication::processEvents();
    // Flushing posted deferred deletions lets a window closed through deleteLater actually be
    // destroyed before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    form = nullptr;
}

namespace {

// A scan paid at this desk whose collection another desk then records with
// that scan (listed there as paid and not collected).
class CollectedElsewhereTest : public WebWindowTest {
protected:
    // Pays by scan at this desk, then marks the stamped months collected by 微信 directly in WYZJ,
    // matched on the order number, as another desk would.
    void paidHereCollectedThere()
    {
        start();
        method("微信");
        form->Picture4->Command16->click();
        qr.script({Answer::ok(kPaidReply.toUtf8())});
        scan("28123456");
        ASSERT_TRUE(form->scanRoad().paid());
        exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15', 收款方式 = '微信' WHERE 交易订单号 = 'J4200001'");
        boxes.clear();
    }
};

} // namespace

// This desk's 收款确定及发票处理 says where the collection was recorded and
// frees the window; nothing is recorded twice.
TEST_F(CollectedElsewhereTest, TheCollectionButtonSaysSoAndFreesTheWindow)
{
    paidHereCollectedThere();
    const QStringList before = written();
    // Command12 must see that the order's months are already collected. It writes nothing and
    // releases every lock the scan had set.
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"该笔扫码支付（交易单号 J4200001）的收款已在其他收费点记录，本收费点无需再记录"}));
    EXPECT_EQ(written(), before);
    EXPECT_FALSE(form->scanRoad().paid());
    EXPECT_FALSE(form->Picture4->isVisible());
    EXPECT_TRUE(form->registrationTree()->TreeView1->isEnabled());
    EXPECT_TRUE(form->registrationTree()->Combo9->isEnabled());
    EXPECT_TRUE(form->Picture4->Combo3->isEnabled());
    // Month texts are fixed-width YYYYMM strings, so comparing them as strings orders them by
    // date: "202405" <= "202406" holds.
    for (int r = 1; r < form->MSFlexGrid1->Rows(); ++r)
        if (form->MSFlexGrid1->TextMatrix(r, frm停车费收费::RMonth) <= "202406") {
            EXPECT_EQ(form->MSFlexGrid1->TextMatrix(r, frm停车费收费::RState), frm停车费收费::PaidMark) << r;
        }
    EXPECT_EQ(form->Text2->text(), "0.00");
}

// 退出 warns only of a payment whose collection is truly not recorded.
TEST_F(CollectedElsewhereTest, LeavingWarnsOfNothingRecordedElsewhere)
{
    paidHereCollectedThere();
    QPointer<frm停车费收费> watched(form);
    form->Command3->click();
    // No box is expected: the warning on leaving applies only to a payment whose collection is
    // still unrecorded anywhere.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_TRUE(watched.isNull());
    form = nullptr;
}

TEST_F(WebWindowTest, ReopenedAfterAnUnrecordedScanTheListingRecordsThatScanWithoutASecondCharge)
{
    start();
    method("微信");
    form->Picture4->Command16->click();
    qr.script({Answer::ok(kPaidReply.toUtf8())});
    scan("28123456");
    ASSERT_TRUE(form->scanRoad().paid());
    // Yes on leaving closes the window with the paid scan unrecorded, which the reopening below
    // must then list.
    boxes.answer(MsgBox::Yes);
    QPointer<frm停车费收费> closed(form);
    form->Command3->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closed.isNull());
    form = nullptr;

    // Opened again, the scan is listed until its collection is recorded.
    boxes.clear();
    form = new frm停车费收费;
    form->show();
    form->Form_Load();
    EXPECT_EQ(boxes.texts(), QStringList({"以下扫码支付已扣款，但收款尚未记录，请选择其车位，按该笔扫码支付完成收款：\n"
                                          "交易单号 J4200001，付款人 陈明，月份 202405、202406，金额 600.00"}));
    boxes.clear();
    // Listed again: the paid months alone are ticked, by the scan's wallet.
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0);
    EXPECT_EQ(boxes.texts(), QStringList({"所选月份已扫码支付（交易单号 J4200001），本次收款按该笔扫码支付记录，请按[收款确定及发票处理]按钮，完成票据处理"}));
    EXPECT_TRUE(form->scanRoad().paid());
    EXPECT_EQ(form->Picture4->Combo3->currentText(), "微信");
    EXPECT_FALSE(form->Picture4->Command16->isEnabled()) << "no second charge";
    EXPECT_EQ(form->Text2->text(), "600.00");
    form->Command2->click();
    ASSERT_TRUE(form->Picture4->isVisible());

    boxes.clear();
    invoice.script({Answer::ok(kIssuedReply)});
    form->Picture4->Option2[0]->setChecked(true);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(qr.received.size(), 1);
    // The collection adds its date to the stamped months, and 收款方式 becomes the scan's wallet, not
    // the cash default.
    EXPECT_EQ(stamps(), QStringList({"202404|<null>|<null>|2024-04-03", "202405|J4200001|S20240615|2024-06-15",
                                     "202406|J4200001|S20240615|2024-06-15", "202407|<null>|<null>|<null>"}));
    EXPECT_EQ(rows("SELECT DISTINCT 收款方式 FROM WYZJ WHERE ZJ_SKRQ = '2024-06-15'"), QStringList({"微信"}));
    EXPECT_FALSE(form->scanRoad().paid());
    // Recorded: no longer listed.
    delete form;
    boxes.clear();
    form = new frm停车费收费;
    form->show();
    form->Form_Load();
    EXPECT_EQ(boxes.texts(), QStringList());
}

namespace {

// May is pre-issued on a ticket of its own: it is collected on that
// ticket, so neither a scan nor an e-invoice takes it, and nothing is sent.
TEST_F(WebWindowTest, APreIssuedMonthIsNeitherScannedNorPutOnAnEInvoice)
{
    // Seeds book B01 with a pre-issued ticket of 300 and links May to it, so May counts as
    // pre-issued.
    Seed::add(db(), Seed::Book{.number = "B01"});
    Seed::add(db(), Seed::Ticket{.book = "B01", .number = "00000101", .issuedOn = "2024-06-01", .preIssued = 1, .amount = 300});
    exec("UPDATE WYZJ SET 发票号码 = '00000101', 票据入库单编号 = 'B01' WHERE ZJ_CNY = '202405'");
    start();
    const QStringList before = written();
    method("微信");
    form->Picture4->Command16->click();
    // The scan is refused as soon as Command16 is pressed, before the panel opens.
    EXPECT_EQ(boxes.texts(), QStringList({"所选月份已预开票据，不能扫码支付，请选择其他收款方式"}));
    EXPECT_FALSE(form->Picture2->isVisible());

    boxes.clear();
    method("现金");
    form->Picture4->Option2[0]->setChecked(true);
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"所选月份已预开票据，不能与电子发票一并收款，请先按该票据单独收款"}));
    EXPECT_TRUE(qr.received.isEmpty());
    EXPECT_TRUE(invoice.received.isEmpty());
    EXPECT_EQ(written(), before);
}

} // namespace

// The amount asked is what the ticked months bill: a scan panel showing
// another amount (left from another collection) sends nothing, and a new
// collection starts.
TEST_F(WebWindowTest, AScanIsSentOnlyForTheAmountItsMonthsBill)
{
    openScanPanel();
    EXPECT_TRUE(form->Picture2->Text3[1]->isReadOnly());
    EXPECT_EQ(form->Picture2->Text3[1]->text(), "600.00");
    // Text3[1] is read-only to the user but can still be set from code. A shown amount of 30.00
    // against the 600.00 the months bill must stop the scan before any request or journal row.
    form->Picture2->Text3[1]->setText("30.00");
    scan("28123456");
    EXPECT_EQ(boxes.texts(), QStringList({"所选月份已变动，请重新开始收款"}));
    EXPECT_TRUE(qr.received.isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(), 0);
    EXPECT_FALSE(form->Picture2->isVisible());

    // Opened again for the months as they stand, the scan asks their amount.
    boxes.clear();
    form->Picture4->Command16->click();
    qr.script({Answer::ok(kPaidReply.toUtf8())});
    scan("28123456");
    ASSERT_EQ(qr.received.size(), 1);
    EXPECT_EQ(qr.received[0].field("money"), "600.00");
    // The journal keeps the amount (600) and a non-null month list for the request.
    EXPECT_EQ(rows("SELECT 金额, 月份 IS NOT NULL FROM 外部请求日志"), QStringList({"600|1"}));
}

// A new collection starts from nothing: the remark and the e-invoice choice
// of the one recorded are gone from the next panel, for the same parker or
// another.
TEST_F(WebWindowTest, TheNextCollectionStartsWithoutTheRemarkOrTheEInvoiceChoice)
{
    // Adds a second registration with an uncollected 202406 of 300, as the target for the "another
    // parker" case.
    const qint64 other = Seed::add(db(), Seed::Registration{.garage = "1", .space = "002", .plate = "粤A2", .owner = "林芳",
                                                            .registeredOn = "2024-01-05"});
    Seed::add(db(), Seed::Month{.registration = other, .month = "202406", .amount = 300});
    const struct {
        const char* name;
        std::function<void()> next; // the next collection's months chosen
    } cases[] = {
        {"the same parker", [&] {
             form->MSFlexGrid1->setRow(2);
             form->MSFlexGrid1->Click();
         }},
        {"another parker", [&] {
             form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(2), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case undoes the previous collection's month stamps, tickets and journal, so both
        // cases start from the same open months.
        exec("UPDATE WYZJ SET ZJ_SKRQ = NULL, 发票号码 = NULL, 票据入库单编号 = NULL WHERE ZJ_CNY IN ('202405', '202406')");
        exec("DELETE FROM 票据开票数据");
        exec("DELETE FROM 票据");
        exec("DELETE FROM 外部请求日志");
        start();
        form->Picture4->Text5[4]->setText("续租三个月");
        form->Picture4->Option2[0]->setChecked(true);
        invoice.script({Answer::ok(kIssuedReply)});
        form->Picture4->Command12->click();
        ASSERT_EQ(rows("SELECT ID FROM 票据").size(), 1) << boxes.texts().join("\n").toStdString();
        ASSERT_FALSE(form->Picture4->isVisible());
        boxes.clear();
        c.next();
        form->Command2->click();
        ASSERT_TRUE(form->Picture4->isVisible()) << boxes.texts().join("\n").toStdString();
        // After one recorded collection, the next panel must open with an empty remark and with
        // the paper option (Option2[1]) chosen instead of the e-invoice.
        EXPECT_EQ(form->Picture4->Text5[4]->text(), "");
        EXPECT_FALSE(form->Picture4->Option2[0]->isChecked());
        EXPECT_TRUE(form->Picture4->Option2[1]->isChecked());
        delete form;
        form = nullptr;
    }
}
