// Each request of the cashier to an outside party (the QR payment, the
// e-invoice), whatever becomes of its answer: in time, refused, late, never,
// a second time, with the window closed or the program quitting meanwhile,
// or retried after a time-out. What the party made is recorded once or left
// unknown for the operator; nothing is made twice for one request.
#include "cashier/WebWindowTest.h"
#include "support/ChildDesk.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "shell/Connection.h"

// ---- each request to an outside party, whatever becomes of its answer ----

namespace {

enum class Road { Scan, Invoice };

class OutsideRoadTest : public WebWindowTest, public ::testing::WithParamInterface<Road> {
protected:
    void TearDown() override
    {
        // A request still kept for its answer ends here, not in a later test.
        qr.dropHeld();
        invoice.dropHeld();
        EXPECT_TRUE(QTest::qWaitFor([] { return Http::keptForLateAnswer() == 0; }, 60000));
        WebWindowTest::TearDown();
    }
    bool scanRoad() const { return GetParam() == Road::Scan; }
    ScriptedHttpServer& party() { return scanRoad() ? qr : invoice; }
    QByteArray made() const { return scanRoad() ? kPaidReply.toUtf8() : kIssuedReply; }
    QByteArray refusal() const
    {
        return scanRoad() ? QByteArray("{\"code\":102}") : QStringLiteral("<returnMsg>开具失败</returnMsg>").toUtf8();
    }
    QString unknownText() const
    {
        return scanRoad() ? "支付结果未知，可能已经扣款：请先核对扫码支付服务的交易记录，确认没有扣款后再改用现金支付方式"
                          : "电子发票开具结果未知，可能已经开具：请先核对电子发票服务的开票记录，确认没有开具后再重新开票或改用纸质发票开具";
    }
    // On a fresh window, the months of May and June asked for.
    void ask()
    {
        if (!form)
            start();
        if (scanRoad()) {
            if (!form->Picture2->isVisible()) {
                method("微信");
                form->Picture4->Command16->click();
            }
            scan("123");
        } else {
            form->Picture4->Option2[0]->setChecked(true);
            form->Picture4->Command12->click();
        }
    }
    // What the party made, as this database holds it: the payment's rows
    // and the months paid by it, or the invoice's and the months on it.
    int paymentsOrInvoices()
    {
        return scanRoad() ? scalar("SELECT COUNT(*) FROM 微信交易记录 WHERE 交易单号 = 'J4200001'").toInt()
                          : scalar("SELECT COUNT(*) FROM 票据 WHERE 票据编号 = '00876543'").toInt();
    }
    int monthsOnIt()
    {
        return scanRoad() ? scalar("SELECT COUNT(*) FROM WYZJ WHERE 交易订单号 = 'J4200001'").toInt()
                          : scalar("SELECT COUNT(*) FROM WYZJ WHERE 发票号码 = '00876543' AND ZJ_SKRQ IS NOT NULL").toInt();
    }
    QStringList journal() { return rows("SELECT 状态 FROM 外部请求日志 ORDER BY ID"); }
    // The party's answer after the client stopped waiting, and its handling.
    void answerLate(const Answer& a)
    {
        ASSERT_TRUE(party().release(a));
        ASSERT_TRUE(QTest::qWaitFor([] { return Http::keptForLateAnswer() == 0; }, 60000));
    }
    void timeOut()
    {
        timeOutAfter(1500);
        party().script({Answer::held()});
    }
    // A fresh window, the operator answering its questions from answers.
    void reopen(const QList<MsgBox::Result>& answers, const QStringList& typed = {})
    {
        delete form;
        form = nullptr;
        boxes.clear();
        for (MsgBox::Result r : answers)
            boxes.answer(r);
        for (const QString& t : typed)
            boxes.answerInput(t);
        form = new frm停车费收费;
        form->show();
        form->Form_Load();
    }
    QStringList typedNumbers() const
    {
        return scanRoad() ? QStringList({"J4200001", "S20240615", "2024-06-15 10:01:02"})
                          : QStringList({"044001900111", "00876543"});
    }
};

} // namespace

