// Each request of the cashier to an outside party (the QR payment, the
// e-invoice), whatever becomes of its answer: in time, refused, late, never,
// a second time, with the window closed or the program quitting meanwhile,
// or retried after a time-out. What the party made is recorded once or left
// unknown for the operator; nothing is made twice for one request.
#include "cashier/WebWindowTest.h"
#include "support/ChildDesk.h"
#include "support/GridClick.h"
#include "support/JournalEnds.h"
#include "support/ScanAnswers.h"
#include "support/ServerClock.h"
#include "support/TextsFit.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "invoicing/VatInvoicePrint.h"
#include "requests/OutsideRequests.h"
#include "shell/Connection.h"

// ---- each request to an outside party, whatever becomes of its answer ----

namespace {

enum class Road { Scan, Invoice };

// The cashier's window with both services, whose requests still kept for
// their answers end with the test, not in a later one.
class KeptAnswersTest : public WebWindowTest {
protected:
    void TearDown() override
    {
        qr.dropHeld();
        invoice.dropHeld();
        EXPECT_TRUE(QTest::qWaitFor([] { return Http::keptForLateAnswer() == 0; }, 60000));
        WebWindowTest::TearDown();
    }
};

class OutsideRoadTest : public KeptAnswersTest, public ::testing::WithParamInterface<Road> {
protected:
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
                          : "电子发票开具结果未知，可能已经开具，所选月份由其占用：请先核对电子发票服务的开票记录，再点击该月份登记其结果"
                            "（没有开具的，登记后可重新开票或改用纸质发票开具）";
    }
    // On a fresh window, the months of May and June asked for.
    void ask()
    {
        if (!form)
            start();
        askOn(scanRoad(), form->Picture2->isVisible());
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
    // The request without its outcome asked about again: its months are
    // shown held by it as soon as it is left unknown, and a click on May
    // settles it.
    void askAgain()
    {
        for (int r = 1; r < form->MSFlexGrid1->Rows(); ++r)
            if (form->MSFlexGrid1->TextMatrix(r, frm停车费收费::RMonth) == "202405") {
                form->MSFlexGrid1->setRow(r);
                form->MSFlexGrid1->Click();
                return;
            }
        ADD_FAILURE() << "May not listed";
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

// 注销 closes the window and the program's connection, and a new login
// opens another, while the answer is still to come: it is recorded by its
// order (its invoice) through the connection of the moment, never the one
// its run went through.
TEST_P(OutsideRoadTest, ALateAnswerAfterALogOutAndANewLoginIsRecorded)
{
    timeOut();
    ask();
    ASSERT_EQ(journal(), QStringList({"未知"}));
    delete form;
    form = nullptr;
    CloseDbConnection();
    ASSERT_TRUE(ConnectDatabase());
    answerLate(Answer::ok(made()));
    EXPECT_EQ(paymentsOrInvoices(), 1);
    EXPECT_EQ(monthsOnIt(), 2);
    EXPECT_EQ(journal(), QStringList({"已完成"}));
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

// Found made with its numbers typed as an input method or the party's
// grouped display gives them: recorded with the party's own numbers, so
// that the party's own answer, coming later, is the same payment or
// invoice, never a second one kept apart.
TEST_P(OutsideRoadTest, NumbersTypedFullWidthAreThePartysOwnAndItsLaterAnswerTheSame)
{
    timeOut();
    ask();
    reopen({MsgBox::Yes}, scanRoad() ? QStringList({"Ｊ４２００００１", "S 2024 0615", "2024-06-15 10:01:02"})
                                     : QStringList({"０４４ ００１ ９００ １１１", "００８７６５４３"}));
    EXPECT_EQ(journal(), QStringList({"已完成"}));
    EXPECT_EQ(rows("SELECT 交易单号, 商户订单号, 发票代码, 发票号码 FROM 外部请求日志"),
              QStringList(scanRoad() ? "J4200001|S20240615|<null>|<null>" : "<null>|<null>|044001900111|00876543"));
    const QStringList recorded = written() + rows("SELECT * FROM 外部请求日志");
    answerLate(Answer::ok(made()));
    EXPECT_EQ(written() + rows("SELECT * FROM 外部请求日志"), recorded) << "the same numbers: nothing kept apart";
    if (scanRoad()) {
        EXPECT_EQ(paymentsOrInvoices(), 1);
        EXPECT_EQ(monthsOnIt(), 2);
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
    // Nothing was said then: the window says it as it opens next, once.
    reopen({});
    ASSERT_FALSE(boxes.texts().isEmpty());
    const QString told = "以下请求的答复在[停车费收费]关闭后才到达，已按其答复登记：\n" +
                         QString(scanRoad() ? "扫码支付" : "电子发票") + "：付款人 陈明【粤A1】，金额 600.00，发送于 2024-06-15 10:00:00（" +
                         (scanRoad() ? "交易单号 J4200001" : "发票代码 044001900111，发票号码 00876543");
    EXPECT_TRUE(boxes.texts()[0].startsWith(told)) << boxes.texts()[0].toStdString();
    EXPECT_TRUE(boxes.texts()[0].endsWith("，已完成")) << boxes.texts()[0].toStdString();
    reopen({});
    for (const QString& box : boxes.texts())
        EXPECT_FALSE(box.contains("关闭后才到达")) << "told once";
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
    askAgain();
    EXPECT_EQ(party().received.size(), 1);
    EXPECT_EQ(journal(), QStringList({"未知"}));
    // Found not made, the second request goes.
    boxes.clear();
    boxes.answer(MsgBox::No);
    timeOutAfter(60000);
    askAgain();
    if (!form->Picture4->isVisible())
        form->Command2->click();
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

// ---- what holds a month, said and settled at the cashier ----

namespace {

class HeldMonthTest : public KeptAnswersTest {
protected:
    QStringList journal() { return rows("SELECT 状态 FROM 外部请求日志 ORDER BY ID"); }
    void reopen(const QList<MsgBox::Result>& answers)
    {
        delete form;
        form = nullptr;
        boxes.clear();
        for (MsgBox::Result r : answers)
            boxes.answer(r);
        form = new frm停车费收费;
        form->show();
        form->Form_Load();
    }
    qint64 month(const char* m) { return scalar("SELECT ZJ_ID FROM WYZJ WHERE ZJ_CNY = ?", {QString(m)}).toLongLong(); }
    // A request of this desk's program for one month, sent now.
    qint64 request(OutsideRequests::Party party, const char* m, int waitSeconds)
    {
        OutsideRequests::Request r;
        r.party = party;
        r.office = "01";
        r.registrationId = dj;
        r.payer = "陈明";
        r.months = {month(m)};
        r.amount = Decimal::fromInt(300);
        r.code = party == OutsideRequests::Party::QrPayment ? "微信 20123456" : QString();
        r.operatorCode = "1002";
        r.waitSeconds = waitSeconds;
        const OutsideRequests::Recorded rec = OutsideRequests::record(db(), r, Clock::now());
        EXPECT_FALSE(rec.refused.has_value());
        return rec.id;
    }
    void waitForBoxes(int n)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.texts().size() >= n; }, 60000)) << boxes.texts().join("\n").toStdString();
    }
    int rowOf(const char* m)
    {
        for (int r = 1; r < form->MSFlexGrid1->Rows(); ++r)
            if (form->MSFlexGrid1->TextMatrix(r, frm停车费收费::RMonth) == m)
                return r;
        return -1;
    }
    void clickRow(int r)
    {
        form->MSFlexGrid1->setRow(r);
        form->MSFlexGrid1->Click();
    }
    void list() { form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->nodeOf(1), 0); }
};

} // namespace

// A month held by a request is shown held, the request named whole in the
// row's tip, on no line and in no total; a click says what holds it and
// where (here: still in its wait on this desk, until when).
TEST_F(HeldMonthTest, AHeldMonthIsShownHeldAndNamed)
{
    request(OutsideRequests::Party::QrPayment, "202406", 21);
    start();
    const int june = rowOf("202406");
    ASSERT_GT(june, 0);
    const QString held = "202406月份有一笔扫码支付尚无结果（金额 300.00，发送于 2024-06-15 10:00:00）";
    // Carried at its desk: settled there, whatever its due time is now.
    const QString where = "该请求正由本收费点的操作员 1002 办理，其结果由该收费点登记，请在其结束后再处理";
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(june, frm停车费收费::RPaid), "扫码支付尚无结果");
    ExpectGridCellsFit(form->MSFlexGrid1, "a held month");
    EXPECT_EQ(form->MSFlexGrid1->RowToolTip(june), held + "：" + where);
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(june, frm停车费收费::RState), "");
    EXPECT_EQ(form->Text2->text(), "300.00") << "May alone";
    EXPECT_EQ(form->Text1[1]->text(), "300.00");
    EXPECT_EQ(form->MSFlexGrid1->RowToolTip(rowOf("202405")), "");
    boxes.clear();
    clickRow(june);
    EXPECT_EQ(boxes.texts(), QStringList({held + "，本次处理未记录：" + where}));
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(june, frm停车费收费::RState), "") << "not ticked";
    EXPECT_EQ(form->Text2->text(), "300.00");
}

