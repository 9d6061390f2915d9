// The tax-control print and refund dialogs against the fake window driver:
// the hand-off on the form, the run, the hand-back, the failure panel and
// the red-letter recording.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

#include "common/Dialect.h"
#include "invoicing/TaxHandOff.h"
#include "invoicing/TaxInvoicePrint.h"
#include "invoicing/TaxRefund.h"
#include "ledger/LedgerMonths.h"
#include "ledger/TicketStock.h"
#include "platform/Clock.h"
#include "platform/ProgramEnd.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestBook.h"
#include "requests/RequestDriver.h"
#include "platform/Settings.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "ledger/TicketStock.h"
#include "support/BetweenStatements.h"
#include "support/ChildDesk.h"
#include "support/DbFixture.h"
#include "support/DialogAnswer.h"
#include "support/FakeWindowDriver.h"
#include "support/QtPrint.h"
#include "support/Seed.h"
#include "support/TextsFit.h"

namespace {

class TaxDialogTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        addEmployee("1001", "张丽", "1234");
        addPost("1001", "P01", "东区收费员", "D01", "东区管理处", true);
        loginAs("1001", "D01", "P01");
        LoginState.UserName = "张丽";
        exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额) VALUES ('SK', '税控发票', 0)");
        exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 税控, 负数发票) VALUES ('B001', 'SK', 1, 0), ('N001', 'SK', 1, 1)");
        exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('R1', 'D01')");
        exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('R1', 'B001'), ('R1', 'N001')");
        exec("INSERT INTO 票据 (ID, 入库单编号, 票据编号) VALUES (76, 'B001', '00012344'), (77, 'B001', '00012345'),"
             " (90, 'N001', '00000009'), (91, 'N001', '00000010')");
        exec("INSERT INTO 票据税控机 (ID, 使用单位, 软件名称, 启动后名称) VALUES (1, 'D01', '/opt/skp', '开票')");
        exec("INSERT INTO SKOperator (SK_ID, OperatorNum, UserNum, Password) VALUES (1, '1001', 'op1', 'pw')");
        exec("INSERT INTO SKSfxm (税控ID, 项目编号, XM_Num, XM_Name, XM_Xu) VALUES (1, '0501', 'A17', '停车费', 2)");
        const char* steps[][4] = {{"键盘操作", "", "", "输入付款人"},
                                  {"键盘操作", "", "", "按经营项目编号1"},
                                  {"键盘操作", "", "", "输入单价1"},
                                  {"键盘操作", "", "{F9}", ""},
                                  {"获取发票编号", "", "", ""}};
        int n = 0;
        for (auto& s : steps)
            exec("INSERT INTO SKStep (SK_ID, Operate_step, Operate_type, X, KeyString, Remark) VALUES (1, ?, ?, ?, ?, ?)",
                 {++n, s[0], s[1], s[2], s[3]});
        exec("INSERT INTO SKTPStep (SK_ID, Operate_step, Operate_type, Remark) VALUES (1, 1, '键盘操作', '输入原发票代码'),"
             " (1, 2, '获取发票编号', NULL)");
    }

    TaxPrintHandOff handOff() const
    {
        TaxPrintHandOff h;
        h.payer = "张三【粤A12345】";
        h.lines.append({"停车费", "0501", "12.5", "3", "37.50"});
        h.remark = "2026年1-3月";
        h.total = Decimal::parse("37.50").value();
        return h;
    }

    void openOn(frm税控发票打印& d, const QString& book = "B001 税控发票")
    {
        d.Form_Load();
        d.SetHandOff(handOff());
        d.Combo2->setCurrentIndex(d.Combo2->findText(book));
    }

    // A case of its own: no earlier print left unknown holds the tickets.
    void freshJournal()
    {
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
    }

    FakeWindowDriver driver;
};

} // namespace