TEST_P(OutsideRoadTest, AnAnswerInTimeIsRecordedOnce)
{
    party().script({Answer::ok(made())});
    ask();
    EXPECT_EQ(paymentsOrInvoices(), 1);
    EXPECT_EQ(monthsOnIt(), 2);
    EXPECT_EQ(journal(), QStringList({"已完成"}));
    EXPECT_EQ(party().received.size(), 1);
}

TEST_P(OutsideRoadTest, ARefusalWritesNothingButTheRefusedRequest)
{
    start();
    const QStringList before = written();
    party().script({Answer::ok(refusal())});
    ask();
    EXPECT_EQ(written(), before);
    EXPECT_EQ(journal(), QStringList({"被拒绝"}));
    reopen({});
    EXPECT_TRUE(boxes.texts().isEmpty()) << "nothing to settle";
}

TEST_P(OutsideRoadTest, ALateAnswerIsRecordedAgainstItsRequestOnce)
{
    timeOut();
    ask();
    EXPECT_EQ(boxes.texts(), QStringList({"服务器在2秒内没有答复", unknownText()}));
    EXPECT_EQ(journal(), QStringList({"未知"}));
    EXPECT_EQ(paymentsOrInvoices(), 0);
    answerLate(Answer::ok(made()));
    EXPECT_EQ(paymentsOrInvoices(), 1);
    EXPECT_EQ(monthsOnIt(), 2);
    EXPECT_EQ(journal(), QStringList({"已完成"}));
    reopen({});
    // Nothing left to settle with the party; a scan's months wait for
    // their collection, and say so.
    EXPECT_EQ(boxes.texts().size(), scanRoad() ? 1 : 0) << boxes.texts().join("\n").toStdString();
    if (scanRoad()) {
        EXPECT_TRUE(boxes.texts()[0].startsWith("以下扫码支付已扣款，但收款尚未记录"));
    }
}

TEST_P(OutsideRoadTest, NoAnswerLeavesTheRequestUnknownUntilTheOperatorSettlesIt)
{
    timeOut();
    ask();
    EXPECT_EQ(journal(), QStringList({"未知"}));
    // Put off, it comes back; settled as not made, it is refused.
    reopen({MsgBox::Cancel});
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(scanRoad() ? "扫码支付结果未知：付款人 陈明【粤A1】，金额 600.00，发送于 2024-06-15 10:00:00。"
                                                       : "电子发票开具结果未知：付款人 陈明【粤A1】，金额 600.00，发送于 2024-06-15 10:00:00。"))
        << boxes.texts()[0].toStdString();
    EXPECT_EQ(journal(), QStringList({"未知"}));
    reopen({MsgBox::No});
    EXPECT_EQ(journal(), QStringList({"被拒绝"}));
    reopen({});
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(paymentsOrInvoices(), 0);
}

TEST_P(OutsideRoadTest, ASecondAnswerAfterTheOutcomeWasRecordedChangesNothing)
{
    timeOut();
    ask();
    // The operator finds it made in the party's records and records it.
    reopen({MsgBox::Yes}, typedNumbers());
    EXPECT_EQ(journal(), QStringList({"已完成"}));
    // An order number is typed into a field that shows the longest the
    // service gives whole.
    QStringList asked;
    for (const RecordedBox& b : boxes.boxes)
        if (b.text.startsWith("请输入"))
            asked << b.text + " " + QString::number(b.answerLength);
    EXPECT_EQ(asked, scanRoad() ? QStringList({"请输入该笔支付的交易单号 32", "请输入该笔支付的商户订单号 32",
                                               "请输入该笔支付的支付时间（如 2024-06-15 10:01:02） 0"})
                                : QStringList({"请输入该张电子发票的发票代码 0", "请输入该张电子发票的发票号码 0"}));
    const QStringList recorded = written() + rows("SELECT * FROM 外部请求日志");
    // Then the party's own answer comes.
    answerLate(Answer::ok(made()));
    EXPECT_EQ(written() + rows("SELECT * FROM 外部请求日志"), recorded);
    if (scanRoad()) {
        EXPECT_EQ(paymentsOrInvoices(), 1);
        EXPECT_EQ(monthsOnIt(), 2);
    } else {
        EXPECT_EQ(rows("SELECT 结果, 未入账 FROM 外部请求日志"),
                  QStringList({"发票代码 044001900111，发票号码 00876543；未入账：收款未记录|1"}));
    }
}