// A click with the mouse on any cell of a held month settles its request
// there: the same question, whichever column is clicked.
TEST_F(HeldMonthTest, AClickOnAnyColumnOfAHeldMonthAsksItsQuestion)
{
    const qint64 invoice = request(OutsideRequests::Party::EInvoice, "202406", 21);
    OutsideRequests::endAlone(db(), invoice, {OutsideRequests::Event::NoAnswer, "超时", {}, "1001", Clock::now()});
    boxes.answer(MsgBox::Cancel); // asked as the window opens: put off
    start();
    const int june = rowOf("202406");
    ASSERT_GT(june, 0);
    for (int col = frm停车费收费::RNo; col < frm停车费收费::RCount; ++col) {
        SCOPED_TRACE(form->MSFlexGrid1->TextMatrix(0, col).toStdString());
        if (form->MSFlexGrid1->ColWidth(col) <= 0)
            continue;
        boxes.clear();
        boxes.answer(MsgBox::Cancel); // put off
        GridClick::click(form->MSFlexGrid1, june, col);
        ASSERT_FALSE(boxes.texts().isEmpty());
        EXPECT_TRUE(boxes.texts().first().startsWith("电子发票开具结果未知：付款人 陈明，金额 300.00")) << boxes.texts().first().toStdString();
        EXPECT_EQ(journal(), QStringList({"未知"}));
    }
}

