// 结账确定 and the steps dialog on a fresh database: the checks, a paper
// ticket and a tax-control invoice (the print dialog replaced by a scripted
// hand-back) through every step, the ledger, ticket rows and stamp; a
// cancelled dialog; a month collected at another desk after the
// classification; a ticket taken meanwhile; a failure forced in each step;
// the tax-control print journaled with its months; a month held by another
// desk's outside request met at each step.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include "common/Dialect.h"
#include "app/screens.h"
#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "settlement/Settlement.h"
#include "settlement/SettlementStepsDialog.h"
#include "invoicing/TaxHandOff.h"
#include "invoicing/TaxInvoicePrint.h"
#include "invoicing/TaxStore.h"
#include "ledger/LedgerTexts.h"
#include "requests/OutsideRequests.h"
#include "requests/RequestDriver.h"
#include "settlement/SettlementStepsStore.h"
#include "shell/LoginState.h"
#include "shell/MDIForm1.h"
#include "support/BetweenStatements.h"
#include "support/DbFixture.h"
#include "support/DialogAnswer.h"
#include "support/FakeWindowDriver.h"
#include "support/QtPrint.h"
#include "support/Seed.h"

namespace {

class SettlementStepsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        RegisterScreens();
        addEmployee("1002", "王强", "1234");
        addPost("1002", "P00", "东区主管", "D01", "东区管理处", true);
        loginAs("1002", "D01", "P00");
        LoginState.UserName = "王强";
        // The refund voucher goes along a path to its first step.
        LoginState.DeptCategoryCode = "01";
        exec("INSERT INTO 报销审批路径设置 (审批路径代号, 本部门主管审批, 报销部门类别代号, 报销类别) VALUES ('P1', 0, ?, '结账退款')",
             {LoginState.DeptCategoryCode});
        Seed::add(db(), Seed::Office{});
        Seed::add(db(), Seed::Garage{.code = "2", .name = "二号库"});
        Seed::add(db(), Seed::Space{.garage = "2", .number = "9"});
        Seed::add(db(), Seed::FeeItem{.more = {{"对应科目", "600101"}}});
        Seed::add(db(), Seed::FeeItem{.code = "0601", .name = "车位管理费", .more = {{"对应科目", "600102"}}});
        li = Seed::add(db(), Seed::Registration{.garage = "2", .space = "9", .vehicleType = "小型车", .plate = "粤B12345",
                                                .owner = "李四", .registeredOn = "2024-01-05",
                                                .more = {{"地址", "3栋201"}}});
        // At the settlement on 2024-06-20, adjusted to 2024-07-01:
        // Ok, 不变, 补收, 补收, 调整, 退款, 删除, 补收 (the 0601 month).
        receivable("202312", "150", "2023-12-03", "2024-01-01");
        receivable("202403", "150", "2024-03-02");
        receivable("202404", "150");
        receivable("202405", "150");
        receivable("202406", "150");
        receivable("202407", "150", "2024-03-02");
        receivable("202408", "150");
        receivable("202405", "80", {}, {}, "0601");
        exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 类别, 摘要, 项目, 单价, 数量) VALUES"
             " ('01', '普通发票', 0, '发票', 1, 1, 1, 1)");
        Seed::add(db(), Seed::Book{});
        exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('L1', 'D01')");
        exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('L1', 'B1')");
        Seed::add(db(), Seed::Ticket{.number = "0001"});
        Seed::add(db(), Seed::Ticket{.number = "0002"});
        exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('微信')");
        main = new MDIForm1;
        main->show();
    }
    void TearDown() override
    {
        TaxPrint::setRunner({});
        delete main.data();
        Clock::reset();
        DbTest::TearDown();
    }
    void receivable(const QString& month, const QString& amount, const QString& paid = {}, const QString& settled = {},
                    const QString& item = "0501")
    {
        Seed::add(db(), Seed::Month{.registration = li, .month = month, .item = item, .amount = amount,
                                    .received = paid.isEmpty() ? QVariant() : QVariant(paid),
                                    .settled = settled.isEmpty() ? QVariant() : QVariant(settled)});
    }
    qint64 zj(const QString& month, const QString& item = "0501")
    {
        return scalar("SELECT ZJ_ID FROM WYZJ WHERE ZJ_CNY = ? AND ZJ_LX = ?", {month, item}).toLongLong();
    }
    QString ledger(const QString& month, const QString& column, const QString& item = "0501")
    {
        return scalar("SELECT " + column + " FROM WYZJ WHERE ZJ_CNY = ? AND ZJ_LX = ?", {month, item}).toString();
    }
    QString ledgerState()
    {
        QStringList out;
        QSqlQuery q = Sql::exec(db(), "SELECT ZJ_ID, ZJ_SKRQ, ZJ_Jzrq, ZJ_Tzrq, ZJ_Tkrq, 发票号码, 票据入库单编号, updatedate"
                                      " FROM WYZJ ORDER BY ZJ_ID");
        while (q.next()) {
            QStringList r;
            for (int c = 0; c < 8; ++c)
                r << q.value(c).toString();
            out << r.join('|');
        }
        return out.join('\n');
    }
    CW结帐* open()
    {
        for (QAction* t : main->menuBar()->actions())
            if (t->menu())
                for (QAction* a : t->menu()->actions())
                    if (a->objectName() == "停车费结帐处理") {
                        a->setEnabled(true);
                        a->trigger();
                    }
        auto* s = dynamic_cast<CW结帐*>(main->mdiArea()->activeSubWindow()->widget());
        s->Combo1->setCurrentIndex(0);
        s->Combo2->setCurrentIndex(0);
        s->Combo3->setCurrentIndex(s->Combo3->findText("9"));
        return s;
    }
    // The clearing at the fixture's settlement that keeps every month of the
    // registration as it stands.
    SettlementStepsStore::Clearing keepingEveryMonth()
    {
        SettlementStepsStore::Clearing c;
        c.registrationId = qint32(li);
        c.plan.keep = {zj("202312")};
        for (const char* m : {"202403", "202404", "202405", "202406", "202407", "202408"})
            c.plan.keep << zj(m);
        c.plan.keep << zj("202405", "0601");
        c.settlementDate = QDate(2024, 6, 20);
        c.today = QDate(2024, 6, 15);
        c.userCode = "1002";
        return c;
    }
    // Classifies at the settlement and adjustment dates of the fixture.
    void classify(CW结帐* s, const QDate& settle = QDate(2024, 6, 20), const QDate& adjust = QDate(2024, 7, 1))
    {
        s->DTPicker1[0]->setDate(settle);
        s->DTPicker1[1]->setDate(adjust);
        s->Command1->click();
    }
    void fillReceipt(CW结帐* s, bool paper)
    {
        s->Check4->setChecked(paper);
        if (paper) {
            s->Combo4->setCurrentIndex(0);
            s->Combo5->setCurrentIndex(0);
        }
        s->Combo6->setCurrentIndex(0);
    }
    // Presses 结账确定 and plays the steps dialog with script; a dialog the
    // script leaves open is closed so the test cannot hang.
    void confirm(CW结帐* s, const std::function<void(frm结账步骤*)>& script)
    {
        DialogAnswer<frm结账步骤> answer([&](frm结账步骤* d) {
            if (script)
                script(d);
            if (d->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                d->done(QDialog::Rejected);
            }
        });
        s->Command2->click();
        if (script) {
            EXPECT_TRUE(answer.answered() || !s->Command2->isEnabled() || !boxes.boxes.isEmpty());
        }
    }
    // Another desk's scan for these months, journaled on a connection of its
    // own and never answered: the months are held by it.
    qint64 heldByAnotherDesk(const QList<qint64>& months, OutsideRequests::Party party = OutsideRequests::Party::QrPayment)
    {
        OutsideRequests::Request r;
        r.party = party;
        r.office = "01";
        r.registrationId = li;
        r.payer = "3栋201 李四";
        r.months = months;
        for (qint64 id : months)
            r.amount += Ledger::read(db(), id).amount;
        r.code = party == OutsideRequests::Party::TaxPrint ? "SK1 00012345" : "微信 281234567890";
        r.operatorCode = "1001";
        r.waitSeconds = party == OutsideRequests::Party::TaxPrint ? 120 : 20;
        qint64 id = 0;
        {
            QSqlDatabase other = QSqlDatabase::cloneDatabase(db(), QStringLiteral("other-desk"));
            EXPECT_TRUE(other.open());
            Dialect::registerFunctions(other); // as every desk's connection
            const OutsideRequests::Recorded recorded = OutsideRequests::record(other, r, Clock::now());
            EXPECT_FALSE(recorded.refused.has_value());
            id = recorded.id;
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other-desk"));
        return id;
    }
    // The ledger's refusal of a month held, naming the request that holds it.
    QString heldText(qint64 zjId) { return Ledger::heldRefusal(db(), Ledger::read(db(), zjId)).text(); }
    // The department's tax-control machine and its book SK1 (00012345 free),
    // worked through the fake window driver.
    void taxMachine()
    {
        exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 税控) VALUES ('SK1', '01', 1)");
        exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('L1', 'SK1')");
        Seed::add(db(), Seed::Ticket{.book = "SK1", .number = "00012345"});
        exec("INSERT INTO 票据税控机 (ID, 使用单位, 软件名称, 启动后名称) VALUES (1, 'D01', '/opt/skp', '开票')");
        exec("INSERT INTO SKOperator (SK_ID, OperatorNum, UserNum, Password) VALUES (1, '1002', 'op1', 'pw')");
        exec("INSERT INTO SKStep (SK_ID, Operate_step, Operate_type, KeyString, Remark) VALUES"
             " (1, 1, '键盘操作', NULL, '输入金额1'), (1, 2, '键盘操作', NULL, '输入金额2'),"
             " (1, 3, '键盘操作', '{F9}', NULL), (1, 4, '获取发票编号', NULL, NULL)");
    }
    // The print dialog itself, on the book SK1, for the settlement's hand-off;
    // before it prints, meanwhile runs (another desk acting), and once it has
    // ended, before the settlement records its ticket, afterwards.
    void printOnTheMachine(const std::function<void()>& meanwhile = {},
                           const std::function<void(TicketHandBack&)>& afterwards = {})
    {
        TaxPrint::setRunner([meanwhile, afterwards](QWidget* parent, const TaxPrintHandOff& h) {
            TicketHandBack back;
            {
                frm税控发票打印 d(parent);
                d.Form_Load();
                d.SetHandOff(h);
                d.Combo2->setCurrentIndex(d.Combo2->findText("SK1", Qt::MatchStartsWith));
                if (meanwhile)
                    meanwhile();
                d.Command1_Click();
                back = d.HandBack();
            }
            if (afterwards)
                afterwards(back);
            return back;
        });
    }
    // Runs work on another desk's connection to the database.
    void onAnotherDesk(const std::function<void(const QSqlDatabase&)>& work)
    {
        {
            QSqlDatabase other = QSqlDatabase::cloneDatabase(db(), QStringLiteral("other-desk"));
            ASSERT_TRUE(other.open());
            Dialect::registerFunctions(other); // as every desk's connection
            work(other);
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other-desk"));
    }
    // Cash for the month, collected through the ledger as a desk's cashier
    // would: the ledger's refusal, if any.
    Ledger::Result cash(const QSqlDatabase& desk, qint64 zjId)
    {
        Ledger::Collection c;
        c.receiptDate = QDate(2024, 6, 15);
        c.method = "现金";
        c.collector = "张三";
        return Ledger::collect(desk, Ledger::Payer::registration(li), {zjId, std::nullopt}, c);
    }
    static QString step(const frm结账步骤* d) { return d->Command1->property("Tag").toString(); }
    static bool red(const QLabel* l) { return l->palette().color(QPalette::WindowText) == QColor(255, 0, 0); }

    qint64 li = 0;
    QPointer<MDIForm1> main;
};