TEST_P(OutsideRoadTest, AWindowClosedDuringTheWaitAsksAndLeftAnywayItsAnswerIsStillRecorded)
{
    start();
    party().next = [this](const ScriptedHttpServer::Request&) {
        // No: the window stays and waits; then Yes: it goes.
        boxes.answer(MsgBox::No);
        EXPECT_FALSE(form->close());
        boxes.answer(MsgBox::Yes);
        EXPECT_TRUE(form->close());
        return Answer::held();
    };
    QPointer<frm停车费收费> watched(form);
    ask();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    form = nullptr;
    const QString question = QString(scanRoad() ? "扫码支付" : "电子发票") +
                             "正在等待对方答复。现在关闭，其结果记为未知：程序运行期间迟到的答复仍会记录，否则须核对对方记录后处理。选[否]继续等待答复；仍要关闭吗？";
    EXPECT_EQ(boxes.texts(), QStringList({question, question}));
    EXPECT_EQ(journal(), QStringList({"未知"}));
    answerLate(Answer::ok(made()));
    EXPECT_EQ(paymentsOrInvoices(), 1);
    EXPECT_EQ(monthsOnIt(), 2);
    EXPECT_EQ(journal(), QStringList({"已完成"}));
}

TEST_P(OutsideRoadTest, TheCollectionPanelStaysOpenWhileTheAnswerIsAwaited)
{
    start();
    bool heldOpen = false;
    party().next = [&](const ScriptedHttpServer::Request&) {
        form->Picture4->Image4->click();
        form->Command2->click();
        heldOpen = form->Picture4->isVisible() && !form->Picture4->Image4->isEnabled();
        return Answer::ok(made());
    };
    ask();
    EXPECT_TRUE(heldOpen);
    EXPECT_TRUE(form->Picture4->Image4->isEnabled()) << "free again once answered";
    EXPECT_EQ(paymentsOrInvoices(), 1);
    EXPECT_EQ(monthsOnIt(), 2);
}

TEST_P(OutsideRoadTest, ARetryAfterATimeOutSettlesTheFirstRequestBeforeASecondIsSent)
{
    timeOut();
    ask();
    EXPECT_EQ(party().received.size(), 1);
    // Asked again: the first request comes first; put off, nothing is sent.
    boxes.clear();
    boxes.answer(MsgBox::Cancel);
    ask();
    EXPECT_EQ(party().received.size(), 1);
    EXPECT_EQ(journal(), QStringList({"未知"}));
    // Found not made, the second request goes.
    boxes.clear();
    boxes.answer(MsgBox::No);
    timeOutAfter(60000);
    ask();
    party().script({Answer::ok(made())});
    ask();
    EXPECT_EQ(party().received.size(), 2);
    EXPECT_EQ(journal(), QStringList({"被拒绝", "已完成"}));
    EXPECT_EQ(paymentsOrInvoices(), 1);
    EXPECT_EQ(monthsOnIt(), 2);
}

TEST_P(OutsideRoadTest, QuittingDuringTheWaitAsksAndLeavesTheRequestUnknown)
{
    start();
    bool asked = false;
    party().next = [&](const ScriptedHttpServer::Request&) {
        boxes.answer(MsgBox::No);
        EXPECT_FALSE(ProgramEnd::end()) << "the operator waits";
        EXPECT_FALSE(programEnded);
        boxes.answer(MsgBox::Yes);
        asked = ProgramEnd::end();
        // The program would now leave its loops: the window goes with it.
        form->deleteLater();
        return Answer::held();
    };
    ask();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form = nullptr;
    EXPECT_TRUE(asked);
    EXPECT_TRUE(programEnded);
    EXPECT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(journal(), QStringList({"未知"}));
}