// Every open request of the desk is asked in turn as the cashier opens:
// [取消] puts off only that one; an e-invoice past its due time is among them.
TEST_F(HeldMonthTest, EachOpenRequestIsAskedInTurnAndCancelSkipsOnlyThatOne)
{
    const qint64 scan = request(OutsideRequests::Party::QrPayment, "202405", 21);
    OutsideRequests::endAlone(db(), scan, {OutsideRequests::Event::NoAnswer, "超时", {}, "1001", Clock::now()});
    request(OutsideRequests::Party::EInvoice, "202406", 21);
    const ServerClockAhead later(300); // its wait is over by the database's clock
    reopen({MsgBox::Cancel, MsgBox::Cancel});
    ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join("\n").toStdString();
    EXPECT_TRUE(boxes.texts()[0].startsWith("扫码支付结果未知：付款人 陈明，金额 300.00，发送于 2024-06-15 10:00:00。"));
    EXPECT_TRUE(boxes.texts()[1].startsWith("电子发票开具结果未知：付款人 陈明，金额 300.00，发送于 2024-06-15 10:00:00。"));
    // The second settled though the first is put off.
    reopen({MsgBox::Cancel, MsgBox::No});
    EXPECT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(journal(), QStringList({"未知", "被拒绝"}));
}

// "Paid" after the operator recorded "没有扣款": said at once, the months
// shown as paid and not applied, offered for no new scan or cash, and
// settled by a click on them.
TEST_F(HeldMonthTest, APaymentAfterNotPaidIsSaidAtOnceAndItsMonthsAreTakenByNothingElse)
{
    qr.script({Answer::held()});
    timeOutAfter(1500);
    start();
    method("微信");
    form->Picture4->Command16->click();
    scan("123");
    ASSERT_EQ(journal(), QStringList({"未知"}));
    // A click on its held month: the request is asked about; not paid, say
    // the service's records.
    boxes.clear();
    boxes.answer(MsgBox::No);
    clickRow(rowOf("202405"));
    EXPECT_EQ(journal(), QStringList({"被拒绝"}));
    EXPECT_EQ(qr.received.size(), 1);
    boxes.clear();
    ASSERT_TRUE(qr.release(Answer::ok(kPaidReply.toUtf8())));
    waitForBoxes(1);
    EXPECT_EQ(boxes.texts(), QStringList({"扫码支付的答复迟到：支付已成功（交易单号 J4200001，商户订单号 S20240615），但所选月份未能入账"
                                          "（此前已登记为没有扣款），该笔款项已记为未入账：请核对后在该车位的月份列表中点击其月份，"
                                          "按原月份入账或登记已退款"}));
    EXPECT_EQ(rows("SELECT 状态, 未入账 FROM 外部请求日志"), QStringList({"已完成|1"}));
    // Listed again: May and June are the payment's, ticked by nothing.
    for (const char* m : {"202405", "202406"}) {
        SCOPED_TRACE(m);
        const int r = rowOf(m);
        ASSERT_GT(r, 0);
        EXPECT_EQ(form->MSFlexGrid1->TextMatrix(r, frm停车费收费::RPaid), "扫码支付未入账");
        EXPECT_EQ(form->MSFlexGrid1->RowToolTip(r),
                  QString(m) + "月份有一笔扫码支付已扣款但未入账（交易单号 J4200001，商户订单号 S20240615，金额 600.00）："
                               "请点击该月份，按原月份入账或登记已退款");
        EXPECT_EQ(form->MSFlexGrid1->TextMatrix(r, frm停车费收费::RState), "");
    }
    EXPECT_EQ(form->Text2->text(), "0.00");
    boxes.clear();
    form->Command2->click();
    EXPECT_EQ(boxes.texts(), QStringList({"请选择要收费的记录"}));
    // A click on May settles the payment: on its months.
    boxes.clear();
    boxes.answer(MsgBox::Yes);
    clickRow(rowOf("202405"));
    ASSERT_GE(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts()[0].startsWith("扫码支付已扣款但未入账：付款人 陈明【粤A1】，金额 600.00")) << boxes.texts()[0].toStdString();
    EXPECT_EQ(boxes.texts()[1], "已登记：交易单号 J4200001，商户订单号 S20240615；已入账") << "the settlement in the party's words";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ WHERE 交易订单号 = 'J4200001'").toInt(), 2);
    EXPECT_TRUE(form->scanRoad().paid()) << "listed again, its collection records that scan";
    EXPECT_EQ(qr.received.size(), 1);
}