TEST_F(SettlementStepsTest, APaperTicketSettlementRunsEveryStepAndStampsTheRegistration)
{
    CW结帐* s = open();
    classify(s);
    fillReceipt(s, true);
    const QString untouched = ledger("202312", "updatedate") + ledger("202403", "ZJ_Jzrq");
    confirm(s, [&](frm结账步骤* d) {
        EXPECT_EQ(d->windowTitle(), "结账步骤");
        EXPECT_EQ(step(d), "0");
        EXPECT_TRUE(red(d->Label1[0]));
        EXPECT_TRUE(d->Label1[1]->isEnabled());
        EXPECT_TRUE(d->Command2->isEnabled());
        d->Command1->click();
        EXPECT_EQ(step(d), "1");
        EXPECT_FALSE(d->Label1[0]->isEnabled());
        EXPECT_NE(d->Label1[0]->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(255, 0, 0))
            << "a done step is drawn greyed";
        EXPECT_TRUE(red(d->Label1[1]));
        EXPECT_FALSE(d->Command2->isEnabled()) << "no cancel once a step is done";
        EXPECT_EQ(s->Combo5->count(), 1) << "the used number left the list";
        EXPECT_EQ(s->MSFlexGrid2->Rows(), 1) << "the collection grid keeps its header row";
        d->Command1->click();
        EXPECT_EQ(step(d), "2");
        // Step 1 wrote the voucher, routed to the path's step, and stamped the refunded month.
        EXPECT_EQ(rows("SELECT 审批路径编号, 审批环节序号, 审批通过 FROM 报销单表"), QStringList{"P1|1|0"});
        EXPECT_EQ(rows("SELECT ZJ_CNY FROM WYZJ WHERE 退款凭证编号 = (SELECT 报销单编号 FROM 报销单表)").size(), 1);
        EXPECT_TRUE(red(d->Label1[2]));
        d->Command1->click();
        EXPECT_EQ(step(d), "3");
        EXPECT_TRUE(red(d->Label1[3]));
        EXPECT_FALSE(d->Label1[2]->isEnabled());
        d->Command1->click();
    });
    EXPECT_EQ(boxes.texts(), QStringList({"结账处理完成"}));

    // The ticket and its lines.
    QSqlQuery t = Sql::exec(db(), "SELECT 开票部门编号, 开票日期, 付款人, 开票人, 金额, 收款日期, 预开, 收款人, 收款方式"
                                  " FROM 票据 WHERE 票据编号 = '0001'");
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(0).toString(), "D01");
    EXPECT_EQ(t.value(1).toString(), "2024-06-15");
    EXPECT_EQ(t.value(2).toString(), "3栋201 李四");
    EXPECT_EQ(t.value(3).toString(), "王强");
    EXPECT_EQ(Decimal::fromSql(t.value(4)).toString(2), "380.00");
    EXPECT_EQ(t.value(5).toString(), "2024-06-15");
    EXPECT_EQ(t.value(6).toInt(), 0);
    EXPECT_EQ(t.value(7).toString(), "王强");
    EXPECT_EQ(t.value(8).toString(), "现金");
    EXPECT_FALSE(scalar("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '0002'").isValid() &&
                 !scalar("SELECT 开票日期 FROM 票据 WHERE 票据编号 = '0002'").isNull());
    QSqlQuery l = Sql::exec(db(), "SELECT 项目, 摘要, 单位, 数量, 单价, 金额, 科目代号, 收费项目代号, 非日常, 票据ID, 入库单编号"
                                  " FROM 票据开票数据 ORDER BY ID");
    QStringList lines;
    while (l.next()) {
        QStringList r;
        for (int c = 0; c < 11; ++c)
            r << (l.value(c).isNull() ? "<null>" : l.value(c).toString());
        lines << r.join('|');
    }
    const QString id = scalar("SELECT ID FROM 票据 WHERE 票据编号 = '0001'").toString();
    EXPECT_EQ(lines, QStringList({"月租停车费|结账补收[3栋201] 李四(粤B12345)的月租停车费|<null>|2|150|300|600101|0501|0|" + id + "|B1",
                                  "车位管理费|结账补收[3栋201] 李四(粤B12345)的车位管理费|<null>|1|80|80|600102|0601|0|" + id + "|B1"}));

    // The ledger by action.
    for (const char* m : {"202404", "202405"}) {
        EXPECT_EQ(ledger(m, "ZJ_SKRQ"), "2024-06-15");
        EXPECT_EQ(ledger(m, "发票号码"), "0001");
        EXPECT_EQ(ledger(m, "票据入库单编号"), "B1");
        EXPECT_EQ(ledger(m, "updatedate"), "2024-06-15 00:00:00");
        EXPECT_EQ(ledger(m, "ZJ_Jzrq"), "") << "a collected month stays an ordinary collected month";
    }
    EXPECT_EQ(ledger("202405", "ZJ_SKRQ", "0601"), "2024-06-15");
    EXPECT_EQ(ledger("202406", "ZJ_Jzrq"), "2024-06-20");
    EXPECT_EQ(ledger("202406", "ZJ_Tzrq"), "2024-07-01");
    EXPECT_EQ(ledger("202406", "ZJ_SKRQ"), "");
    EXPECT_EQ(ledger("202407", "ZJ_Jzrq"), "2024-06-20");
    EXPECT_EQ(ledger("202407", "ZJ_Tkrq"), "2024-06-15");
    EXPECT_EQ(zj("202408"), 0) << "the month after the adjustment is deleted";
    EXPECT_EQ(ledger("202312", "updatedate") + ledger("202403", "ZJ_Jzrq"), untouched);

    // The registration's stamp, and the listing again.
    QSqlQuery r = Sql::exec(db(), "SELECT 结账日期, updatedate, CZY_ID FROM 车位申请登记表 WHERE 登记ID = ?", {li});
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(0).toString(), "2024-06-20");
    EXPECT_EQ(r.value(1).toString(), "2024-06-15 10:00:00"); // the time of the write
    EXPECT_EQ(r.value(2).toString(), "1002");
    EXPECT_EQ(s->MSFlexGrid1->Rows(), 8);
    EXPECT_FALSE(s->Command2->isEnabled());
}