INSTANTIATE_TEST_SUITE_P(Roads, OutsideRoadTest, ::testing::Values(Road::Scan, Road::Invoice),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return info.param == Road::Scan ? std::string("QrPayment") : std::string("EInvoice");
                         });

// ---- a desk killed during the wait ----

// Run as a child process by the test below: a desk of its own on the
// database TOLVANE_CHILD_DB asks the party named there and waits for it.
TEST(OutsideRoadChild, DISABLED_AsksAndWaits)
{
    const QString path = ChildDesk::database();
    if (path.isEmpty())
        GTEST_SKIP();
    QTemporaryDir dir;
    ASSERT_TRUE(ChildDesk::open(dir, path));
    Settings::put("Tolvane", "WebServiceTimeoutMs", "600000");
    Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    frm停车费收费 form;
    form.show();
    form.Form_Load();
    form.registrationTree()->TreeView1->itemClicked(form.registrationTree()->nodeOf(1), 0);
    form.Command2->click();
    if (qEnvironmentVariable("TOLVANE_CHILD_ROAD") == QLatin1String("scan")) {
        form.Picture4->Combo3->setCurrentIndex(form.Picture4->Combo3->findText("微信"));
        form.Picture4->Command16->click();
        form.Picture2->Text3[0]->setText("123");
        form.PayByQrCode();
    } else {
        form.Picture4->Option2[0]->setChecked(true);
        form.Picture4->Command12->click();
    }
    ADD_FAILURE() << "the desk was to be killed during its wait";
}

TEST_P(OutsideRoadTest, ADeskKilledDuringTheWaitLeavesItsRequestForTheOperator)
{
    party().script({Answer::held()});
    QProcess desk;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOLVANE_CHILD_DB", dbPath());
    env.insert("TOLVANE_CHILD_ROAD", scanRoad() ? "scan" : "invoice");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    desk.setProcessEnvironment(env);
    desk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    desk.start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests", "--gtest_filter=OutsideRoadChild.DISABLED_AsksAndWaits"});
    ASSERT_TRUE(desk.waitForStarted());
    // The party holds the request: the desk waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return party().heldCount() == 1 || desk.state() == QProcess::NotRunning; }, 120000));
    ASSERT_EQ(party().heldCount(), 1);
    EXPECT_EQ(journal(), QStringList({"已发送"}));
    desk.kill();
    ASSERT_TRUE(desk.waitForFinished());
    EXPECT_EQ(desk.exitStatus(), QProcess::CrashExit);
    party().dropHeld();

    // Until it is settled its months are held: cash is refused for them.
    const QString held = scalar("SELECT 请求ID FROM 外部请求占用 ORDER BY 对象ID").toString();
    EXPECT_EQ(held, scalar("SELECT ID FROM 外部请求日志").toString());
    Ledger::Collection cash;
    cash.receiptDate = QDate(2024, 6, 15);
    cash.method = "现金";
    const qint64 month = scalar("SELECT 对象ID FROM 外部请求占用 ORDER BY 对象ID").toLongLong();
    const Ledger::Result refused = Ledger::collect(
        db(), Ledger::Payer::registration(scalar("SELECT DJ_ID FROM WYZJ WHERE ZJ_ID = ?", {month}).toLongLong()),
        {month, std::nullopt}, cash);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->why, Ledger::Why::Held);
    // Its program is gone: the operator records at once what the party's
    // records show, with no wait for its time-out.
    reopen({MsgBox::Yes}, typedNumbers());
    ASSERT_FALSE(boxes.texts().isEmpty());
    EXPECT_TRUE(boxes.texts()[0].startsWith(scanRoad() ? "扫码支付结果未知" : "电子发票开具结果未知"));
    EXPECT_EQ(journal(), QStringList({"已完成"}));
    if (scanRoad()) {
        EXPECT_EQ(paymentsOrInvoices(), 1);
        EXPECT_EQ(monthsOnIt(), 2);
    }
    EXPECT_EQ(party().received.size(), 1);
}