// An e-invoice answered after its wait, recording the whole collection:
// its panel closes and the operator is told what was recorded.
TEST_F(HeldMonthTest, ALateEInvoiceThatRecordsTheCollectionClosesItsPanel)
{
    timeOutAfter(1500);
    invoice.script({Answer::held()});
    start();
    form->Picture4->Option2[0]->setChecked(true);
    form->Picture4->Command12->click();
    ASSERT_EQ(journal(), QStringList({"未知"}));
    ASSERT_TRUE(form->Picture4->isVisible());
    boxes.clear();
    ASSERT_TRUE(invoice.release(Answer::ok(kIssuedReply)));
    waitForBoxes(1);
    EXPECT_EQ(boxes.texts(), QStringList({"电子发票的答复迟到：电子发票已开具（发票代码 044001900111，发票号码 00876543），"
                                          "该笔收款已记录，所选月份已收款"}));
    EXPECT_FALSE(form->Picture4->isVisible());
    EXPECT_EQ(form->Picture4->MSFlexGrid3->Rows(), 1);
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(1, frm停车费收费::RMonth), "202406");
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(1, frm停车费收费::RState), frm停车费收费::PaidMark);
    EXPECT_FALSE(form->Picture4->Option2[0]->isChecked()) << "the next collection starts from nothing";
}