TEST_F(TaxDialogTest, LoadingShowsTheInvoiceAndTheBooks)
{
    frm税控发票打印 d;
    openOn(d);
    EXPECT_EQ(d.Text[15]->text(), "张三【粤A12345】");
    EXPECT_EQ(d.Text[1]->text(), "停车费");
    EXPECT_EQ(d.Text[1]->property("Tag").toString(), "0501");
    EXPECT_EQ(d.Text[2]->text(), "12.5");
    EXPECT_EQ(d.Text[4]->text(), "37.50");
    EXPECT_EQ(d.Text[5]->text(), "");
    EXPECT_EQ(d.Label1[4]->text(), "37.50");
    EXPECT_EQ(d.Label1[3]->text(), "叁拾柒圆伍角");
    EXPECT_EQ(d.Text[17]->text(), "张丽");
    EXPECT_EQ(d.Combo2->count(), 1) << "the negative book is the refund's";
    EXPECT_EQ(d.Combo1->count(), 2);
    EXPECT_EQ(d.Label1[1]->text(), "00012344");
    EXPECT_TRUE(d.Command1->isEnabled());
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(TaxDialogTest, MissingMachineOrOperatorDisablesThePrint)
{
    exec("DELETE FROM SKOperator");
    frm税控发票打印 d;
    d.Form_Load();
    EXPECT_EQ(boxes.texts(), QStringList{"您未被设置为税控机操作人员"});
    EXPECT_FALSE(d.Command1->isEnabled());
    exec("DELETE FROM 票据税控机");
    boxes.clear();
    frm税控发票退票处理 r;
    r.Form_Load();
    EXPECT_EQ(boxes.texts(), QStringList{"税控软件的路径及文件名未设置，请设置这些参数"});
    EXPECT_FALSE(r.Command1->isEnabled());
}

TEST_F(TaxDialogTest, ConfirmedPrintHandsBackTheCapturedNumber)
{
    frm税控发票打印 d;
    openOn(d);
    boxes.answer(MsgBox::Yes);
    d.Command1_Click();
    EXPECT_EQ(driver.log, (QStringList{"find 开票", "activate 开票", "wait 3", "type 张三【粤A12345】", "type A17",
                                       "keys {ENTER}", "type 12.5", "keys {F9}", "clear", "keys ^C", "wait 3", "wait 4"}));
    EXPECT_EQ(boxes.texts(), QStringList{"税控发票是否正确打印了？"});
    // The captured number wins over the one chosen before.
    EXPECT_EQ(d.HandBack().toText(), "B001,00012345,77");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL OR 作废日期 IS NOT NULL").toInt(), 0);
}

// A print for months (the settlement's) is journaled with them and the
// ticket it takes before the first key is sent, and holds them until its
// caller has recorded it; months held by another desk's request, or billing
// other than the invoice, refuse it before anything is sent, as the journal
// says it.
TEST_F(TaxDialogTest, APrintOfMonthsIsJournaledWithThemBeforeAnyKey)
{
    QList<qint64> months;
    for (const char* m : {"202601", "202602", "202603"})
        months << Seed::add(db(), Seed::Month{.registration = 7, .month = m, .amount = "12.50"});
    TaxPrintHandOff h = handOff();
    h.office = "01";
    h.registrationId = 7;
    h.months = months;
    const auto anotherDesksScan = [&] {
        OutsideRequests::Request r;
        r.party = OutsideRequests::Party::QrPayment;
        r.office = "01";
        r.registrationId = 7;
        r.months = {months[1]};
        r.amount = Decimal::parse("12.50").value();
        r.operatorCode = "1002";
        r.waitSeconds = 20;
        {
            QSqlDatabase other = QSqlDatabase::cloneDatabase(db(), QStringLiteral("other-desk"));
            ASSERT_TRUE(other.open());
            Dialect::registerFunctions(other); // as every desk's connection
            EXPECT_FALSE(OutsideRequests::record(other, r, Clock::now()).refused.has_value());
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other-desk"));
    };
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        std::function<QString()> refusal; // empty: printed
    };
    const QList<Case> cases{
        {"free", {}, {}},
        {"one held by another desk's scan", anotherDesksScan,
         [&] { return Ledger::heldRefusal(db(), Ledger::read(db(), months[1])).text(); }},
        {"re-priced", [&] { exec("UPDATE WYZJ SET ZJ_JE = 20 WHERE ZJ_ID = ?", {months[2]}); },
         [] { return QStringLiteral("所选月份的应收合计为45.00元，与本次金额37.50元不符，本次未发送，请重新选择月份"); }},
        // Another desk's settlement printed and recorded its invoice, or
        // collected a month, while this dialog stood open.
        {"one invoiced by another desk since the dialog read it",
         [&] { exec("UPDATE WYZJ SET 票据入库单编号 = 'B001', 发票号码 = '00012352' WHERE ZJ_ID = ?", {months[0]}); },
         [] { return QStringLiteral("202601月份已在此期间开出发票，本次未打印，请关闭本窗口后重新处理"); }},
        {"one collected by another desk since the dialog read it",
         [&] { exec("UPDATE WYZJ SET ZJ_SKRQ = '2026-03-05' WHERE ZJ_ID = ?", {months[1]}); },
         [] { return QStringLiteral("202602月份已在此期间收款或结账，本次未打印，请关闭本窗口后重新处理"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshJournal();
        exec("UPDATE WYZJ SET ZJ_JE = 12.5, 票据入库单编号 = NULL, 发票号码 = NULL, ZJ_SKRQ = NULL");
        boxes.clear();
        driver.log.clear();
        driver.clipboardAfterCopy = {"00012344"};
        frm税控发票打印 d;
        d.Form_Load();
        d.SetHandOff(h);
        d.Combo2->setCurrentIndex(d.Combo2->findText("B001 税控发票"));
        if (c.meanwhile)
            c.meanwhile();
        if (!c.refusal) {
            // Held by the print while the operator looks at what came out.
            boxes.answer(MsgBox::Yes);
            boxes.onShow = [&](const RecordedBox&) {
                const qint64 print = scalar("SELECT MAX(ID) FROM 外部请求日志").toLongLong();
                for (qint64 m : months)
                    EXPECT_EQ(OutsideRequests::holderOfMonth(db(), m), print);
            };
        }
        d.Command1_Click();
        if (c.refusal) {
            EXPECT_EQ(boxes.texts(), QStringList{c.refusal()});
            EXPECT_TRUE(driver.log.isEmpty()) << driver.log.join("; ").toStdString();
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志 WHERE 对方 = '税控发票'").toInt(), 0);
            EXPECT_TRUE(d.HandBack().isEmpty());
            continue;
        }
        EXPECT_EQ(boxes.texts(), QStringList{"税控发票是否正确打印了？"});
        EXPECT_EQ(rows("SELECT 月份, 票据, 金额, 状态, 结果, 票据簿, 票据号 FROM 外部请求日志"),
                  QStringList{OutsideRequests::idsText(months) + "|76|37.5|已完成|票据簿 B001，票号 00012344|B001|00012344"});
        // Its caller records the invoice next: done and still recording, its
        // months and ticket held for that recording, its request handed back.
        const qint64 print = scalar("SELECT ID FROM 外部请求日志").toLongLong();
        EXPECT_EQ(scalar("SELECT 入账中 FROM 外部请求日志").toInt(), 1);
        for (qint64 m : months)
            EXPECT_EQ(OutsideRequests::holderOfMonth(db(), m), print);
        EXPECT_EQ(rows("SELECT 类别, 对象ID FROM 外部请求占用 WHERE 类别 = '票据'"), QStringList{"票据|76"});
        EXPECT_EQ(d.HandBack().toText(), "B001,00012344,76");
        EXPECT_EQ(d.HandBack().requestId, print);
    }
}

// A print of no months holds its ticket as one of months does, until its
// caller records it: the number printed is issued to no other payer
// meanwhile, and the caller's recording, acting for the print, issues it.
TEST_F(TaxDialogTest, APrintOfNoMonthsHoldsItsTicketUntilItsCallerRecordsIt)
{
    TaxPrintHandOff h = handOff();
    h.office = "01";
    driver.clipboardAfterCopy = {"00012344"};
    frm税控发票打印 d;
    d.Form_Load();
    d.SetHandOff(h);
    d.Combo2->setCurrentIndex(d.Combo2->findText("B001 税控发票"));
    boxes.answer(MsgBox::Yes);
    d.Command1_Click();
    ASSERT_EQ(d.HandBack().toText(), "B001,00012344,76");
    const qint64 print = scalar("SELECT ID FROM 外部请求日志").toLongLong();
    EXPECT_EQ(d.HandBack().requestId, print) << "its caller records it next";
    EXPECT_EQ(rows("SELECT 状态, 入账中, 月份 FROM 外部请求日志"), QStringList{"已完成|1|<null>"});
    EXPECT_EQ(rows("SELECT 类别, 对象ID, 请求ID FROM 外部请求占用"), QStringList{"票据|76|" + QString::number(print)});

    TicketStock::Issue issue;
    issue.ticketId = 76;
    issue.book = "B001";
    issue.number = "00012344";
    issue.deptCode = "D01";
    issue.issueDate = QDate(2026, 3, 5);
    issue.payer = "李四";
    issue.issuer = "王五";
    issue.amount = Decimal::parse("50.00").value();
    EXPECT_FALSE(TicketStock::issue(db(), issue)) << "another payer's collection on the number printed";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL").toInt(), 0);

    // The caller's recording, acting for the print, settles it.
    issue.payer = h.payer;
    issue.amount = h.total;
    issue.acting = print;
    EXPECT_TRUE(TicketStock::issue(db(), issue));
    EXPECT_TRUE(OutsideRequests::recorded(db(), print, "票据簿 B001，票号 00012344", "1001", Clock::now()));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求占用").toInt(), 0);
}

TEST_F(TaxDialogTest, NoBookChosenRefusesTheRun)
{
    frm税控发票打印 d;
    d.Form_Load();
    d.Command1_Click();
    EXPECT_EQ(boxes.texts(), QStringList{"未选择票据簿"});
    EXPECT_TRUE(driver.log.isEmpty());
    EXPECT_TRUE(d.Command1->isEnabled());
}

TEST_F(TaxDialogTest, CaptureFailureRestoresTheButtonsAndShowsTheError)
{
    struct Case {
        QString clipboard;
        QString message;
        QString mark;
    };
    for (const Case& c : QList<Case>{{"", "未能获取税控机上的发票号码，这张发票是否已经打印未知。\r\n"
                                          "请先在税控软件的记录中查看这张发票是否已经开出，再决定是否重新按[打印发票]按钮",
                                      "出现错误！未能读取发票号码"},
                                     {"00012345\r\n", "税控机上的发票号码与数据库内发票号码不匹配！\r\n可能选择票据簿有无，请重新选择票据簿"
                                                        "\r\n\r\n税控机已打印出发票00012345，已在票据簿B001中按打印错误作废，"
                                                        "请将这张发票收起作废",
                                      "出现错误！号码不在所选票据簿"}}) {
        freshJournal();
        driver.clipboardAfterCopy = {c.clipboard};
        boxes.clear();
        frm税控发票打印 d;
        openOn(d);
        bool noticeBesideTheBox = false;
        boxes.onShow = [&](const RecordedBox&) { noticeBesideTheBox = d.findChild<QWidget*>("ExchangeNotice"); };
        d.Command1_Click();
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        EXPECT_FALSE(noticeBesideTheBox) << "no notice says not to touch the mouse while the box asks for a click";
        EXPECT_TRUE(d.Command1->isEnabled());
        EXPECT_TRUE(d.Command2->isEnabled());
        EXPECT_FALSE(d.ErrorLabel->isHidden());
        EXPECT_EQ(d.ErrorLabel->text(), c.mark);
        EXPECT_LE(d.ErrorLabel->fontMetrics().horizontalAdvance(c.mark), d.ErrorLabel->width()) << "shown whole";
        EXPECT_TRUE(d.HandBack().isEmpty());
    }
}

// The mark a failed run left says nothing of the next run: it is not kept
// under that run's notice, which would cover it.
TEST_F(TaxDialogTest, TheNextRunTakesDownTheMarkOfTheLastOne)
{
    driver.clipboardAfterCopy = {"00012345\r\n", "00012344"};
    frm税控发票打印 d;
    openOn(d);
    d.show();
    d.Command1_Click();
    ASSERT_FALSE(d.ErrorLabel->isHidden());
    boxes.clear();
    bool markShown = true;
    const StepInWait look(0, [&] {
        markShown = d.ErrorLabel->isVisible();
        ExpectTextsFit(&d, "the next run");
    });
    boxes.answer(MsgBox::Yes);
    d.Command1_Click();
    EXPECT_EQ(boxes.texts(), QStringList{"税控发票是否正确打印了？"});
    EXPECT_FALSE(markShown);
}

// A run that stops part way says so, and one that may have printed (its
// outcome unknown) says that at once, with its mark, and what the next
// press asks first; one that never reached the program says nothing more.
TEST_F(TaxDialogTest, StoppedRunsSaySoAndRestoreTheButtons)
{
    const QString unknown = "这张发票是否已经打印未知：再按[打印发票]时，将先请您核对税控软件的记录中这张发票是否已经开出";
    struct Case {
        std::function<void(FakeWindowDriver&)> script;
        QString message;
        bool leftUnknown;
    };
    const QList<Case> cases{
        {[](FakeWindowDriver& f) { f.windowPresent = false; f.programFile = false; },
         "未找到税控软件，请确认是否安装了税控发票打印软件", false},
        {[](FakeWindowDriver& f) { f.display = false; }, WindowDriver::unavailableMessage(), false},
        {[](FakeWindowDriver& f) { f.focusChecksBeforeLoss = 2; },
         "税控软件的窗口已不在最前面，为免输入到别的窗口，操作已停止\r\n" + unknown, true},
        {[](FakeWindowDriver& f) { f.windowPresent = false; f.startWorks = false; },
         "税控软件操作未能完成，已停止。\r\n" + unknown, true},
    };
    for (const Case& c : cases) {
        freshJournal();
        FakeWindowDriver fake;
        c.script(fake);
        boxes.clear();
        frm税控发票打印 d;
        d.Form_Load();
        TaxPrintHandOff h = handOff();
        h.office = "01"; // where the next press looks for an earlier print
        d.SetHandOff(h);
        d.Combo2->setCurrentIndex(d.Combo2->findText("B001 税控发票"));
        bool noticeBesideTheBox = false;
        boxes.onShow = [&](const RecordedBox&) { noticeBesideTheBox = d.findChild<QWidget*>("ExchangeNotice"); };
        d.Command1_Click();
        EXPECT_EQ(boxes.texts(), QStringList{c.message});
        EXPECT_FALSE(noticeBesideTheBox) << "the run is over once it says why";
        EXPECT_TRUE(d.Command1->isEnabled());
        EXPECT_TRUE(d.Command2->isEnabled());
        EXPECT_TRUE(d.HandBack().isEmpty());
        EXPECT_EQ(rows("SELECT 状态 FROM 外部请求日志"), QStringList{c.leftUnknown ? "未知" : "被拒绝"});
        EXPECT_EQ(!d.ErrorLabel->isHidden(), c.leftUnknown);
        if (!c.leftUnknown)
            continue;
        EXPECT_EQ(d.ErrorLabel->text(), "出现错误！打印结果未知");
        EXPECT_LE(d.ErrorLabel->fontMetrics().horizontalAdvance(d.ErrorLabel->text()), d.ErrorLabel->width()) << "shown whole";
        // The next press asks first what the program's records show, as said.
        boxes.onShow = {};
        boxes.clear();
        boxes.answer(MsgBox::Cancel);
        d.Command1_Click();
        ASSERT_FALSE(boxes.texts().isEmpty());
        EXPECT_TRUE(boxes.texts().first().startsWith("上次为这张发票的打印")) << boxes.texts().first().toStdString();
        EXPECT_TRUE(boxes.texts().first().contains("请先在税控软件的记录中查看这张发票是否已经开出"));
    }
}

TEST_F(TaxDialogTest, ButtonsAreHeldDuringARun)
{
    exec("INSERT INTO SKStep (SK_ID, Operate_step, Operate_type, X) VALUES (1, 0, '延时', '1')");
    frm税控发票打印 d;
    openOn(d);
    bool checked = false;
    // The dialog's waits let events through: look from inside the run.
    const StepInWait inWait(0, [&] {
        checked = true;
        EXPECT_TRUE(d.Running());
        EXPECT_FALSE(d.Command1->isEnabled());
        EXPECT_FALSE(d.Command2->isEnabled());
        static_cast<QDialog&>(d).reject(); // no closing while the steps are sent
        EXPECT_TRUE(d.Running());
    });
    boxes.answer(MsgBox::No);
    d.Command1_Click();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(d.Running());
}

TEST_F(TaxDialogTest, FailurePanelPresetsAndFollowUps)
{
    frm税控发票打印 d;
    openOn(d);
    boxes.answer(MsgBox::No);
    d.Command1_Click();
    EXPECT_FALSE(d.Picture2->isHidden());
    EXPECT_FALSE(d.Command2->isEnabled());

    d.Option1[2]->setChecked(true);
    d.Option1_Click(2);
    EXPECT_TRUE(d.Check1->isChecked());
    EXPECT_FALSE(d.Check2->isChecked());
    EXPECT_FALSE(d.Check2->isEnabled());
    EXPECT_TRUE(d.Check3->isChecked());

    RefundHandOff seen;
    int refunds = 0;
    d.OpenRefund = [&](frm税控发票打印* p) {
        ++refunds;
        EXPECT_EQ(p->Combo1->currentText(), "00012345");
    };
    d.Command3_Click();
    EXPECT_EQ(refunds, 1);
    EXPECT_EQ(d.Combo1->findText("00012345"), -1); // the refunded number left the list
    EXPECT_TRUE(d.Command2->isEnabled());
    EXPECT_TRUE(d.Picture2->isHidden());

    d.Option1_Click(4);
    EXPECT_FALSE(d.Command3->isEnabled());
    EXPECT_FALSE(d.Command4->isHidden());
}

// The failure panel opens with nothing chosen; 确定 with nothing ticked
// hides it and leaves 关 闭 as the way out, nothing run again and nothing
// handed back. The number the program printed is not free for that: it is
// offered no more, held by its print and listed in the book of open
// requests until it is voided or refunded.
TEST_F(TaxDialogTest, NothingChosenOnTheFailurePanelLeavesTheNumberPrintedHeld)
{
    frm税控发票打印 d;
    d.Form_Load();
    TaxPrintHandOff h = handOff();
    h.office = QStringLiteral("01");
    d.SetHandOff(h);
    d.Combo2->setCurrentIndex(d.Combo2->findText(QStringLiteral("B001 税控发票")));
    d.show();
    boxes.answer(MsgBox::No); // 税控发票是否正确打印了？
    d.Command1_Click();
    ASSERT_TRUE(d.Picture2->isVisible());
    const QString printed = d.Combo1->currentText();
    const qint64 ticket = d.Combo1->currentData().toLongLong();
    int refunds = 0;
    d.OpenRefund = [&](frm税控发票打印*) { ++refunds; };
    boxes.clear();
    d.Command3_Click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("\n").toStdString();
    EXPECT_FALSE(d.Picture2->isVisible());
    EXPECT_TRUE(d.Command2->isEnabled());
    EXPECT_EQ(refunds, 0);
    EXPECT_EQ(int(driver.log.count("keys {F9}")), 1) << "nothing run again";
    EXPECT_TRUE(d.HandBack().isEmpty());
    EXPECT_EQ(d.Combo1->findText(printed), -1) << "the number printed offered again";
    const qint64 holder = TicketStock::read(db(), ticket).heldBy;
    ASSERT_NE(holder, 0) << "the number printed held by nobody";
    bool listed = false;
    for (const OutsideRequests::BookLine& l : OutsideRequests::book(db(), QStringLiteral("01")))
        listed = listed || l.entry.id == holder;
    EXPECT_TRUE(listed) << "the print is not listed in the book";
}

TEST_F(TaxDialogTest, RefundThenReprintRunsOnceMore)
{
    frm税控发票打印 d;
    openOn(d);
    driver.clipboardAfterCopy = {"00012344", "00012345"};
    boxes.answer(MsgBox::No);
    d.Command1_Click();
    d.Option1[0]->setChecked(true);
    d.Option1_Click(0);
    d.OpenRefund = [](frm税控发票打印*) {};
    boxes.answer(MsgBox::Yes);
    d.Command3_Click();
    EXPECT_EQ(d.HandBack().toText(), "B001,00012345,77") << "the number printed not right is not printed again";
}

TEST_F(TaxDialogTest, TheSeamOpensTheDialogModally)
{
    boxes.answer(MsgBox::Yes);
    const DialogAnswer<frm税控发票打印> answer([](frm税控发票打印* d) {
        d->Combo2->setCurrentIndex(0);
        d->Command1_Click();
    });
    EXPECT_EQ(TaxPrint::run(nullptr, handOff()).toText(), "B001,00012345,77");
    EXPECT_TRUE(answer.answered()) << "the dialog is modal";
}

namespace {
RefundHandOff refundHandOff()
{
    return {"打印内容有误", "37.50", "00012345", "B001 税控发票", 77, "01", 0, "张三【粤A12345】"};
}

// The refund dialog on 00012345, with its code typed and the negative
// invoices' book N001 chosen.
void StartRefundOnTheNegativeBook(frm税控发票退票处理& r)
{
    r.Form_Load();
    r.SetHandOff(refundHandOff());
    r.Text2->setText("044001");
    r.Combo1->setCurrentIndex(r.Combo1->findText("N001 税控发票"));
    emit r.Combo1->activated(r.Combo1->currentIndex());
}
} // namespace

// While a run drives the tax-control program (its question on what came out
// included) nothing closes and nothing is asked: the dialog's own close, the
// window under it and the program's end are each refused without a box,
// which would take the focus from the program and stop the run; the run
// goes on to its end, and then the operator is told once, naming the dialog.
TEST_F(TaxDialogTest, NothingClosesWhileARunDrivesTheProgram)
{
    const auto driving = [](const QString& dialog) {
        return "[" + dialog + "]操作税控发票打印软件期间不能关闭窗口或退出，刚才的关闭未执行；操作已结束，需要时请再关闭";
    };
    struct Case {
        const char* name;
        bool refund;
    };
    for (const Case& c : {Case{"print", false}, Case{"refund", true}}) {
        SCOPED_TRACE(c.name);
        freshJournal();
        boxes.clear();
        driver.log.clear();
        driver.clipboardAfterCopy = {c.refund ? "00000009" : "00012344"};
        QWidget under;
        under.show();
        std::unique_ptr<QDialog> dialog;
        if (c.refund) {
            auto* r = new frm税控发票退票处理(&under);
            dialog.reset(r);
            StartRefundOnTheNegativeBook(*r);
        } else {
            auto* p = new frm税控发票打印(&under);
            dialog.reset(p);
            openOn(*p);
        }
        dialog->show();
        const auto tryEveryClose = [&] {
            EXPECT_FALSE(dialog->close());
            EXPECT_FALSE(under.close());
            EXPECT_FALSE(ProgramEnd::end(&under));
        };
        const StepInWait inTheSteps(0, [&] {
            tryEveryClose();
            EXPECT_TRUE(boxes.texts().isEmpty()) << "no box over the program being driven";
            boxes.onShow = [&, asked = false](const RecordedBox&) mutable {
                // The question on what came out: the run is not over yet.
                if (std::exchange(asked, true))
                    return;
                tryEveryClose();
                boxes.answer(MsgBox::Yes);
            };
        });
        if (c.refund)
            static_cast<frm税控发票退票处理*>(dialog.get())->Command1_Click();
        else
            static_cast<frm税控发票打印*>(dialog.get())->Command1_Click();
        EXPECT_TRUE(inTheSteps.ran());
        const QString told = driving(dialog->windowTitle());
        const QString question = c.refund ? "退票过程是否正确？" : "税控发票是否正确打印了？";
        const QStringList expected{question, told};
        EXPECT_EQ(boxes.texts(), expected) << boxes.texts().join("; ").toStdString();
        EXPECT_FALSE(programEnded);
        EXPECT_EQ(dialog->isVisible(), c.refund) << "the refund goes on to its second step, the print is handed back";
        EXPECT_TRUE(under.isVisible());
        EXPECT_EQ(rows("SELECT 状态 FROM 外部请求日志"), QStringList{c.refund ? "已发送" : "已完成"}) << "the run went to its end";
    }
}

TEST_F(TaxDialogTest, RefundRunNeedsCodeAndBookThenRecordsBothVoids)
{
    frm税控发票退票处理 r;
    r.Form_Load();
    r.SetHandOff(refundHandOff());
    EXPECT_TRUE(r.Text1->isReadOnly());
    EXPECT_TRUE(r.Text3->isReadOnly());
    EXPECT_TRUE(r.Text4->isReadOnly());
    EXPECT_FALSE(r.Text2->isReadOnly());

    r.Command1_Click();
    EXPECT_EQ(boxes.texts(), QStringList{"请输入原发票代码"});
    r.Text2->setText("044001");
    r.Command1_Click();
    EXPECT_EQ(boxes.texts().last(), "请选择负数发票票据簿");
    EXPECT_TRUE(driver.log.isEmpty());

    r.Combo1->setCurrentIndex(r.Combo1->findText("N001 税控发票"));
    emit r.Combo1->activated(r.Combo1->currentIndex());
    EXPECT_EQ(r.Combo2->count(), 2);
    driver.clipboardAfterCopy = {"00000010"};
    boxes.clear();
    boxes.answer(MsgBox::Yes);
    r.Command1_Click();
    EXPECT_EQ(driver.log, (QStringList{"find 开票", "activate 开票", "wait 3", "type 044001", "clear", "keys ^C",
                                       "wait 3", "wait 4"}));
    EXPECT_EQ(boxes.texts(), QStringList{"退票过程是否正确？"});
    EXPECT_FALSE(r.Command1->isEnabled());
    EXPECT_FALSE(r.Command3->isEnabled());
    EXPECT_TRUE(r.Frame2->isEnabled());
    EXPECT_EQ(r.Combo2->currentText(), "00000010");

    boxes.clear();
    boxes.answer(MsgBox::Yes);
    r.Command2_Click();
    EXPECT_EQ(boxes.texts(), (QStringList{"请确认打印出的负数发票的号码是否为：00000010?", "退票操作完成！"}));
    EXPECT_EQ(r.result(), QDialog::Accepted);
    EXPECT_EQ(rows("SELECT ID, 作废原因, 作废人 FROM 票据 WHERE 作废日期 IS NOT NULL ORDER BY ID"),
              (QStringList{"77|退票红冲|张丽", "91|退票红冲|张丽"}));
    EXPECT_EQ(rows("SELECT 票据编号, 入库单编号, 票据ID, 摘要, 金额 FROM 票据开票数据 ORDER BY ID"),
              (QStringList{"00012345|B001|77|打印内容有误 作废|37.5", "00000010|N001|91|退 00012345|37.5"}));
}

// The red letter's book is one the refund offers: a book typed over the list
// at the second step (here one of another kind holding a blank of that
// number) is refused in words, nothing written, and the red letter is
// recorded once a listed book is chosen again.
TEST_F(TaxDialogTest, ARedLetterOnABookTheRefundDoesNotOfferIsRefused)
{
    exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 税控) VALUES ('P001', 'SK', 0)");
    exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('R1', 'P001')");
    exec("INSERT INTO 票据 (ID, 入库单编号, 票据编号) VALUES (95, 'P001', '00000010')");
    frm税控发票退票处理 r;
    StartRefundOnTheNegativeBook(r);
    ASSERT_EQ(r.Combo1->findText("P001 税控发票"), -1) << "not offered";
    driver.clipboardAfterCopy = {"00000010"};
    boxes.answer(MsgBox::Yes); // 退票过程是否正确？
    r.Command1_Click();
    ASSERT_TRUE(r.Frame2->isEnabled());
    const QStringList tickets = rows("SELECT * FROM 票据 ORDER BY ID");
    const QStringList journal = rows("SELECT * FROM 外部请求日志");
    for (const char* typed : {"P001 税控发票", "N001", "P001"}) {
        SCOPED_TRACE(typed);
        boxes.clear();
        r.Combo1->setEditText(typed);
        r.Command2_Click();
        EXPECT_EQ(boxes.texts(), QStringList{"请选择负数发票票据簿"});
        EXPECT_EQ(rows("SELECT * FROM 票据 ORDER BY ID"), tickets);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据开票数据").toInt(), 0);
        EXPECT_EQ(rows("SELECT * FROM 外部请求日志"), journal);
        EXPECT_TRUE(r.Frame2->isEnabled());
    }
    boxes.clear();
    r.Combo1->setEditText("N001 税控发票");
    boxes.answer(MsgBox::Yes);
    r.Command2_Click();
    EXPECT_EQ(boxes.texts(), (QStringList{"请确认打印出的负数发票的号码是否为：00000010?", "退票操作完成！"}));
    EXPECT_EQ(rows("SELECT ID, 作废原因 FROM 票据 WHERE 作废日期 IS NOT NULL ORDER BY ID"),
              (QStringList{"77|退票红冲", "91|退票红冲"}));
}

// The refunded invoice's number, listed free, issued at another desk for
// its own collection while the negative invoice printed: nothing is voided
// under that desk, and the operator is told the refund is not recorded; the
// red letter is kept made and unapplied, listed.
TEST_F(TaxDialogTest, ARefundedNumberIssuedElsewhereMeanwhileIsNotVoided)
{
    frm税控发票退票处理 r;
    StartRefundOnTheNegativeBook(r);
    driver.clipboardAfterCopy = {"00000010"};
    boxes.answer(MsgBox::Yes);
    r.Command1_Click();
    ASSERT_TRUE(r.Frame2->isEnabled());

    exec("UPDATE 票据 SET 开票日期 = '2026-03-05', 付款人 = '别人', 金额 = 300 WHERE ID = 77");
    const QStringList before = rows("SELECT * FROM 票据 ORDER BY ID");
    boxes.clear();
    boxes.answer(MsgBox::Yes);
    r.Command2_Click();
    EXPECT_EQ(boxes.texts(), (QStringList{"请确认打印出的负数发票的号码是否为：00000010?",
                                          "原发票00012345已在其他收费点开具或作废，退票未记录"}));
    EXPECT_NE(r.result(), QDialog::Accepted);
    EXPECT_EQ(rows("SELECT * FROM 票据 ORDER BY ID"), before);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据开票数据").toInt(), 0);
    EXPECT_EQ(rows("SELECT 状态, 票据号, 未入账 FROM 外部请求日志"), QStringList{"已完成|00000010|1"})
        << "the red letter printed is kept, listed to be settled";
    EXPECT_FALSE(r.Frame2->isEnabled()) << "nothing more to record";
}

// Two desks have the refund of one invoice open. The invoice refunded at
// one desk (its red letter recorded with both voids), or voided there
// between the other desk's press and its recording, the other desk's 退票 is
// refused before anything is recorded or sent, the operator told why: no
// second red letter for one invoice.
TEST_F(TaxDialogTest, ARefundOfAnInvoiceNoLongerFreeIsRefusedBeforeAnythingIsSent)
{
    const QString told = "原发票00012345已开出或作废，本次处理未记录";
    const struct {
        const char* name;
        bool between; // voided between desk B's press and its recording; else refunded at desk A first
    } cases[] = {{"refunded at desk A", false}, {"voided between desk B's statements", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshJournal();
        exec("DELETE FROM 票据开票数据");
        exec("UPDATE 票据 SET 作废原因 = NULL, 作废日期 = NULL, 作废人 = NULL");
        frm税控发票退票处理 a;
        frm税控发票退票处理 b;
        StartRefundOnTheNegativeBook(a);
        StartRefundOnTheNegativeBook(b);
        std::optional<BetweenStatements> deskA;
        if (c.between) {
            // Desk A's void lands after desk B read the ticket to hold it.
            deskA.emplace("SELECT ID, 入库单编号, 票据编号, 开票日期", [&] {
                exec("UPDATE 票据 SET 作废原因 = '退票红冲', 作废日期 = '2026-03-05' WHERE ID = 77");
            });
        } else {
            driver.clipboardAfterCopy = {"00000010"};
            boxes.answer(MsgBox::Yes);
            a.Command1_Click();
            boxes.answer(MsgBox::Yes);
            a.Command2_Click();
            ASSERT_EQ(a.result(), QDialog::Accepted);
        }
        const int journaled = scalar("SELECT COUNT(*) FROM 外部请求日志").toInt();
        driver.log.clear();
        boxes.clear();
        b.Command1_Click();
        if (deskA) {
            EXPECT_TRUE(deskA->acted());
        }
        EXPECT_EQ(boxes.texts(), QStringList{told});
        EXPECT_TRUE(driver.log.isEmpty()) << driver.log.join("; ").toStdString();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(), journaled) << "nothing recorded";
        EXPECT_FALSE(b.Frame2->isEnabled());
    }
}

// A red letter printed and kept unapplied holds its negative number for
// every road until it is settled; the book of open requests lists it and
// settles it as fits the books now: its invoice taken elsewhere, its
// negative invoice voided; made after "not made" with both tickets still
// free, red-lettered with both voids.
TEST_F(TaxDialogTest, ARedLetterKeptUnappliedHoldsItsNumberUntilItIsSettled)
{
    const struct {
        const char* name;
        bool madeAfterNotMade; // else: its invoice issued elsewhere while it printed
        QString question;
        QStringList voided; // 票据 ID|作废原因 once settled
        QString settled;    // 了结
    } cases[] = {
        {"its invoice issued elsewhere", false, "负数发票已作废留存，登记作废", {"91|退票未能记录"}, "已作废"},
        {"made after not made", true, "现在登记退票红冲（原发票与负数发票一并作废）", {"77|退票红冲", "91|退票红冲"}, "已红冲"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshJournal();
        exec("DELETE FROM 票据开票数据");
        exec("UPDATE 票据 SET 开票日期 = NULL, 付款人 = NULL, 金额 = NULL, 作废原因 = NULL, 作废日期 = NULL, 作废人 = NULL");
        RefundHandOff h = refundHandOff();
        h.office = "01";
        h.payer = "张三";
        if (!c.madeAfterNotMade) {
            frm税控发票退票处理 r;
            r.Form_Load();
            r.SetHandOff(h);
            r.Text2->setText("044001");
            r.Combo1->setCurrentIndex(r.Combo1->findText("N001 税控发票"));
            emit r.Combo1->activated(r.Combo1->currentIndex());
            driver.clipboardAfterCopy = {"00000010"};
            boxes.answer(MsgBox::Yes);
            r.Command1_Click();
            exec("UPDATE 票据 SET 开票日期 = '2026-03-05', 付款人 = '别人', 金额 = 300 WHERE ID = 77");
            boxes.answer(MsgBox::Yes);
            r.Command2_Click();
        } else {
            OutsideRequests::Request req;
            req.party = OutsideRequests::Party::TaxRefund;
            req.office = "01";
            req.payer = "张三";
            req.tickets = {77};
            req.amount = Decimal::parse("37.50").value();
            req.code = "退 B001 00012345";
            req.operatorCode = "1001";
            const qint64 id = OutsideRequests::record(db(), req, Clock::now()).id;
            TaxRefundParty party(db(), req);
            OutsideRequests::reply(db(), id, OutsideRequests::From::Operator, {OutsideRequests::Said::NotMade, "核对：没有完成"},
                                   party.apply(), "1001", Clock::now());
            OutsideRequests::reply(db(), id, OutsideRequests::From::Party,
                                   {OutsideRequests::Said::Made, "票据簿 N001，票号 00000010", TaxStore::printedTicket("N001", "00000010")},
                                   party.apply(), "1001", Clock::now());
        }
        const QString row = scalar("SELECT ID FROM 外部请求日志").toString();
        ASSERT_EQ(rows("SELECT 状态, 未入账, 票据号 FROM 外部请求日志"), QStringList{"已完成|1|00000010"});
        EXPECT_EQ(scalar("SELECT 请求ID FROM 外部请求占用 WHERE 类别 = '票据' AND 对象ID = 91").toString(), row)
            << "its negative number held";
        EXPECT_FALSE(TicketStock::voidFreeNumber(db(), "N001", "00000010", QDate(2026, 3, 5), "1002", "打印错误"))
            << "no other road takes it";

        const QList<OutsideRequests::BookLine> book = OutsideRequests::book(db(), "01");
        ASSERT_EQ(book.size(), 1);
        const OutsideRequests::BookLine& line = book[0];
        EXPECT_EQ(line.kind, OutsideRequests::BookLine::Kind::Unapplied);
        EXPECT_TRUE(line.question.text.startsWith("税控退票（退 B001 00012345，")) << line.question.text.toStdString();
        ASSERT_EQ(line.question.offers.size(), 1);
        EXPECT_EQ(line.question.offers[0].text, c.question);
        const OutsideRequests::Written written =
            OutsideRequests::writeFinding(db(), line, line.question.offers[0].finding, {}, "1001", Clock::now());
        EXPECT_TRUE(written.written) << written.text.toStdString();
        EXPECT_EQ(rows("SELECT ID, 作废原因 FROM 票据 WHERE 作废日期 IS NOT NULL ORDER BY ID"), c.voided);
        EXPECT_EQ(rows("SELECT 了结 FROM 外部请求日志"), QStringList{c.settled});
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求占用").toInt(), 0);
    }
}

TEST_F(TaxDialogTest, RefundConfirmNeedsANumberAndAnEmptyCaptureReenablesTheRun)
{
    frm税控发票退票处理 r;
    StartRefundOnTheNegativeBook(r);
    driver.clipboardAfterCopy = {""};
    bool noticeBesideTheBox = false;
    boxes.onShow = [&](const RecordedBox&) { noticeBesideTheBox = r.findChild<QWidget*>("ExchangeNotice"); };
    r.Command1_Click();
    EXPECT_FALSE(noticeBesideTheBox) << "no notice says not to touch the mouse while the box asks for a click";
    EXPECT_EQ(boxes.texts(), QStringList{"未能获取税控机上的负数发票号码，这次退票是否已经开出负数发票未知。\r\n"
                                         "请先在税控软件的记录中查看是否已经开出负数发票，再决定是否重新按[税控机退票处理确定]按钮"});
    EXPECT_TRUE(r.Command1->isEnabled());
    EXPECT_FALSE(r.Frame2->isEnabled());

    // Pressed again, the run left unknown is asked first: found not
    // refunded, it ends so and the refund runs under a request of its own.
    driver.clipboardAfterCopy = {"99999999"};
    boxes.clear();
    boxes.answer(MsgBox::No);  // not refunded, say the program's records
    boxes.answer(MsgBox::Yes); // 退票过程是否正确？
    r.Command1_Click();
    ASSERT_EQ(boxes.texts().size(), 3) << boxes.texts().join("; ").toStdString();
    EXPECT_TRUE(boxes.texts()[0].contains("结果未知。")) << boxes.texts()[0].toStdString();
    EXPECT_EQ(boxes.texts().mid(1), (QStringList{"退票过程是否正确？", "请选择负数发票号码"}));
    EXPECT_EQ(rows("SELECT 状态, 结果 FROM 外部请求日志 ORDER BY ID"),
              (QStringList{"被拒绝|税控软件的记录中未退票", "已发送|<null>"}));
    boxes.clear();
    r.Command2_Click();
    EXPECT_EQ(boxes.texts(), QStringList{"请选择负数发票号码"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据开票数据").toInt(), 0);
}

TEST_F(TaxDialogTest, AHandOffTheStepsCannotTypeWholeIsRefusedBeforeTheRun)
{
    const TaxPrintLine bicycles{"非机动车停车费", "0503", "10", "3", "30"};
    const QString secondLineMissing = "税控机的开票步骤没有输入第2行（非机动车停车费）的步骤，本次发票有2行，暂时无法打印\r\n"
                                      "请先在税控机的开票步骤中加上输入第2行的步骤";
    const QString bicyclesUnmapped = "收费项目“0503 非机动车停车费”没有对应的税控机项目，暂时无法打印\r\n请先在税控机的收费项目中设置";
    const struct {
        const char* name;
        const char* arrange; // SQL run before the dialog opens; empty for none
        QString refusal;     // empty: the run goes ahead
    } cases[] = {
        {"two lines, the steps type one", "", secondLineMissing},
        {"the second line typed, its item unknown to the machine",
         "INSERT INTO SKStep (SK_ID, Operate_step, Operate_type, Remark) VALUES (1, 4, '键盘操作', '按经营项目编号2'),"
         " (1, 5, '键盘操作', '输入金额2')",
         bicyclesUnmapped},
        {"typed and mapped", "INSERT INTO SKSfxm (税控ID, 项目编号, XM_Num, XM_Name, XM_Xu) VALUES (1, '0503', 'A18', '自行车', 3)",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.arrange)
            exec(c.arrange);
        driver.log.clear();
        boxes.clear();
        boxes.answer(MsgBox::Yes);
        frm税控发票打印 d;
        d.Form_Load();
        TaxPrintHandOff h = handOff();
        h.lines << bicycles;
        d.SetHandOff(h);
        d.Combo2->setCurrentIndex(d.Combo2->findText("B001 税控发票"));
        d.Command1_Click();
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(boxes.texts(), QStringList{c.refusal});
            EXPECT_TRUE(driver.log.isEmpty()) << "nothing sent to the program";
            EXPECT_TRUE(d.Command1->isEnabled());
            EXPECT_TRUE(d.Command2->isEnabled());
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{"税控发票是否正确打印了？"});
            EXPECT_TRUE(driver.log.contains("type A18") && driver.log.contains("type 30")) << driver.log.join("; ").toStdString();
        }
    }
}

TEST_F(TaxDialogTest, TheRunShowsItselfAndTheDatesComeFromTheClock)
{
    Clock::set(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    frm税控发票打印 d;
    openOn(d);
    EXPECT_EQ(d.Text[16]->text(), QLocale().toString(QDate(2026, 3, 5), QLocale::ShortFormat));
    QString shown;
    bool hourglass = false;
    const StepInWait look(0, [&] {
        if (auto* text = d.findChild<QLabel*>("ExchangeNoticeText"))
            shown = text->text();
        hourglass = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        if (qEnvironmentVariableIsSet("TAX_DIALOG_SHOTS"))
            d.grab().save("/tmp/tax_run_notice.png");
    });
    boxes.answer(MsgBox::Yes);
    d.Command1_Click();
    // Found running: 3 ticks, the capture's 3, the 4 at the end: 2.5 s.
    EXPECT_EQ(shown, "正在操作税控发票打印软件，请勿动鼠标和键盘，还剩 3 秒");
    EXPECT_TRUE(hourglass);
    EXPECT_EQ(d.findChild<QWidget*>("ExchangeNotice"), nullptr) << "gone before the question";

    freshJournal(); // the print recorded by its caller, its ticket free
    frm税控发票退票处理 r;
    r.Form_Load();
    r.SetHandOff({"打印内容有误", "37.50", "00012345", "B001 税控发票", 77});
    r.Text2->setText("044001");
    r.Combo1->setCurrentIndex(r.Combo1->findText("N001 税控发票"));
    emit r.Combo1->activated(r.Combo1->currentIndex());
    driver.clipboardAfterCopy = {"00000010"};
    boxes.answer(MsgBox::Yes);
    r.Command1_Click();
    boxes.answer(MsgBox::Yes);
    r.Command2_Click();
    EXPECT_EQ(rows("SELECT DISTINCT substr(作废日期, 1, 10) FROM 票据 WHERE 作废日期 IS NOT NULL"), QStringList{"2026-03-05"});
    Clock::reset();
}


TEST_F(TaxDialogTest, EveryTextIsWhole)
{
    frm税控发票打印 d;
    openOn(d);
    d.show();
    ExpectTextsFit(&d, "print dialog");
    d.Picture2->show();
    d.Option1_Click(4);
    ExpectTextsFit(d.Picture2, "failure panel");
    if (qEnvironmentVariableIsSet("TAX_DIALOG_SHOTS")) {
        d.grab().save("/tmp/tax_print.png");
    }
    frm税控发票退票处理 r;
    r.Form_Load();
    r.SetHandOff(refundHandOff());
    r.show();
    ExpectTextsFit(&r, "refund dialog");
    if (qEnvironmentVariableIsSet("TAX_DIALOG_SHOTS"))
        r.grab().save("/tmp/tax_refund.png");
}

#include "shell/MDIForm1.h"
#include "support/FakeTaxProgram.h"

namespace {

// The stand-in program that scripts/run starts beside the main window keeps
// clear of its menus.
TEST_F(TaxDialogTest, TheStandInProgramOpensClearOfTheMenus)
{
    MDIForm1 main;
    main.resize(1600, 1000);
    main.show();
    FakeTaxWindow w;
    w.placeAtTheRight();
    w.show();
    const QRect menus(main.menuBar()->mapToGlobal(QPoint(0, 0)), main.menuBar()->size());
    EXPECT_FALSE(w.frameGeometry().intersects(menus));
    EXPECT_TRUE(main.screen()->availableGeometry().contains(w.geometry()));
}

} // namespace

// ---- a desk killed during the run ----

// Run as a child process by the test below: a desk of its own on the
// database TOLVANE_CHILD_DB prints the invoice through the fake window
// driver and, asked whether it printed, says "waiting" and waits.
TEST(TaxDeskChild, DISABLED_PrintsAndWaits)
{
    const QString path = ChildDesk::database();
    if (path.isEmpty())
        GTEST_SKIP();
    QTemporaryDir dir;
    ASSERT_TRUE(ChildDesk::open(dir, path));
    FakeWindowDriver driver;
    ScriptedMsgBox boxes;
    boxes.onShow = [](const RecordedBox&) {
        std::fputs("waiting\n", stdout);
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    };
    frm税控发票打印 d;
    d.Form_Load();
    TaxPrintHandOff h;
    h.payer = "张三【粤A12345】";
    h.lines.append({"停车费", "0501", "12.5", "3", "37.50"});
    h.total = Decimal::parse("37.50").value();
    h.office = "01";
    d.SetHandOff(h);
    d.Combo2->setCurrentIndex(d.Combo2->findText("B001 税控发票"));
    d.show();
    d.Command1_Click();
    ADD_FAILURE() << "the desk was to be killed during its run";
}

// A desk killed (-9) while its print waits for the operator's word leaves
// the row sent: its program gone, the print is listed as soon as the dialog
// opens, its ticket is refused to any other print until it is settled, and
// settled it lets the ticket go.
TEST_F(TaxDialogTest, ADeskKilledDuringTheRunLeavesItsPrintForTheOperator)
{
    QProcess desk;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOLVANE_CHILD_DB", dbPath());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    desk.setProcessEnvironment(env);
    desk.setReadChannel(QProcess::StandardOutput);
    desk.start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests", "--gtest_filter=TaxDeskChild.DISABLED_PrintsAndWaits"});
    ASSERT_TRUE(desk.waitForStarted());
    QByteArray said;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        said += desk.readAllStandardOutput();
        return said.contains("waiting\n") || desk.state() == QProcess::NotRunning;
    }, 120000));
    ASSERT_TRUE(said.contains("waiting\n")) << said.toStdString();
    desk.kill();
    ASSERT_TRUE(desk.waitForFinished());
    EXPECT_EQ(desk.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(rows("SELECT 对方, 状态 FROM 外部请求日志"), QStringList{"税控发票|已发送"});
    const QString killed = scalar("SELECT ID FROM 外部请求日志").toString();
    EXPECT_EQ(rows("SELECT 请求ID, 对象ID FROM 外部请求占用"), QStringList{killed + "|76"});

    // Its program is gone: in the book of open requests at once.
    TaxPrintParty registered(db(), {}); // its party known, as at the program's start
    const QList<OutsideRequests::BookLine> book = OutsideRequests::book(db(), "01");
    ASSERT_EQ(book.size(), 1);
    EXPECT_EQ(QString::number(book[0].entry.id), killed);
    EXPECT_EQ(book[0].settledIn, "外部请求核对");
    frm税控发票打印 d;
    d.Form_Load();
    TaxPrintHandOff other = handOff();
    other.payer = "李四【粤B1】";
    other.total = Decimal::parse("50.00").value();
    other.office = "01";
    d.SetHandOff(other);
    d.Combo2->setCurrentIndex(d.Combo2->findText("B001 税控发票"));
    d.show();
    EXPECT_TRUE(boxes.texts().isEmpty()) << "the dialog lists nothing of its own";
    // Another invoice on the same ticket is refused before any step.
    d.Command1_Click();
    EXPECT_EQ(boxes.texts(), QStringList{"所选票据有一笔外部请求尚无结果，本次未发送，请先核对并登记其结果"});
    EXPECT_TRUE(driver.log.isEmpty());

    // The same invoice again: the operator finds it not printed, and it is
    // printed now on the ticket let go.
    frm税控发票打印 again;
    again.Form_Load();
    TaxPrintHandOff same = handOff();
    same.office = "01";
    again.SetHandOff(same);
    again.Combo2->setCurrentIndex(again.Combo2->findText("B001 税控发票"));
    boxes.clear();
    boxes.answer(MsgBox::No);  // not printed, say the program's records
    boxes.answer(MsgBox::Yes); // printed now
    again.Command1_Click();
    EXPECT_EQ(rows("SELECT 状态, 结果, 票据簿, 票据号 FROM 外部请求日志 ORDER BY ID"),
              (QStringList{"被拒绝|税控软件的记录中未开出|<null>|<null>", "已完成|票据簿 B001，票号 00012345|B001|00012345"}));
    // The new print holds the ticket it was sent for and the one it printed
    // (the program's number wins) until its caller records it.
    const QString printed = scalar("SELECT MAX(ID) FROM 外部请求日志").toString();
    EXPECT_EQ(rows("SELECT 请求ID, 对象ID FROM 外部请求占用 ORDER BY 对象ID"), (QStringList{printed + "|76", printed + "|77"}));
    EXPECT_EQ(again.HandBack().requestId, printed.toLongLong());
}