TEST_F(SettlementStepsTest, ATaxControlInvoiceIsRecordedOnlyOnceTheDialogHandsATicketBack)
{
    CW结帐* s = open();
    classify(s);
    fillReceipt(s, false);
    const qint64 ticket2 = scalar("SELECT ID FROM 票据 WHERE 票据编号 = '0002'").toLongLong();
    QList<TaxPrintHandOff> shown;
    QList<TicketHandBack> answers{TicketHandBack{}, TicketHandBack{"B1", "0002", ticket2}};
    TaxPrint::setRunner([&](QWidget*, const TaxPrintHandOff& h) {
        shown << h;
        return answers.takeFirst();
    });
    const QString before = ledgerState();
    confirm(s, [&](frm结账步骤* d) {
        d->Command1->click(); // printed, not confirmed
        EXPECT_EQ(step(d), "0");
        EXPECT_TRUE(d->Command2->isEnabled()) << "取消 is back after an unconfirmed print";
        EXPECT_FALSE(d->InvoiceConfirmed);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据开票数据").toInt(), 0);
        EXPECT_EQ(ledgerState(), before);
        EXPECT_EQ(s->MSFlexGrid2->TextMatrix(1, 0), "月租停车费") << "the lines stay for another print";
        d->Command1->click(); // printed and confirmed
        EXPECT_TRUE(d->InvoiceConfirmed);
        EXPECT_EQ(d->IssuedTicket.book + "," + d->IssuedTicket.number + "," + QString::number(d->IssuedTicket.ticketId),
                  "B1,0002," + QString::number(ticket2));
        EXPECT_EQ(step(d), "1");
        EXPECT_EQ(ledger("202404", "发票号码"), "0002") << "the invoice is on the collected months at once";
        EXPECT_EQ(ledger("202404", "ZJ_SKRQ"), "");
        d->Command1->click();
        d->Command1->click();
        d->Command1->click();
    });
    ASSERT_EQ(shown.size(), 2);
    const TaxPrintHandOff& h = shown[0];
    EXPECT_EQ(h.payer, "3栋201 李四");
    ASSERT_EQ(h.lines.size(), 2);
    EXPECT_EQ(h.lines[1].item, "车位管理费");
    EXPECT_EQ(h.lines[1].feeItemCode, "0601");
    EXPECT_EQ(h.remark, "结账补收[3栋201] 李四(粤B12345)的月租停车费 结账补收[3栋201] 李四(粤B12345)的车位管理费 ");
    EXPECT_EQ(h.total.toString(2), "380.00");
    EXPECT_EQ(boxes.texts(), QStringList({"结账处理完成"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据开票数据 WHERE 票据ID = ? AND 入库单编号 = 'B1' AND 票据编号 = '0002'", {ticket2}).toInt(), 2);
    EXPECT_EQ(Decimal::fromSql(scalar("SELECT 金额 FROM 票据 WHERE ID = ?", {ticket2})).toString(2), "380.00");
    EXPECT_EQ(ledger("202405", "ZJ_SKRQ", "0601"), "2024-06-15");
    EXPECT_EQ(ledger("202405", "发票号码", "0601"), "0002");
    EXPECT_EQ(scalar("SELECT 结账日期 FROM 车位申请登记表 WHERE 登记ID = ?", {li}).toString(), "2024-06-20");
}

TEST_F(SettlementStepsTest, ACancelledDialogLeavesLedgerTicketsAndRegistrationUntouched)
{
    CW结帐* s = open();
    classify(s);
    fillReceipt(s, true);
    const QString before = ledgerState();
    confirm(s, [&](frm结账步骤* d) { d->Command2->click(); });
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
    EXPECT_EQ(ledgerState(), before);
    EXPECT_TRUE(scalar("SELECT 结账日期 FROM 车位申请登记表 WHERE 登记ID = ?", {li}).isNull());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据开票数据").toInt(), 0);
}

TEST_F(SettlementStepsTest, AMonthCollectedAtAnotherDeskAfterTheClassificationSurvivesAndTheClearingIsRefused)
{
    CW结帐* s = open();
    classify(s);
    fillReceipt(s, true);
    // The month after the adjustment date, classified 删除, is paid meanwhile.
    exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-16', 收款方式 = '现金' WHERE ZJ_ID = ?", {zj("202408")});
    QString afterInvoice;
    confirm(s, [&](frm结账步骤* d) {
        d->Command1->click();
        d->Command1->click();
        afterInvoice = ledgerState();
        d->Command1->click(); // the clearing
        EXPECT_EQ(step(d), "2") << "the dialog stays on the refused step";
        EXPECT_TRUE(d->Command2->isEnabled());
        EXPECT_FALSE(d->Completed());
        d->Command2->click();
    });
    EXPECT_EQ(boxes.texts(), QStringList({Settlement::LedgerChanged}));
    EXPECT_EQ(ledgerState(), afterInvoice) << "no statement of the clearing stays";
    EXPECT_EQ(ledger("202408", "ZJ_SKRQ"), "2024-06-16");
    EXPECT_TRUE(scalar("SELECT 结账日期 FROM 车位申请登记表 WHERE 登记ID = ?", {li}).isNull());
    // The listing again: the months as they are now, to be classified again.
    EXPECT_EQ(s->MSFlexGrid1->TextMatrix(7, 4), "2024/6/16");
    EXPECT_TRUE(s->Command1->isEnabled());
}

TEST_F(SettlementStepsTest, SettlingAgainAfterARefusedClearingIssuesNoSecondTicketAndRefundsNoMonthTwice)
{
    CW结帐* s = open();
    classify(s);
    fillReceipt(s, true);
    exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-16', 收款方式 = '现金' WHERE ZJ_ID = ?", {zj("202408")});
    confirm(s, [&](frm结账步骤* d) {
        d->Command1->click();
        d->Command1->click();
        d->Command1->click(); // the clearing, refused
        d->Command2->click();
    });
    ASSERT_EQ(boxes.texts(), QStringList({Settlement::LedgerChanged}));
    boxes.clear();

    // As told: classified again and settled again.
    classify(s);
    fillReceipt(s, true);
    confirm(s, [&](frm结账步骤* d) {
        for (int i = 0; i < 4 && d->isVisible(); ++i)
            d->Command1->click();
    });
    EXPECT_EQ(boxes.texts(), QStringList({"结账处理完成"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL").toInt(), 1) << "one ticket for the collected months";
    for (const char* m : {"202404", "202405"})
        EXPECT_EQ(ledger(m, "发票号码"), "0001") << m;
    EXPECT_EQ(ledger("202405", "发票号码", "0601"), "0001");
    // Each refunded month is on one voucher, and the vouchers refund each month once.
    Decimal refunded;
    for (const QString& a : rows("SELECT 金额 FROM 报销单明细"))
        refunded += Decimal::val(a);
    EXPECT_EQ(refunded.toString(2), "300.00") << "July and August, 150.00 each";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ WHERE ZJ_SKRQ IS NOT NULL AND ZJ_Jzrq IS NULL AND ZJ_CNY >= '202406'").toInt(), 0);
}

TEST_F(SettlementStepsTest, AMonthBilledAfterTheClassificationRefusesTheClearing)
{
    CW结帐* s = open();
    classify(s, QDate(2024, 3, 1), QDate(2024, 2, 1));
    receivable("202409", "150"); // the receivable run at another desk meanwhile
    const QString before = ledgerState();
    confirm(s, [&](frm结账步骤* d) {
        d->Command1->click(); // the voucher
        const QString afterVoucher = ledgerState();
        d->Command1->click(); // the clearing
        EXPECT_EQ(step(d), "2");
        EXPECT_EQ(ledgerState(), afterVoucher);
        d->Command2->click();
    });
    EXPECT_EQ(boxes.texts(), QStringList({Settlement::LedgerChanged}));
    EXPECT_TRUE(scalar("SELECT 结账日期 FROM 车位申请登记表 WHERE 登记ID = ?", {li}).isNull());
    EXPECT_TRUE(ledger("202409", "ZJ_Jzrq").isEmpty());
    Q_UNUSED(before);
}

TEST_F(SettlementStepsTest, TheCollectedMonthsCarryTheChosenMethodAndCollector)
{
    CW结帐* s = open();
    classify(s);
    fillReceipt(s, true);
    s->Combo6->setCurrentIndex(s->Combo6->findText("微信"));
    confirm(s, [&](frm结账步骤* d) {
        for (int i = 0; i < 4 && d->isVisible(); ++i)
            d->Command1->click();
    });
    ASSERT_EQ(boxes.texts(), QStringList({"结账处理完成"}));
    for (const auto& [m, item] : {std::pair{"202404", "0501"}, {"202405", "0501"}, {"202405", "0601"}}) {
        EXPECT_EQ(ledger(m, "收款方式", item), "微信") << m << item;
        EXPECT_EQ(ledger(m, "收款人", item), "王强") << m << item;
    }
}

TEST_F(SettlementStepsTest, ATicketIssuedElsewhereMeanwhileIsRefusedWithNothingWritten)
{
    CW结帐* s = open();
    classify(s);
    fillReceipt(s, true);
    exec("UPDATE 票据 SET 开票日期 = '2024-06-15', 付款人 = '别人' WHERE 票据编号 = '0001'");
    confirm(s, [&](frm结账步骤* d) {
        d->Command1->click();
        EXPECT_EQ(step(d), "0");
        EXPECT_TRUE(d->Command2->isEnabled());
        d->Command2->click();
    });
    EXPECT_EQ(boxes.texts(), QStringList({Settlement::TicketTaken}));
    EXPECT_EQ(scalar("SELECT 付款人 FROM 票据 WHERE 票据编号 = '0001'").toString(), "别人");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据开票数据").toInt(), 0);
}

TEST_F(SettlementStepsTest, AFailureForcedInAStepLeavesThatStepUnwritten)
{
    struct Case {
        const char* trigger; // fires in the step under test
        int clicks;          // presses of 确定 before the failing one
        const char* done;    // what must not be there afterwards
    } cases[] = {
        {"CREATE TRIGGER t BEFORE UPDATE ON 票据 BEGIN SELECT RAISE(ABORT, '票据 refused'); END", 0,
         "SELECT COUNT(*) FROM 票据开票数据"},
        {"CREATE TRIGGER t BEFORE UPDATE ON 车位申请登记表 BEGIN SELECT RAISE(ABORT, 'stamp refused'); END", 2,
         "SELECT COUNT(*) FROM WYZJ WHERE ZJ_Jzrq = '2024-06-20' OR ZJ_SKRQ = '2024-06-15'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        CW结帐* s = open();
        classify(s);
        fillReceipt(s, true);
        exec(c.trigger);
        boxes.clear();
        confirm(s, [&](frm结账步骤* d) {
            for (int i = 0; i < c.clicks; ++i)
                d->Command1->click();
            const QString at = step(d);
            d->Command1->click();
            EXPECT_EQ(step(d), at);
            d->Command2->click();
        });
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_TRUE(boxes.boxes[0].text.contains("refused")) << boxes.boxes[0].text.toStdString();
        EXPECT_EQ(scalar(c.done).toInt(), 0);
        EXPECT_TRUE(scalar("SELECT 结账日期 FROM 车位申请登记表 WHERE 登记ID = ?", {li}).isNull());
        exec("DROP TRIGGER t");
    }
}

TEST_F(SettlementStepsTest, TheReceiptChecksRefuseInOrderBeforeAnyStep)
{
    exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-06-15'), ('D02', '2024-12-31')");
    CW结帐* s = open();
    classify(s);
    struct Case {
        std::function<void()> arrange;
        QString text;
    } cases[] = {
        {[&] { s->Combo6->setCurrentIndex(-1); }, "请确定收款方式"},
        {[&] { s->Combo6->setCurrentIndex(0); s->Combo8->setEditText(""); }, "请确定收款人"},
        {[&] { s->Combo8->setEditText("王强"); s->Combo7->setEditText(""); }, "请选择开票人"},
        {[&] { s->Combo7->setEditText("王强"); s->Text6->clear(); }, "请输入付款人信息"},
        {[&] { s->Text6->setText("李四"); s->Check4->setChecked(true); s->Combo4->setCurrentIndex(-1); }, "请确定票据簿编号"},
        {[&] { s->Combo4->setCurrentIndex(0); s->Combo5->setCurrentIndex(-1); }, "请确定票据编号"},
        {[&] { s->Combo5->setCurrentIndex(0); s->MSFlexGrid2->setTextMatrix(2, 7, ""); }, "没有设置对应科目，请核对，不能处理结账"},
        {[&] { s->MSFlexGrid2->setTextMatrix(2, 7, "600102"); }, "您所输入的收款日期已封帐,不能收款!"},
    };
    for (const Case& c : cases) {
        c.arrange();
        boxes.clear();
        if (c.text.startsWith("您所"))
            boxes.answer(MsgBox::Yes);
        confirm(s, [](frm结账步骤*) { ADD_FAILURE() << "the steps opened"; });
        ASSERT_EQ(boxes.texts(), QStringList({c.text}));
        EXPECT_TRUE(s->Command2->isEnabled()) << c.text.toStdString();
    }
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::YesNo);
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
    // A day after the closed date passes.
    s->DTPicker2->setDate(QDate(2024, 6, 16));
    boxes.clear();
    confirm(s, [&](frm结账步骤* d) { d->Command2->click(); });
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
    EXPECT_TRUE(scalar("SELECT 结账日期 FROM 车位申请登记表 WHERE 登记ID = ?", {li}).isNull());
}

// Every month to collect carries a ticket issued before its money: there is
// no collection line, yet the money is taken, so the receipt is checked and
// recorded on the ticket.
TEST_F(SettlementStepsTest, MonthsCollectedOnTheirPreIssuedTicketTakeTheReceiptChecksAndItsMoney)
{
    exec("UPDATE 票据 SET 开票日期 = '2024-06-01', 预开 = 1, 金额 = 380 WHERE 票据编号 = '0001'");
    exec("UPDATE WYZJ SET 发票号码 = '0001', 票据入库单编号 = 'B1' WHERE ZJ_CNY IN ('202404', '202405') AND ZJ_SKRQ IS NULL");
    CW结帐* s = open();
    classify(s);
    ASSERT_TRUE(s->Picture1[0]->isHidden()) << "no line to print";
    EXPECT_EQ(s->Text2[0]->text(), "0.00");
    EXPECT_TRUE(s->SSTab1->isTabEnabled(0)) << "the method and date are chosen there";
    const QString before = ledgerState();

    s->Combo6->setCurrentIndex(-1);
    confirm(s, {});
    EXPECT_EQ(boxes.texts(), QStringList({"请确定收款方式"}));
    s->Combo6->setCurrentIndex(s->Combo6->findText("微信"));
    exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2024-06-15')");
    s->DTPicker2->setDate(QDate(2024, 6, 15));
    boxes.clear();
    boxes.answer(MsgBox::Yes);
    confirm(s, {});
    EXPECT_EQ(boxes.texts(), QStringList({"您所输入的收款日期已封帐,不能收款!"}));
    EXPECT_EQ(ledgerState(), before);

    exec("DELETE FROM 封帐");
    s->Command2->setEnabled(true);
    s->Combo8->setCurrentText("李会计");
    boxes.clear();
    confirm(s, [&](frm结账步骤* d) {
        EXPECT_EQ(step(d), "1") << "nothing is printed";
        for (int i = 0; i < 3 && d->isVisible(); ++i)
            d->Command1->click();
    });
    EXPECT_EQ(boxes.texts(), QStringList({"结账处理完成"}));
    for (const auto& [m, item] : {std::pair{"202404", "0501"}, {"202405", "0501"}, {"202405", "0601"}}) {
        EXPECT_EQ(ledger(m, "ZJ_SKRQ", item), "2024-06-15") << m << item;
        EXPECT_EQ(ledger(m, "收款方式", item), "微信") << m << item;
        EXPECT_EQ(ledger(m, "发票号码", item), "0001") << m << item;
    }
    EXPECT_EQ(rows("SELECT 预开, 金额, 收款日期, 收款人, 收款方式, 作废日期 FROM 票据 WHERE 票据编号 = '0001'"),
              QStringList{"0|380|2024-06-15|李会计|微信|<null>"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL").toInt(), 1) << "no second ticket";
}

// A month after the settlement month pre-issued on its own ticket is
// adjusted away unpaid: its ticket is voided, and the operator told so.
TEST_F(SettlementStepsTest, APreIssuedTicketOfMonthsAdjustedAwayIsVoided)
{
    exec("UPDATE 票据 SET 开票日期 = '2024-06-01', 预开 = 1, 金额 = 150 WHERE 票据编号 = '0002'");
    exec("UPDATE WYZJ SET 发票号码 = '0002', 票据入库单编号 = 'B1' WHERE ZJ_CNY = '202408'");
    CW结帐* s = open();
    classify(s);
    EXPECT_EQ(s->MSFlexGrid1->TextMatrix(7, 5), "调整");
    fillReceipt(s, true);
    confirm(s, [&](frm结账步骤* d) {
        for (int i = 0; i < 4 && d->isVisible(); ++i)
            d->Command1->click();
    });
    EXPECT_EQ(boxes.texts(), QStringList({"预开票据0002（票据簿B1）所开月份已结账调整，未曾收款，该票据已作废，请收回该票据",
                                          "结账处理完成"}));
    EXPECT_EQ(rows("SELECT 作废日期, 作废原因, 作废人, 收款日期 FROM 票据 WHERE 票据编号 = '0002'"),
              QStringList{"2024-06-15|结账作废预开票据|1002|<null>"});
    EXPECT_EQ(ledger("202408", "ZJ_Jzrq"), "2024-06-20");
    EXPECT_EQ(ledger("202408", "ZJ_SKRQ"), "");
}

// A pre-issued ticket with months on either side of the settlement month:
// no money came for the later one, so the ticket is voided and the earlier
// month collected on the settlement's ticket with the other months.
TEST_F(SettlementStepsTest, APreIssuedTicketAcrossTheSettlementMonthIsVoidedAndItsEarlierMonthCollectedAnew)
{
    exec("UPDATE 票据 SET 开票日期 = '2024-06-01', 预开 = 1, 金额 = 300 WHERE 票据编号 = '0002'");
    exec("UPDATE WYZJ SET 发票号码 = '0002', 票据入库单编号 = 'B1', 收入 = 150 WHERE ZJ_CNY IN ('202405', '202406') AND ZJ_LX = '0501'");
    CW结帐* s = open();
    classify(s);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("; ").toStdString();
    EXPECT_EQ(s->Text2[0]->text(), "380.00") << "May is on the collection line again";
    EXPECT_EQ(s->MSFlexGrid2->TextMatrix(1, 3), "2");
    fillReceipt(s, true);
    confirm(s, [&](frm结账步骤* d) {
        for (int i = 0; i < 4 && d->isVisible(); ++i)
            d->Command1->click();
    });
    EXPECT_EQ(boxes.texts(), QStringList({"预开票据0002（票据簿B1）所开月份跨越结账月份，该票据已作废，请收回该票据；其结账月份前的月份已在本次票据上收款",
                                          "结账处理完成"}));
    EXPECT_EQ(rows("SELECT 作废日期, 作废原因, 作废人, 收款日期 FROM 票据 WHERE 票据编号 = '0002'"),
              QStringList{"2024-06-15|结账作废跨期预开票据|1002|<null>"});
    EXPECT_EQ(Decimal::fromSql(scalar("SELECT 金额 FROM 票据 WHERE 票据编号 = '0001'")).toString(2), "380.00");
    EXPECT_EQ(ledger("202405", "发票号码"), "0001");
    EXPECT_EQ(ledger("202405", "ZJ_SKRQ"), "2024-06-15");
    EXPECT_EQ(ledger("202406", "发票号码"), "");
    EXPECT_EQ(ledger("202406", "收入"), "");
    EXPECT_EQ(ledger("202406", "ZJ_Jzrq"), "2024-06-20");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ WHERE 发票号码 = '0002'").toInt(), 0);
}

// A tax-control invoice printed whose recording is refused: the operator
// is told which one to set aside, and its number is recorded as misprinted
// while it is still free.
TEST_F(SettlementStepsTest, APrintedInvoiceThatIsNotRecordedIsNamedAndItsNumberVoided)
{
    struct Case {
        const char* name;
        const char* meanwhile;
        QStringList texts;
        QString ticket; // 作废原因, 开票日期 of 0002 after
    } cases[] = {
        {"a month collected elsewhere", "UPDATE WYZJ SET ZJ_SKRQ = '2024-06-14', 收款方式 = '现金' WHERE ZJ_CNY = '202404'",
         {Settlement::LedgerChanged, "已打印的发票（票据簿B1，票号0002）未能记录，请将该张发票作废留存；该票号已登记为打印作废"},
         "打印后未能记录|<null>"},
        {"the number issued elsewhere", "UPDATE 票据 SET 开票日期 = '2024-06-14' WHERE 票据编号 = '0002'",
         {Settlement::TicketTaken, "已打印的发票（票据簿B1，票号0002）未能记录，请将该张发票作废留存"}, "<null>|2024-06-14"},
    };
    CW结帐* s = open();
    const qint64 ticket2 = scalar("SELECT ID FROM 票据 WHERE 票据编号 = '0002'").toLongLong();
    TaxPrint::setRunner([&](QWidget*, const TaxPrintHandOff&) { return TicketHandBack{"B1", "0002", ticket2}; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        exec("UPDATE 票据 SET 开票日期 = NULL, 作废日期 = NULL, 作废原因 = NULL, 作废人 = NULL");
        exec("UPDATE WYZJ SET ZJ_SKRQ = NULL, 收款方式 = NULL WHERE ZJ_CNY = '202404'");
        s->Combo3->setCurrentIndex(-1);
        s->Combo3->setCurrentIndex(s->Combo3->findText("9"));
        classify(s);
        fillReceipt(s, false);
        exec(c.meanwhile);
        confirm(s, [&](frm结账步骤* d) {
            d->Command1->click(); // printed, its recording refused
            EXPECT_EQ(step(d), "0");
            EXPECT_FALSE(d->InvoiceConfirmed);
            d->Command2->click();
        });
        EXPECT_EQ(boxes.texts(), c.texts);
        EXPECT_EQ(rows("SELECT 作废原因, 开票日期 FROM 票据 WHERE 票据编号 = '0002'"), QStringList{c.ticket});
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ WHERE 发票号码 IS NOT NULL").toInt(), 0);
    }
}

TEST_F(SettlementStepsTest, WithNothingToCollectNoCheckRunsAndTheStepsStartLater)
{
    exec("INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', '2030-01-01')");
    CW结帐* s = open();
    // Settled in March, adjusted in February: the paid months from March on
    // are refunded, the unpaid ones deleted; nothing is collected.
    classify(s, QDate(2024, 3, 1), QDate(2024, 2, 1));
    ASSERT_TRUE(s->Picture1[0]->isHidden());
    confirm(s, [&](frm结账步骤* d) {
        EXPECT_EQ(step(d), "1");
        EXPECT_FALSE(d->Label1[0]->isEnabled());
        EXPECT_TRUE(red(d->Label1[1]));
        d->Command1->click();
        d->Command1->click();
        d->Command1->click();
    });
    EXPECT_EQ(boxes.texts(), QStringList({"结账处理完成"}));
    EXPECT_EQ(ledger("202403", "ZJ_Tkrq"), "2024-06-15");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ WHERE ZJ_SKRQ IS NULL").toInt(), 0) << "every unpaid month deleted";

    // Settled a moment ago at this desk: 结账处理 refuses it, saying when it
    // was settled, and offers no second settlement (listed again or not).
    for (bool listedAgain : {false, true}) {
        SCOPED_TRACE(listedAgain);
        boxes.clear();
        if (listedAgain) {
            s->Combo3->setCurrentIndex(-1);
            s->Combo3->setCurrentIndex(s->Combo3->findText("9"));
        }
        classify(s, QDate(2024, 5, 1), QDate(2024, 2, 1));
        EXPECT_EQ(boxes.texts(), QStringList({"该车位登记已于2024/3/1结账，不能再次结账！"}));
        EXPECT_FALSE(s->Command2->isEnabled()) << "nothing to confirm";
    }
    EXPECT_EQ(scalar("SELECT 结账日期 FROM 车位申请登记表 WHERE 登记ID = ?", {li}).toString(), "2024-03-01");
}

// Settled and cancelled at another desk after the listing: the clearing is
// refused with the ledger's text and the other desk's settlement stands.
TEST_F(SettlementStepsTest, ARegistrationSettledElsewhereAfterTheListingIsNotSettledAgain)
{
    exec("DELETE FROM WYZJ WHERE ZJ_Jzrq IS NULL"); // nothing open: the clearing only stamps the registration
    CW结帐* s = open();
    classify(s);
    exec("UPDATE 车位申请登记表 SET 结账日期 = '2024-06-18', 注销日期 = '2024-06-18' WHERE 登记ID = ?", {li});
    confirm(s, [&](frm结账步骤* d) {
        EXPECT_EQ(step(d), "2");
        d->Command1->click();
        EXPECT_EQ(step(d), "2") << "the dialog stays on the refused step";
        EXPECT_FALSE(d->Completed());
        d->Command2->click();
    });
    EXPECT_EQ(boxes.texts(), QStringList({LedgerTexts::AccountClosed}));
    EXPECT_EQ(rows("SELECT 结账日期, 注销日期 FROM 车位申请登记表 WHERE 登记ID = ?", {li}),
              QStringList({"2024-06-18|2024-06-18"}));
}

// On the server another desk can settle the registration between the
// clearing's read of it and its stamp: the stamp, guarded by the
// registration being unsettled, then refuses.
TEST_F(SettlementStepsTest, ARegistrationSettledBetweenTheReadAndTheStampIsRefused)
{
    const SettlementStepsStore::Clearing c = keepingEveryMonth();
    BetweenStatements other("UPDATE 车位申请登记表", [&] {
        exec("UPDATE 车位申请登记表 SET 结账日期 = '2024-06-18' WHERE 登记ID = ?", {li});
    });
    EXPECT_EQ(SettlementStepsStore::clear(db(), c), SettlementStepsStore::Outcome::AccountSettled);
    EXPECT_TRUE(other.acted());
}

// On the server another desk can bill a month (prepaid months, its
// generation) after the clearing has looked for months outside its plan: the
// clearing looks again once the registration is stamped, and refuses.
TEST_F(SettlementStepsTest, AMonthBilledWhileTheClearingRunsIsRefused)
{
    const SettlementStepsStore::Clearing c = keepingEveryMonth();
    const QStringList before = rows("SELECT 登记ID, 结账日期 FROM 车位申请登记表");
    BetweenStatements other("UPDATE 车位申请登记表", [&] { receivable("202409", "150"); });
    EXPECT_EQ(SettlementStepsStore::clear(db(), c), SettlementStepsStore::Outcome::LedgerChanged);
    EXPECT_TRUE(other.acted());
    EXPECT_EQ(rows("SELECT 登记ID, 结账日期 FROM 车位申请登记表"), before);
}

// The settlement's tax-control print is journaled with the months it
// collects and the ticket it takes, before the first key is sent; the
// ticket it printed is on record in its columns, and the months carry it.
TEST_F(SettlementStepsTest, TheTaxControlPrintIsJournaledWithItsMonthsAndItsTicketIsOnRecord)
{
    taxMachine();
    FakeWindowDriver driver;
    printOnTheMachine();
    CW结帐* s = open();
    classify(s);
    fillReceipt(s, false);
    const qint64 ticket = scalar("SELECT ID FROM 票据 WHERE 入库单编号 = 'SK1'").toLongLong();
    boxes.answer(MsgBox::Yes); // 税控发票是否正确打印了？
    confirm(s, [&](frm结账步骤* d) {
        d->Command1->click();
        EXPECT_EQ(step(d), "1");
        d->Command2->setEnabled(true);
        d->done(QDialog::Rejected);
    });
    EXPECT_TRUE(driver.log.contains("keys {F9}")) << driver.log.join("; ").toStdString();
    const QString months = OutsideRequests::idsText({zj("202404"), zj("202405"), zj("202405", "0601")});
    EXPECT_EQ(rows("SELECT 对方, 月份, 票据, 金额, 状态, 结果, 票据簿, 票据号 FROM 外部请求日志"),
              QStringList{"税控发票|" + months + "|" + QString::number(ticket) + "|380|已完成|票据簿 SK1，票号 00012345|SK1|00012345"});
    const OutsideRequests::Entry done = OutsideRequests::read(db(), scalar("SELECT ID FROM 外部请求日志").toLongLong());
    EXPECT_EQ(done.made.book, "SK1");
    EXPECT_EQ(done.made.number, "00012345");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求占用").toInt(), 0) << "done, it holds nothing";
    for (const auto& [m, item] : {std::pair{"202404", "0501"}, {"202405", "0501"}, {"202405", "0601"}})
        EXPECT_EQ(ledger(m, "票据入库单编号", item) + " " + ledger(m, "发票号码", item), "SK1 00012345") << m << item;
}

// Another desk's request takes a month the print invoices after the steps
// looked (a scan, or that desk's print of the same invoice): the journal
// refuses the print before anything is sent, naming the request; no number
// is voided, and the step may be tried again.
TEST_F(SettlementStepsTest, AMonthHeldJustBeforeThePrintIsRefusedByTheJournalBeforeAnyKey)
{
    taxMachine();
    for (const OutsideRequests::Party party : {OutsideRequests::Party::QrPayment, OutsideRequests::Party::TaxPrint}) {
        const QString name = OutsideRequests::partyText(party);
        SCOPED_TRACE(name.toStdString());
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        boxes.clear();
        FakeWindowDriver driver;
        qint64 other = 0;
        printOnTheMachine([&] { other = heldByAnotherDesk({zj("202405")}, party); });
        CW结帐* s = open();
        classify(s);
        fillReceipt(s, false);
        const QString before = ledgerState();
        confirm(s, [&](frm结账步骤* d) {
            d->Command1->click();
            EXPECT_EQ(step(d), "0") << "the dialog stays on the print";
            EXPECT_TRUE(d->Command2->isEnabled());
            d->Command2->click();
        });
        EXPECT_EQ(boxes.texts(), QStringList{heldText(zj("202405"))});
        EXPECT_TRUE(boxes.texts().value(0).contains(name)) << boxes.texts().join("; ").toStdString();
        EXPECT_TRUE(driver.log.isEmpty()) << driver.log.join("; ").toStdString();
        EXPECT_EQ(rows("SELECT ID, 对方, 状态 FROM 外部请求日志"), QStringList{QString::number(other) + "|" + name + "|已发送"});
        EXPECT_EQ(ledgerState(), before);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL OR 作废日期 IS NOT NULL").toInt(), 0);
    }
}

// Another desk invoiced a month of this settlement (its own settlement's
// print of the same months, recorded) or collected one after this one was
// classified, before the print dialog opened: the dialog, handed the months
// as they were classified, refuses the print before any key is sent, naming
// the month; nothing is written, no number printed or voided.
TEST_F(SettlementStepsTest, AMonthInvoicedOrCollectedElsewhereSinceTheClassificationRefusesThePrintBeforeAnyKey)
{
    taxMachine();
    struct Case {
        const char* name;
        const char* month;
        const char* change; // at another desk, bound to the month's ZJ_ID
        QString told;
    };
    const QList<Case> cases{
        {"invoiced by another desk's settlement", "202404",
         "UPDATE WYZJ SET 票据入库单编号 = 'SK1', 发票号码 = '00012349' WHERE ZJ_ID = ?",
         "202404月份已在此期间开出发票，本次未打印，请关闭本窗口后重新处理"},
        {"collected by another desk's cashier", "202405",
         "UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15', 收款方式 = '现金' WHERE ZJ_ID = ?",
         "202405月份已在此期间收款或结账，本次未打印，请关闭本窗口后重新处理"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE WYZJ SET 票据入库单编号 = NULL, 发票号码 = NULL, ZJ_SKRQ = NULL, 收款方式 = NULL WHERE ZJ_ID IN (?, ?)",
             {zj("202404"), zj("202405")});
        boxes.clear();
        FakeWindowDriver driver;
        printOnTheMachine();
        CW结帐* s = open();
        classify(s);
        fillReceipt(s, false);
        onAnotherDesk([&](const QSqlDatabase& other) { Sql::exec(other, c.change, {zj(c.month)}); });
        const QString before = ledgerState();
        confirm(s, [&](frm结账步骤* d) {
            d->Command1->click();
            EXPECT_EQ(step(d), "0") << "the dialog stays on the print";
            d->Command2->click();
        });
        EXPECT_EQ(boxes.texts(), QStringList{c.told});
        EXPECT_TRUE(driver.log.isEmpty()) << driver.log.join("; ").toStdString();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求日志").toInt(), 0);
        EXPECT_EQ(ledgerState(), before);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL OR 作废日期 IS NOT NULL").toInt(), 0);
    }
}

// The print's months stay held from its end until the settlement has
// recorded its ticket: another desk acting in between (a scan, cash, even
// between the recording's own statements) is refused as the ledger refuses
// a held month, naming the print; the settlement records the ticket and the
// print is settled with it, holding nothing.
TEST_F(SettlementStepsTest, NoOtherDeskTakesThePrintedMonthsBeforeTheSettlementRecordsThem)
{
    taxMachine();
    FakeWindowDriver driver;
    qint64 print = 0;
    Ledger::Result scanRefused, cashRefused, cashBetween;
    std::optional<BetweenStatements> between;
    printOnTheMachine({}, [&](const TicketHandBack& back) {
        print = back.requestId;
        ASSERT_NE(print, 0) << "the print's request is handed back with its ticket";
        const OutsideRequests::Entry e = OutsideRequests::read(db(), print);
        EXPECT_EQ(e.state, OutsideRequests::State::Done);
        EXPECT_TRUE(e.recording);
        onAnotherDesk([&](const QSqlDatabase& other) {
            OutsideRequests::Request scan;
            scan.party = OutsideRequests::Party::QrPayment;
            scan.office = "01";
            scan.registrationId = li;
            scan.months = {zj("202404")};
            scan.amount = Decimal::fromInt(150);
            scan.operatorCode = "1001";
            scan.waitSeconds = 20;
            const OutsideRequests::Recorded r = OutsideRequests::record(other, scan, Clock::now());
            if (r.refused)
                scanRefused = r.refused->refusal;
            cashRefused = cash(other, zj("202405"));
        });
        // Another desk's cash between the recording's read and its write.
        between.emplace("UPDATE WYZJ", [&] { cashBetween = cash(db(), zj("202405", "0601")); });
    });
    CW结帐* s = open();
    classify(s);
    fillReceipt(s, false);
    boxes.answer(MsgBox::Yes); // 税控发票是否正确打印了？
    confirm(s, [&](frm结账步骤* d) {
        d->Command1->click();
        EXPECT_EQ(step(d), "1") << "recorded";
        d->Command2->setEnabled(true);
        d->done(QDialog::Rejected);
    });
    ASSERT_TRUE(between && between->acted());
    for (const Ledger::Result* refused : {&scanRefused, &cashRefused, &cashBetween}) {
        ASSERT_TRUE(refused->has_value()) << "another desk took a printed month";
        EXPECT_EQ((*refused)->why, Ledger::Why::Held);
        EXPECT_EQ((*refused)->request, print);
    }
    EXPECT_EQ(boxes.texts(), QStringList{"税控发票是否正确打印了？"});
    EXPECT_EQ(rows("SELECT ID, 状态, 入账中, 未入账, 了结, 结果 FROM 外部请求日志 WHERE 对方 = '税控发票'"),
              QStringList{QString::number(print) + "|已完成|0|0|" + OutsideRequests::settlementText(OutsideRequests::Settlement::Applied) +
                          "|票据簿 SK1，票号 00012345"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求占用").toInt(), 0);
    for (const auto& [m, item] : {std::pair{"202404", "0501"}, {"202405", "0501"}, {"202405", "0601"}}) {
        EXPECT_EQ(ledger(m, "票据入库单编号", item) + " " + ledger(m, "发票号码", item), "SK1 00012345") << m << item;
        EXPECT_EQ(ledger(m, "ZJ_SKRQ", item), "") << m << item;
    }
    EXPECT_EQ(rows("SELECT 开票日期, 作废日期 FROM 票据 WHERE 入库单编号 = 'SK1'"), QStringList{"2024-06-15|<null>"});
}

// A printed invoice whose recording is refused or fails frees its months and
// ticket; its number, voided as the operator is told to set the invoice
// aside, settles the print with it, so nothing of it is left to list. One
// settled at another desk meanwhile is refused, nothing of the settlement
// written.
TEST_F(SettlementStepsTest, APrintWhoseRecordingIsRefusedIsSetAsideAndItsMonthsFreed)
{
    const QString voided = "已打印的发票（票据簿SK1，票号00012345）未能记录，请将该张发票作废留存；该票号已登记为打印作废";
    struct Case {
        const char* name;
        std::function<void(qint64 print)> meanwhile;
        QStringList texts;     // after 税控发票是否正确打印了？
        QString journal;       // 未入账|入账中|了结|结果
        bool listed;
    };
    const QList<Case> cases{
        {"the ledger changed behind its hold",
         [&](qint64) { exec("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-14', 收款方式 = '现金' WHERE ZJ_CNY = '202404'"); },
         {Settlement::LedgerChanged, voided}, "0|0|已作废|票据簿 SK1，票号 00012345；已作废", false},
        {"the recording failing on the database",
         [&](qint64) { exec("CREATE TRIGGER t BEFORE INSERT ON 票据开票数据 BEGIN SELECT RAISE(ABORT, 'lines refused'); END"); },
         {"lines refused", voided}, "0|0|已作废|票据簿 SK1，票号 00012345；已作废", false},
        {"settled at another desk meanwhile",
         [&](qint64 print) {
             onAnotherDesk([&](const QSqlDatabase& other) {
                 EXPECT_TRUE(OutsideRequests::settled(other, print, OutsideRequests::Settlement::Voided, "已作废", "1001",
                                                      Clock::now()));
             });
         },
         {Settlement::PrintSettled, voided}, "0|0|已作废|已作废", false},
    };
    taxMachine();
    CW结帐* s = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM 外部请求占用");
        exec("DELETE FROM 外部请求日志");
        exec("UPDATE 票据 SET 开票日期 = NULL, 作废日期 = NULL, 作废原因 = NULL, 作废人 = NULL");
        exec("UPDATE WYZJ SET ZJ_SKRQ = NULL, 收款方式 = NULL WHERE ZJ_CNY = '202404'");
        FakeWindowDriver driver;
        qint64 print = 0;
        printOnTheMachine({}, [&](const TicketHandBack& back) {
            print = back.requestId;
            c.meanwhile(print);
        });
        s->Combo3->setCurrentIndex(-1);
        s->Combo3->setCurrentIndex(s->Combo3->findText("9"));
        classify(s);
        fillReceipt(s, false);
        const QString before = ledgerState();
        boxes.clear();
        boxes.answer(MsgBox::Yes); // 税控发票是否正确打印了？
        confirm(s, [&](frm结账步骤* d) {
            d->Command1->click();
            EXPECT_EQ(step(d), "0") << "the dialog stays on the print";
            EXPECT_FALSE(d->InvoiceConfirmed);
            d->Command2->click();
        });
        exec("DROP TRIGGER IF EXISTS t");
        ASSERT_NE(print, 0);
        ASSERT_GE(boxes.texts().size(), 1);
        QStringList texts = boxes.texts().mid(1);
        if (!texts.isEmpty() && texts[0].contains("lines refused"))
            texts[0] = "lines refused"; // the database's failure, as the error report words it
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(rows("SELECT 未入账, 入账中, 了结, 结果 FROM 外部请求日志 WHERE ID = ?", {print}), QStringList{c.journal});
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求占用").toInt(), 0) << "its months and ticket are free";
        QList<qint64> listed;
        for (const OutsideRequests::Entry& e : OutsideRequests::unapplied(db(), "01"))
            listed << e.id;
        EXPECT_EQ(listed, c.listed ? QList<qint64>{print} : QList<qint64>{});
        EXPECT_EQ(rows("SELECT 作废原因, 开票日期 FROM 票据 WHERE 入库单编号 = 'SK1'"),
                  QStringList{SettlementStepsStore::VoidedUnrecorded + "|<null>"});
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM WYZJ WHERE 发票号码 IS NOT NULL").toInt(), 0);
        if (QString(c.name) != "the ledger changed behind its hold") {
            EXPECT_EQ(ledgerState(), before);
        }
    }
}

// A print whose desk went between the print and the recording of its ticket
// holds the months, recording for nobody: printing that invoice again first
// has the operator set the printed one aside, its number voided and the
// print settled with it, and then prints.
TEST_F(SettlementStepsTest, APrintItsDeskNeverRecordedIsSetAsideBeforeTheInvoiceIsPrintedAgain)
{
    taxMachine();
    Seed::add(db(), Seed::Ticket{.book = "SK1", .number = "00012346"});
    FakeWindowDriver driver;
    driver.clipboardAfterCopy = {"00012345", "00012346"};
    int runs = 0;
    qint64 first = 0;
    printOnTheMachine({}, [&](TicketHandBack& back) {
        if (++runs > 1)
            return;
        // The desk is killed before the settlement records the ticket.
        first = back.requestId;
        exec("UPDATE 外部请求日志 SET 进程标识 = 'killed' WHERE ID = ?", {first});
        back = {};
    });
    CW结帐* s = open();
    classify(s);
    fillReceipt(s, false);
    boxes.answer(MsgBox::Yes); // 税控发票是否正确打印了？
    boxes.answer(MsgBox::Yes); // set aside
    boxes.answer(MsgBox::Yes); // 税控发票是否正确打印了？
    confirm(s, [&](frm结账步骤* d) {
        d->Command1->click();
        EXPECT_EQ(step(d), "0");
        ASSERT_NE(first, 0);
        EXPECT_EQ(OutsideRequests::holderOfMonth(db(), zj("202404")), first) << "held, recording for nobody";
        d->Command1->click();
        EXPECT_EQ(step(d), "1") << boxes.texts().join("; ").toStdString();
        d->Command2->setEnabled(true);
        d->done(QDialog::Rejected);
    });
    ASSERT_EQ(boxes.texts().size(), 3) << boxes.texts().join("; ").toStdString();
    EXPECT_TRUE(boxes.texts()[1].startsWith("税控发票已打印但未入账：付款人 "))
        << boxes.texts()[1].toStdString();
    EXPECT_TRUE(boxes.texts()[1].contains("票据簿 SK1，票号 00012345"))
        << boxes.texts()[1].toStdString();
    EXPECT_EQ(rows("SELECT 了结, 票据号 FROM 外部请求日志 ORDER BY ID"), (QStringList{"已作废|00012345", "已入账|00012346"}));
    EXPECT_EQ(rows("SELECT 票据编号, 作废原因 FROM 票据 WHERE 入库单编号 = 'SK1' ORDER BY 票据编号"),
              (QStringList{"00012345|" + TaxStore::PrintedNotRecorded, "00012346|<null>"}));
    EXPECT_EQ(ledger("202404", "发票号码"), "00012346");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求占用").toInt(), 0);
}

// A print of the settlement whose outcome is not known holds its months:
// it is not refused as another request's, but settled in the print dialog
// by what the program's records show before the invoice is printed again.
TEST_F(SettlementStepsTest, AnEarlierPrintOfTheSettlementLeftUnknownIsSettledInThePrintDialog)
{
    taxMachine();
    FakeWindowDriver driver;
    driver.clipboardAfterCopy = {"", "00012345"}; // the first print brings no number
    printOnTheMachine();
    CW结帐* s = open();
    classify(s);
    fillReceipt(s, false);
    confirm(s, [&](frm结账步骤* d) {
        d->Command1->click();
        EXPECT_EQ(step(d), "0");
        EXPECT_EQ(rows("SELECT 状态 FROM 外部请求日志"), QStringList{"未知"});
        EXPECT_NE(OutsideRequests::holderOfMonth(db(), zj("202404")), 0) << "its months stay held";
        boxes.clear();
        boxes.answer(MsgBox::No);  // not printed, say the program's records
        boxes.answer(MsgBox::Yes); // printed now
        d->Command1->click();
        EXPECT_EQ(step(d), "1");
        d->Command2->setEnabled(true);
        d->done(QDialog::Rejected);
    });
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts()[0].startsWith("上次为这张发票的打印")) << boxes.texts()[0].toStdString();
    EXPECT_EQ(boxes.texts()[1], "税控发票是否正确打印了？");
    EXPECT_EQ(rows("SELECT 状态, 票据号 FROM 外部请求日志 ORDER BY ID"), (QStringList{"被拒绝|<null>", "已完成|00012345"}));
    EXPECT_EQ(ledger("202404", "发票号码"), "00012345");
}

// An earlier print of the settlement left unknown and found printed in the
// program's records while another number is chosen now: what is recorded
// for the months is the number it was sent for, and the one chosen stays
// free for the next print.
TEST_F(SettlementStepsTest, AnEarlierPrintFoundPrintedRecordsTheNumberItWasSentFor)
{
    taxMachine();
    Seed::add(db(), Seed::Ticket{.book = "SK1", .number = "00012346"});
    Seed::add(db(), Seed::Ticket{.book = "SK1", .number = "00012347"});
    FakeWindowDriver driver;
    driver.clipboardAfterCopy = {""}; // the first print brings no number
    int runs = 0;
    TaxPrint::setRunner([&](QWidget* parent, const TaxPrintHandOff& h) {
        frm税控发票打印 d(parent);
        d.Form_Load();
        d.SetHandOff(h);
        d.Combo2->setCurrentIndex(d.Combo2->findText("SK1", Qt::MatchStartsWith));
        if (++runs > 1)
            d.Combo1->setCurrentIndex(d.Combo1->findText("00012347"));
        d.Command1_Click();
        return d.HandBack();
    });
    CW结帐* s = open();
    classify(s);
    fillReceipt(s, false);
    confirm(s, [&](frm结账步骤* d) {
        d->Command1->click();
        EXPECT_EQ(step(d), "0");
        EXPECT_EQ(rows("SELECT 状态, 代码 FROM 外部请求日志"), QStringList{"未知|SK1 00012345"});
        boxes.clear();
        boxes.answer(MsgBox::Yes); // printed, say the program's records
        d->Command1->click();
        EXPECT_EQ(step(d), "1") << boxes.texts().join("; ").toStdString();
        d->Command2->setEnabled(true);
        d->done(QDialog::Rejected);
    });
    ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join("; ").toStdString();
    EXPECT_TRUE(boxes.texts()[0].endsWith("\n[是] 已开出，其号码为当时所选的00012345；[否] 未开出，重新打印；[取消] 以后再处理"))
        << boxes.texts()[0].toStdString();
    EXPECT_EQ(rows("SELECT 状态, 了结, 票据号 FROM 外部请求日志"), QStringList{"已完成|已入账|00012345"});
    EXPECT_EQ(ledger("202404", "发票号码"), "00012345");
    EXPECT_EQ(rows("SELECT 票据编号 FROM 票据 WHERE 入库单编号 = 'SK1' AND 开票日期 IS NULL AND 作废日期 IS NULL"
                   " ORDER BY 票据编号"),
              (QStringList{"00012346", "00012347"}));
    EXPECT_EQ(int(driver.log.count("keys {F9}")), 1) << "printed once";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 外部请求占用").toInt(), 0);
}

// A month of the settlement held by another desk's request without its
// outcome, met at each step: refused as the ledger refuses it, naming the
// request, never as changed elsewhere; nothing printed, nothing of the step
// written, nothing journaled for the settlement.
enum class HeldAt { Confirm, PrintStep, PaperStep, Voucher, Clearing };
struct HeldCase {
    const char* name;
    HeldAt at;
    const char* month; // held
    bool paper;        // 无需打印票据
};

class HeldMonthSteps : public SettlementStepsTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldMonthSteps, IsRefusedWithTheLedgersTextNamingTheRequest)
{
    const HeldCase& c = GetParam();
    int prints = 0;
    TaxPrint::setRunner([&](QWidget*, const TaxPrintHandOff&) {
        ++prints;
        return TicketHandBack{};
    });
    CW结帐* s = open();
    classify(s);
    fillReceipt(s, c.paper);
    const qint64 month = zj(c.month);
    if (c.at == HeldAt::Confirm)
        heldByAnotherDesk({month});
    QString before;
    confirm(s, [&](frm结账步骤* d) {
        if (c.at == HeldAt::Confirm) {
            ADD_FAILURE() << "the steps opened";
            return;
        }
        if (c.at == HeldAt::Voucher || c.at == HeldAt::Clearing)
            d->Command1->click(); // the paper ticket
        if (c.at == HeldAt::Clearing)
            d->Command1->click(); // the voucher
        ASSERT_EQ(step(d), c.at == HeldAt::Clearing ? "2" : c.at == HeldAt::Voucher ? "1" : "0");
        const QString at = step(d);
        heldByAnotherDesk({month});
        before = ledgerState();
        d->Command1->click();
        EXPECT_EQ(step(d), at) << "the dialog stays on the refused step";
        EXPECT_FALSE(d->Completed());
        d->Command2->setEnabled(true);
        d->done(QDialog::Rejected);
    });
    EXPECT_EQ(boxes.texts(), QStringList{heldText(month)});
    EXPECT_TRUE(boxes.texts().value(0).contains("扫码支付")) << boxes.texts().join("; ").toStdString();
    EXPECT_FALSE(boxes.texts().contains(Settlement::LedgerChanged));
    EXPECT_EQ(prints, 0) << "nothing printed";
    EXPECT_EQ(rows("SELECT 对方, 状态 FROM 外部请求日志"), QStringList{"扫码支付|已发送"}) << "nothing journaled for the settlement";
    if (!before.isEmpty()) {
        EXPECT_EQ(ledgerState(), before);
    }
    const bool ticketed = c.at == HeldAt::Voucher || c.at == HeldAt::Clearing;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM 票据 WHERE 开票日期 IS NOT NULL").toInt(), ticketed ? 1 : 0);
    EXPECT_TRUE(scalar("SELECT 结账日期 FROM 车位申请登记表 WHERE 登记ID = ?", {li}).isNull());
}

const HeldCase kHeldCases[] = {
    {"AtConfirm", HeldAt::Confirm, "202406", false},
    {"PrintStepCollectedMonth", HeldAt::PrintStep, "202404", false},
    {"PrintStepDeletedMonth", HeldAt::PrintStep, "202408", false},
    {"PaperStepCollectedMonth", HeldAt::PaperStep, "202404", true},
    {"PaperStepAdjustedMonth", HeldAt::PaperStep, "202406", true},
    {"VoucherRefundedMonth", HeldAt::Voucher, "202407", true},
    {"ClearingAdjustedMonth", HeldAt::Clearing, "202406", true},
    {"ClearingRefundedMonth", HeldAt::Clearing, "202407", true},
};
INSTANTIATE_TEST_SUITE_P(EachStep, HeldMonthSteps, ::testing::ValuesIn(kHeldCases),
                         [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

// A month a scan paid and whose collection is not recorded yet is refused at
// 结账确定 as the ledger says, before any step writes: the refund voucher
// would otherwise be written before the month's removal was refused.
TEST_F(SettlementStepsTest, AMonthPaidByAScanNotYetCollectedIsRefusedBeforeAnyStep)
{
    exec("UPDATE WYZJ SET 交易订单号 = 'JY1', 商户订单号 = 'M1' WHERE ZJ_ID = ?", {zj("202408")});
    CW结帐* s = open();
    classify(s);
    fillReceipt(s, true);
    const QString before = ledgerState();
    confirm(s, [&](frm结账步骤*) { ADD_FAILURE() << "the steps opened"; });
    EXPECT_EQ(boxes.texts(), QStringList{"202408月份已扫码支付，只能按该笔扫码支付收款，本次处理未记录"});
    EXPECT_EQ(ledgerState(), before);
    EXPECT_TRUE(scalar("SELECT 结账日期 FROM 车位申请登记表 WHERE 登记ID = ?", {li}).isNull());
}

// A print of this very invoice that another desk has sent and still waits
// for is in the air: 结账确定 refuses its months as any request's, naming
// it, and so does the print step when it comes meanwhile; nothing is
// printed and nothing journaled for this desk.
class PrintInTheAir : public SettlementStepsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PrintInTheAir, IsRefusedNamingItBeforeAnythingIsPrinted)
{
    const bool atConfirm = GetParam();
    int prints = 0;
    TaxPrint::setRunner([&](QWidget*, const TaxPrintHandOff&) {
        ++prints;
        return TicketHandBack{};
    });
    CW结帐* s = open();
    classify(s);
    fillReceipt(s, false);
    qint64 print = 0;
    if (atConfirm)
        print = heldByAnotherDesk({zj("202404")}, OutsideRequests::Party::TaxPrint);
    const QString before = ledgerState();
    confirm(s, [&](frm结账步骤* d) {
        if (atConfirm) {
            ADD_FAILURE() << "the steps opened";
            return;
        }
        print = heldByAnotherDesk({zj("202404")}, OutsideRequests::Party::TaxPrint);
        d->Command1->click();
        EXPECT_EQ(step(d), "0") << "the dialog stays on the print step";
        d->Command2->setEnabled(true);
        d->done(QDialog::Rejected);
    });
    ASSERT_NE(print, 0);
    EXPECT_EQ(boxes.texts(), QStringList{heldText(zj("202404"))});
    EXPECT_TRUE(boxes.texts().value(0).contains("税控发票")) << boxes.texts().join("; ").toStdString();
    EXPECT_EQ(prints, 0) << "nothing printed";
    EXPECT_EQ(rows("SELECT 对方, 状态 FROM 外部请求日志"), QStringList{"税控发票|已发送"});
    EXPECT_EQ(ledgerState(), before);
    EXPECT_TRUE(scalar("SELECT 结账日期 FROM 车位申请登记表 WHERE 登记ID = ?", {li}).isNull());
}
INSTANTIATE_TEST_SUITE_P(SameInvoice, PrintInTheAir, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AtConfirm" : "AtThePrintStep");
                         });

// The store alone, at the clearing: the held month's refusal comes back as
// the ledger's, and nothing of the clearing stays.
TEST_F(SettlementStepsTest, TheClearingGivesBackTheLedgersRefusalOfAHeldMonth)
{
    SettlementStepsStore::Clearing c = keepingEveryMonth();
    c.plan.keep.removeAll(zj("202408"));
    c.plan.remove = {zj("202408")};
    const qint64 other = heldByAnotherDesk({zj("202408")});
    const QString before = ledgerState();
    Ledger::Result held;
    EXPECT_EQ(SettlementStepsStore::clear(db(), c, nullptr, &held), SettlementStepsStore::Outcome::Held);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->request, other);
    EXPECT_EQ(held->text(), heldText(zj("202408")));
    EXPECT_EQ(ledgerState(), before);
    EXPECT_TRUE(scalar("SELECT 结账日期 FROM 车位申请登记表 WHERE 登记ID = ?", {li}).isNull());
}

// A scan found not paid and then paid after all is kept unapplied, and holds
// its month for the settlement as for every road: the clearing that would
// collect that month again is refused naming the payment, until the payment
// is settled (refunded).
TEST_F(SettlementStepsTest, TheClearingIsRefusedAMonthAPaymentKeptUnappliedHolds)
{
    using OutsideRequests::From;
    using OutsideRequests::Reply;
    using OutsideRequests::Said;
    const qint64 scan = heldByAnotherDesk({zj("202405")});
    OutsideRequests::reply(db(), scan, From::Operator, Reply{Said::NotMade, "核对：没有扣款"}, {}, "1002", Clock::now());
    Reply paid{Said::Made, "交易单号 J1"};
    paid.made.order = "J1";
    OutsideRequests::reply(db(), scan, From::Party, paid, {}, "1002", Clock::now());
    ASSERT_TRUE(OutsideRequests::read(db(), scan).unapplied);

    SettlementStepsStore::Clearing c = keepingEveryMonth();
    c.plan.keep.removeAll(zj("202405"));
    c.plan.collect = {zj("202405")};
    c.receiptDate = QDate(2024, 6, 15);
    c.method = "现金";
    c.collector = "王强";
    const QString before = ledgerState();
    Ledger::Result held;
    EXPECT_EQ(SettlementStepsStore::clear(db(), c, nullptr, &held), SettlementStepsStore::Outcome::Held);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->request, scan);
    EXPECT_EQ(ledgerState(), before);

    ASSERT_TRUE(OutsideRequests::settled(db(), scan, OutsideRequests::Settlement::Refunded, "交易单号 J1；已退款", "1002",
                                         Clock::now()));
    EXPECT_EQ(SettlementStepsStore::clear(db(), c), SettlementStepsStore::Outcome::Done);
    EXPECT_EQ(ledger("202405", "ZJ_SKRQ"), "2024-06-15");
}

} // namespace