// A parker whose months a scan paid while an e-invoice for them has no
// outcome: nothing is locked, the operator is told what to settle and
// where, and settling it lets the scan's collection go on.
TEST_F(HeldMonthTest, AScanPaidWithAnEInvoiceUnknownLocksNothing)
{
    start();
    method("微信");
    form->Picture4->Command16->click();
    qr.script({Answer::ok(kPaidReply.toUtf8())});
    scan("123");
    ASSERT_TRUE(form->scanRoad().paid());
    timeOutAfter(1500);
    invoice.script({Answer::held()});
    form->Picture4->Option2[0]->setChecked(true);
    form->Picture4->Command12->click();
    ASSERT_EQ(journal(), QStringList({"已完成", "未知"}));
    invoice.dropHeld();
    ASSERT_TRUE(QTest::qWaitFor([] { return Http::keptForLateAnswer() == 0; }, 60000));

    // Opened again, the e-invoice put off.
    reopen({MsgBox::Cancel});
    boxes.clear();
    list();
    EXPECT_EQ(boxes.texts(), QStringList({"所选月份已扫码支付（交易单号 J4200001），其收款须待下列请求有结果后记录：202405月份有一笔"
                                          "电子发票尚无结果（金额 600.00，发送于 2024-06-15 10:00:00）：请点击该月份，核对并登记其结果"}));
    EXPECT_FALSE(form->scanRoad().paid());
    EXPECT_TRUE(form->registrationTree()->TreeView1->isEnabled());
    EXPECT_TRUE(form->registrationTree()->Combo9->isEnabled());
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(rowOf("202405"), frm停车费收费::RPaid), "电子发票尚无结果");

    // Settled here: not issued. The scan's collection goes on.
    boxes.clear();
    boxes.answer(MsgBox::No);
    clickRow(rowOf("202405"));
    ASSERT_GE(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith("电子发票开具结果未知：")) << boxes.texts()[0].toStdString();
    EXPECT_EQ(journal(), QStringList({"已完成", "被拒绝"}));
    EXPECT_TRUE(form->scanRoad().paid());
    EXPECT_EQ(form->Text2->text(), "600.00");
}

// The same at once, in the window that asked for the e-invoice: the scan
// it was for holds nothing while the invoice has no outcome, the window
// says what holds the months and where, and a click on them settles it.
TEST_F(HeldMonthTest, AScanPaidWithAnEInvoiceLeftUnknownFreesTheWindowAtOnce)
{
    start();
    method("微信");
    form->Picture4->Command16->click();
    qr.script({Answer::ok(kPaidReply.toUtf8())});
    scan("123");
    ASSERT_TRUE(form->scanRoad().paid());
    timeOutAfter(1500);
    invoice.script({Answer::held()});
    boxes.clear();
    form->Picture4->Option2[0]->setChecked(true);
    form->Picture4->Command12->click();
    ASSERT_EQ(journal(), QStringList({"已完成", "未知"}));
    EXPECT_TRUE(boxes.texts().contains("所选月份已扫码支付（交易单号 J4200001），其收款须待下列请求有结果后记录：202405月份有一笔"
                                       "电子发票尚无结果（金额 600.00，发送于 2024-06-15 10:00:00）：请点击该月份，核对并登记其结果"))
        << boxes.texts().join("\n").toStdString();
    EXPECT_FALSE(form->scanRoad().paid());
    EXPECT_TRUE(form->registrationTree()->TreeView1->isEnabled());
    EXPECT_TRUE(form->registrationTree()->Combo9->isEnabled());
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(rowOf("202405"), frm停车费收费::RPaid), "电子发票尚无结果");

    // A click on the held month settles the invoice here: not issued, say
    // the service's records. The scan's collection goes on.
    boxes.clear();
    boxes.answer(MsgBox::No);
    clickRow(rowOf("202405"));
    ASSERT_GE(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith("电子发票开具结果未知：")) << boxes.texts()[0].toStdString();
    EXPECT_EQ(journal(), QStringList({"已完成", "被拒绝"}));
    EXPECT_TRUE(form->scanRoad().paid());
    EXPECT_EQ(form->Text2->text(), "600.00");
    invoice.dropHeld();
    ASSERT_TRUE(QTest::qWaitFor([] { return Http::keptForLateAnswer() == 0; }, 60000));
}

// Paper invoicing for months an e-invoice without its outcome holds (taken
// after they were listed, by another desk) is stopped at 收款确定及发票处理,
// before anything is printed.
TEST_F(HeldMonthTest, PaperInvoicingOfHeldMonthsIsStoppedBeforeThePrintQuestion)
{
    start();
    int printed = 0;
    form->ShowVatDialog = [&](frm增值税发票打印&) { ++printed; };
    const qint64 unknown = request(OutsideRequests::Party::EInvoice, "202405", 21);
    OutsideRequests::endAlone(db(), unknown, {OutsideRequests::Event::NoAnswer, "超时", {}, "1002", Clock::now()});
    boxes.clear();
    boxes.answer(MsgBox::Cancel);
    form->Picture4->Option2[1]->setChecked(true);
    form->Picture4->Command12->click();
    ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join("\n").toStdString();
    EXPECT_TRUE(boxes.texts()[0].startsWith("电子发票开具结果未知：付款人 陈明，金额 300.00，发送于 2024-06-15 10:00:00。"))
        << boxes.texts()[0].toStdString();
    EXPECT_EQ(printed, 0);

    // Another desk's request, still in its wait: said, with who carries it.
    exec("DELETE FROM 外部请求占用");
    exec("DELETE FROM 外部请求日志");
    request(OutsideRequests::Party::EInvoice, "202405", 60);
    boxes.clear();
    form->Picture4->Command12->click();
    EXPECT_EQ(boxes.texts(), QStringList({"202405月份有一笔电子发票尚无结果（金额 300.00，发送于 2024-06-15 10:00:00），本次处理未记录："
                                          "该请求正由本收费点的操作员 1002 办理，其结果由该收费点登记，请在其结束后再处理"}));
    EXPECT_EQ(printed, 0);
}

// A payment kept unapplied whose month was collected meanwhile at another
// desk: that month, paid, still names it; applied, the ledger's refusal is
// said as a reason, with nothing to choose again; refunded, it holds
// nothing more.
TEST_F(HeldMonthTest, AnUnappliedPaymentIsSettledFromAnyOfItsMonths)
{
    OutsideRequests::Request r;
    r.office = "01";
    r.registrationId = dj;
    r.payer = "陈明";
    r.months = {month("202405"), month("202406")};
    r.amount = Decimal::fromInt(600);
    r.code = "微信 28123456";
    r.operatorCode = "1001";
    r.waitSeconds = 21;
    const qint64 id = OutsideRequests::record(db(), r, Clock::now()).id;
    ASSERT_NE(id, 0);
    OutsideRequests::endAlone(db(), id, {OutsideRequests::Event::FoundNotMade, "没有扣款", {}, "1001", Clock::now()});
    WebStore::QrRecord paid;
    paid.officeCode = "01";
    paid.wallet = "微信";
    paid.djId = dj;
    paid.months = r.months;
    paid.listed = WebStore::listedNow(db(), paid.months);
    paid.payment = {"J4200001", "S20240615", "2024-06-15 10:01:02", "o_abc", Decimal::fromInt(600)};
    ASSERT_EQ(ScanAnswers::paid(db(), id, paid, "1001", Clock::now()).kind, WebStore::ScanRecorded::Unapplied);
    exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15' WHERE ZJ_CNY = '202406'");
    // Opened with the payment put off.
    reopen({MsgBox::Cancel});
    list();
    const int june = rowOf("202406");
    ASSERT_GT(june, 0);
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(june, frm停车费收费::RState), frm停车费收费::PaidMark);
    EXPECT_TRUE(form->MSFlexGrid1->RowToolTip(june).startsWith("202406月份有一笔扫码支付已扣款但未入账（交易单号 J4200001"));
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(rowOf("202405"), frm停车费收费::RPaid), "扫码支付未入账");
    boxes.clear();
    boxes.answer(MsgBox::Yes);
    clickRow(june);
    ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join("\n").toStdString();
    EXPECT_EQ(boxes.texts()[1], "202406月份已在此期间收款或结账，该笔扫码支付未能按原月份入账，仍为未入账");
    EXPECT_EQ(rows("SELECT 未入账 FROM 外部请求日志"), QStringList({"1"}));
    boxes.clear();
    boxes.answer(MsgBox::No);
    clickRow(rowOf("202405"));
    EXPECT_EQ(rows("SELECT 未入账, 了结 FROM 外部请求日志"), QStringList({"0|已退款"}));
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(rowOf("202405"), frm停车费收费::RPaid), "");
    EXPECT_EQ(form->MSFlexGrid1->TextMatrix(rowOf("202405"), frm停车费收费::RState), frm停车费收费::TickedMark);
}

// ---- a request left without its outcome, by road ----

namespace {

class HeldRoadTest : public HeldMonthTest, public ::testing::WithParamInterface<Road> {
protected:
    bool scanRoad() const { return GetParam() == Road::Scan; }
    ScriptedHttpServer& party() { return scanRoad() ? qr : invoice; }
    // On a fresh window, the months of May and June asked for, the party
    // holding its answer past the wait.
    void askUnanswered(bool opened = false)
    {
        if (!opened) {
            party().script({Answer::held()});
            timeOutAfter(1500);
            start();
        }
        askOn(scanRoad(), opened);
    }
    bool releaseMade() { return party().release(Answer::ok(scanRoad() ? kPaidReply.toUtf8() : kIssuedReply)); }
    // The box of what the late answer recorded.
    QString lateText() const
    {
        return scanRoad() ? "扫码支付的答复迟到：支付已成功（交易单号 J4200001，商户订单号 S20240615），"
                            "已记在所选月份上，请选择其车位，按该笔扫码支付完成收款"
                          : "电子发票的答复迟到：电子发票已开具（发票代码 044001900111，发票号码 00876543），"
                            "该笔收款已记录，所选月份已收款";
    }
    // The panel of the request: the scan's, or the collection's.
    QWidget* panel() const { return scanRoad() ? static_cast<QWidget*>(form->Picture2) : form->Picture4; }
    // What the late answer recorded, as the window then stands: a scan's
    // collection records that scan; an invoice's collection is recorded,
    // its months paid.
    void expectRecordedAndShown()
    {
        EXPECT_EQ(journal(), QStringList({"已完成"}));
        if (scanRoad()) {
            EXPECT_TRUE(form->scanRoad().paid()) << "listed again, its collection records that scan";
        } else {
            EXPECT_FALSE(form->Picture4->isVisible());
            EXPECT_EQ(form->MSFlexGrid1->TextMatrix(1, frm停车费收费::RMonth), "202406");
            EXPECT_EQ(form->MSFlexGrid1->TextMatrix(1, frm停车费收费::RState), frm停车费收费::PaidMark);
        }
    }
    QStringList listing() const
    {
        QStringList out;
        for (int r = 1; r < form->MSFlexGrid1->Rows(); ++r)
            out << form->MSFlexGrid1->TextMatrix(r, frm停车费收费::RMonth) + "|" +
                       form->MSFlexGrid1->TextMatrix(r, frm停车费收费::RPaid) + "|" +
                       form->MSFlexGrid1->TextMatrix(r, frm停车费收费::RState) + "|" +
                       form->MSFlexGrid1->RowToolTip(r).section("（", 0, 0);
        return out;
    }
};

} // namespace

// A request left without its outcome holds its months at once: they are
// listed as held by it, ticked by nothing, as a window opened anew lists
// them; its panel stays open (a scan's with its code and reply), and asked
// again there it sends nothing more.
TEST_P(HeldRoadTest, ARequestLeftUnknownShowsItsMonthsHeldAtOnce)
{
    askUnanswered();
    ASSERT_EQ(journal(), QStringList({"未知"}));
    const QString held = scanRoad() ? "扫码支付尚无结果" : "电子发票尚无结果";
    const QStringList shown = listing();
    EXPECT_EQ(shown, QStringList({"202404|2024/4/3|" + frm停车费收费::PaidMark + "|",
                                  "202405|" + held + "||202405月份有一笔" + held,
                                  "202406|" + held + "||202406月份有一笔" + held,
                                  "202407||" + frm停车费收费::UntickedMark + "|"}));
    ExpectGridCellsFit(form->MSFlexGrid1, "the months held by the request");
    EXPECT_EQ(form->Text2->text(), "0.00");
    EXPECT_TRUE(panel()->isVisible()) << "the panel stays open";
    if (scanRoad()) {
        EXPECT_EQ(form->Picture2->Text3[0]->text(), "123");
    }
    boxes.clear();
    askUnanswered(true);
    if (scanRoad()) {
        // The scan holds them: said so, the panel left as it was.
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts()[0].startsWith("该笔扫码支付结果未知，可能已经扣款（金额 ")) << boxes.texts()[0].toStdString();
        EXPECT_TRUE(boxes.texts()[0].endsWith("所选月份由其占用，不能再次扫码：请先核对扫码支付服务的交易记录，点击该月份登记其结果"))
            << boxes.texts()[0].toStdString();
        EXPECT_TRUE(panel()->isVisible());
        EXPECT_EQ(form->Picture2->Text3[0]->text(), "123");
        EXPECT_EQ(listing(), shown);
    } else {
        EXPECT_EQ(boxes.texts(), QStringList({"没有选择任何收费项目，请至少选择一个收费项目!"}));
    }
    // As a window opened anew lists them (the request put off).
    reopen({MsgBox::Cancel});
    list();
    EXPECT_EQ(listing(), shown);
    EXPECT_EQ(party().received.size(), 1);
}

// An answer that comes after its wait ended, the window open on its
// parker: said once, in one box saying what was recorded, whatever the
// listing then finds (the months a scan paid, resumed for their collection).
TEST_P(HeldRoadTest, ALateAnswerIsSaidOnce)
{
    askUnanswered();
    ASSERT_EQ(journal(), QStringList({"未知"}));
    boxes.clear();
    ASSERT_TRUE(releaseMade());
    waitForBoxes(1);
    EXPECT_EQ(boxes.texts(), QStringList({lateText()}));
    expectRecordedAndShown();
}

// The answer that comes while the time-out's own box is still open, the
// wait over but its road not yet done: said once, what was recorded, not
// again as recorded before nor as a payment resumed.
TEST_P(HeldRoadTest, ALateAnswerDuringTheTimeOutsBoxIsSaidOnce)
{
    party().script({Answer::held()});
    timeOutAfter(1500);
    start();
    if (scanRoad()) {
        method("微信");
        form->Picture4->Command16->click();
    }
    boxes.clear();
    bool released = false;
    boxes.onShow = [&](const RecordedBox&) {
        if (released)
            return;
        released = releaseMade();
        EXPECT_TRUE(QTest::qWaitFor([] { return Http::keptForLateAnswer() == 0; }, 60000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    };
    askUnanswered(true);
    EXPECT_TRUE(released);
    EXPECT_EQ(boxes.texts(), QStringList({"服务器在2秒内没有答复", lateText()}));
    EXPECT_FALSE(form->Picture2->isVisible());
    expectRecordedAndShown();
}

// The answer that comes while the box saying that the outcome is unknown
// is open: said once, in that box's place, what was recorded; the window
// then stands as after any late answer.
TEST_P(HeldRoadTest, ALateAnswerDuringTheUnknownOutcomesBoxIsSaidInItsPlace)
{
    party().script({Answer::held()});
    timeOutAfter(1500);
    start();
    if (scanRoad()) {
        method("微信");
        form->Picture4->Command16->click();
    }
    const QString unknown = scanRoad() ? Cashier::ScanOutcomeUnknown : Cashier::EInvoiceOutcomeUnknown;
    boxes.clear();
    bool released = false;
    // The box of the wait's own time-out comes first; the answer is let go
    // while the next is open.
    std::function<void(const RecordedBox&)> watch = [&](const RecordedBox& box) {
        if (box.text != unknown) {
            boxes.onShow = watch;
            return;
        }
        const qsizetype open = boxes.boxes.size();
        released = releaseMade();
        EXPECT_TRUE(QTest::qWaitFor([] { return Http::keptForLateAnswer() == 0; }, 60000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_EQ(boxes.boxes.size(), open) << "said once the box is closed, not over it";
    };
    boxes.onShow = watch;
    askUnanswered(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(released);
    EXPECT_EQ(boxes.texts(), QStringList({"服务器在2秒内没有答复", unknown, lateText()}));
    EXPECT_FALSE(form->Picture2->isVisible());
    expectRecordedAndShown();
    if (scanRoad()) {
        EXPECT_EQ(form->Picture4->Combo3->currentText(), "微信");
        EXPECT_TRUE(form->Picture4->Command12->isEnabled()) << "the collection of that scan is offered";
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, HeldRoadTest, ::testing::Values(Road::Scan, Road::Invoice),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return info.param == Road::Scan ? std::string("QrPayment") : std::string("EInvoice");
                         });
