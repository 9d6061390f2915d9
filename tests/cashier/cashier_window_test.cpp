/*
 * Drives the parking-fee cashier window against a seeded test database: each test seeds offices,
 * garages, registrations and their receivable months, opens the window, then clicks tree nodes,
 * grid rows and buttons and checks grids, totals, controls and the message boxes shown. The
 * fixture fixes the clock in SetUp, so which months count as due is the same in every run, and
 * deletes the window in TearDown. Helpers find a registration's tree node by plate through the
 * window's 1-based node numbering and read one column of the months grid. Later tests also check
 * the layout: captions fitting, tree width and the collection panel's placement in twips.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QStyle>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "cashier/Cashier.h"
#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "platform/TreeIcons.h"
#include "platform/Twips.h"
#include "shell/LoginState.h"
#include "support/DbFixture.h"
#include "support/TextsFit.h"
#include "support/GridClick.h"
#include "support/OtherDesk.h"
#include "support/Seed.h"

namespace {

class CashierWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Months up to the month of this fixed clock are the ones ticked as due when a
        // registration is opened; tests rely on it.
        Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        addEmployee("1001", "张丽", "1234");
        addEmployee("1002", "王强", "1234");
        addPost("1002", "P00", "东区主管", "D01", "东区管理处", true);
        addPost("1001", "P01", "东区收费员", "D01", "东区管理处", true);
        addPost("1001", "P02", "东区收费员二", "D01", "东区管理处", false);
        // The operator logs in on post P01; his second post, P02, lets the staff lists show a
        // choice between posts.
        loginAs("1001", "D01", "P01");
        // The padded name checks that the staff lists still select the operator.
        LoginState.UserName = " 张丽 ";
        office("01", "东区管理处", "D01");
        // The default fee item carries the account code that appears in column 9 of the invoice
        // lines.
        Seed::add(db(), Seed::FeeItem{.more = {{"对应科目", "600101"}}});
        Seed::add(db(), Seed::FeeItem{.code = "0502", .name = "临时停车费"});
        // Only item 0501 gets a tax setting, at 6 %; item 0502 has none and so its lines carry
        // rate 0 and no tax codes.
        exec("INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) VALUES ('01', '0501', '222101', '304', '停车服务费', 6)");
        // The default ticket type allows eight lines per invoice, so the limit is not reached
        // except where a test adds a one-line type.
        exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 行数, 定额) VALUES ('01', '增值税普通发票', 8, 0)");
    }
    void TearDown() override
    {
        // form stays null when a test never calls open, and deleting null does nothing.
        delete form;
        Clock::reset();
        DbTest::TearDown();
    }
    void office(const QString& code, const QString& name, const QString& dept)
    {
        Seed::add(db(), Seed::Office{.code = code, .name = name, .dept = dept});
    }
    qint64 garage(const QString& office, const QString& code, const QString& name, const QString& park = {})
    {
        const qint64 id = Seed::add(db(), Seed::Garage{.office = office, .code = code, .name = name, .feeItem = "0501"});
        // Only a garage given a park server gets an interface row, which is what enables the
        // whitelist button.
        if (!park.isNull())
            exec("INSERT INTO 车库接口设置 (车库ID, 系统, 服务器, 数据库) VALUES (?, 'Quorvel', ?, '88')", {id, park});
        return id;
    }
    qint64 registration(const QString& garage, const QVariant& space, const QString& plate, const QString& owner,
                        const QString& phone = "138", const QString& cancelled = {})
    {
        // An empty cancelled date is stored as null, meaning the registration is still active.
        const qint64 id = Seed::add(db(), Seed::Registration{.garage = garage,
                                                             .plate = plate,
                                                             .owner = owner,
                                                             .registeredOn = "2024-01-05",
                                                             .cancelledOn = cancelled.isEmpty() ? QVariant() : QVariant(cancelled),
                                                             .more = {{"联系电话", phone}, {"地址", "1栋101"}, {"ZH_ID", 12},
                                                                      {"客户编号", "K01"}}});
        // A registration without a space of its own.
        exec("UPDATE 车位申请登记表 SET 车位编号 = ? WHERE 登记ID = ?", {space, id});
        return id;
    }
    void receivable(qint64 dj, const QString& month, const QString& amount, const QString& paid = {},
                    const QString& item = "0501")
    {
        // An empty paid date stores null, so the month is still receivable.
        Seed::add(db(), Seed::Month{.registration = dj, .month = month, .item = item, .amount = amount,
                                    .received = paid.isEmpty() ? QVariant() : QVariant(paid)});
    }
    void open()
    {
        form = new frm停车费收费;
        // Replaces the settings dialog with a counter, so tests can check it was opened and change
        // the settings meanwhile.
        form->openInvoicingSettings = [this](QWidget*) { ++settingsShown; };
        form->show();
        // Form_Load is called after show, as the window would receive it on opening.
        form->Form_Load();
    }
    QStringList nodeTexts(QTreeWidgetItem* parent) const
    {
        QStringList out;
        for (int i = 0; i < parent->childCount(); ++i)
            out << parent->child(i)->text(0);
        return out;
    }
    // LoadedRegistrations is indexed from 0 while nodeOf counts from 1, hence the i - 1.
    QTreeWidgetItem* nodeOfPlate(const QString& plate) const
    {
        for (int i = 1; i <= form->registrationTree()->LoadedRegistrations.size(); ++i)
            if (form->registrationTree()->LoadedRegistrations[i - 1].牌照号 == plate)
                return form->registrationTree()->nodeOf(i);
        return nullptr;
    }
    // Emits the tree's click signal directly, as a mouse click on the plate's node would.
    void click(const QString& plate) { form->registrationTree()->TreeView1->itemClicked(nodeOfPlate(plate), 0); }
    // Column c of every receivable row, joined by ",".
    QString receivableColumn(int c) const
    {
        QStringList out;
        // Row 0 is the header, so rows start at 1.
        for (int r = 1; r < form->MSFlexGrid1->Rows(); ++r)
            out << form->MSFlexGrid1->TextMatrix(r, c);
        return out.join(',');
    }
    // Clicks the month column of the row, which toggles that row's tick.
    void clickRow(int row) { GridClick::click(form->MSFlexGrid1, row, frm停车费收费::RMonth); }
    frm停车费收费* form = nullptr;
    int settingsShown = 0;
};

} // namespace

TEST_F(CashierWindowTest, ASingleOfficeFillsTheTreeInSpaceOrder)
{
    garage("01", "2", "二号车库");
    garage("01", "1", "一号车库", "1001");
    registration("1", "10", "粤A10", "十号");
    registration("1", "9", "粤A9", "九号");
    registration("1", QVariant(), "粤A00", "无位");
    registration("1", "100", "粤A100", "百号");
    registration("1", "2", "粤A2", "二号");
    // Cancelled registrations are not loaded: six are seeded and five are expected.
    registration("1", "3", "粤A3", "已退", "138", "2024-05-01");
    open();
    EXPECT_EQ(form->registrationTree()->Combo9->currentText(), "01 东区管理处");
    ASSERT_EQ(form->registrationTree()->TreeView1->topLevelItemCount(), 2);
    QTreeWidgetItem* g1 = form->registrationTree()->TreeView1->topLevelItem(0);
    EXPECT_EQ(g1->text(0), "1 一号车库");
    EXPECT_EQ(g1->data(0, RegistrationTreePanel::KeyRole).toString(), "C1,01");
    // Registrations sort by space as a number, not as text: no space first, then 2, 9, 10, 100.
    EXPECT_EQ(nodeTexts(g1), QStringList({" 【粤A00】  无位", "2 【粤A2】  二号", "9 【粤A9】  九号", "10 【粤A10】  十号",
                                          "100 【粤A100】  百号"}));
    // A garage with no registrations still shows as a node, with no children.
    EXPECT_EQ(form->registrationTree()->TreeView1->topLevelItem(1)->childCount(), 0);
    EXPECT_EQ(form->registrationTree()->LoadedRegistrations.size(), 5);
    // The operator's own name is chosen in both staff lists, the first of his posts.
    EXPECT_EQ(form->Picture4->Combo6->count(), 3);
    EXPECT_EQ(form->Picture4->Combo6->currentIndex(), 1);
    EXPECT_EQ(form->Picture4->Combo7->currentIndex(), 1);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(CashierWindowTest, TwoOfficesWaitForAChoice)
{
    office("03", "南区管理处", "D01");
    garage("01", "1", "一号车库");
    open();
    EXPECT_EQ(form->registrationTree()->Combo9->count(), 2);
    // With more than one office nothing is selected and the tree stays empty until the operator
    // chooses.
    EXPECT_EQ(form->registrationTree()->Combo9->currentIndex(), -1);
    EXPECT_EQ(form->registrationTree()->TreeView1->topLevelItemCount(), 0);
    form->registrationTree()->Combo9->setCurrentIndex(0);
    EXPECT_EQ(form->registrationTree()->TreeView1->topLevelItemCount(), 1);
}

TEST_F(CashierWindowTest, TheLastCashMethodIsChosen)
{
    exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('银行卡'), ('现金'), ('微信'), ('现金（零钱）')");
    open();
    // Of the four methods the last one containing the cash word is chosen, not the first.
    EXPECT_EQ(form->Picture4->Combo3->currentText(), "现金（零钱）");
    EXPECT_TRUE(form->Picture4->Command12->isEnabled());
    form->Picture4->Combo3->setCurrentIndex(2);
    // No QR-payment endpoint: a wallet method is recorded like cash.
    EXPECT_FALSE(form->Picture4->Command16->isEnabled());
    EXPECT_TRUE(form->Picture4->Command12->isEnabled());
}

TEST_F(CashierWindowTest, SearchFindsExactValuesOneAfterAnother)
{
    garage("01", "1", "一号车库");
    registration("1", "1", "粤A1", "陈明", "137");
    registration("1", "2", "粤A2", "林芳", "139");
    registration("1", "3", "粤A3", "陈明", "138");
    registration("1", "4", "粤A4", "陈明", "136", "2024-01-01");
    open();
    form->registrationTree()->Command6->click();
    EXPECT_TRUE(form->Frame1[1]->isVisible());
    EXPECT_EQ(form->Label1[2]->text(), "车牌号");

    form->Text1[0]->setText("粤a2");
    form->registrationTree()->Command1->click();
    form->Text1[0]->setText("粤A2 ");
    form->registrationTree()->Command1->click();
    // Lowercase and a trailing space both fail, so the match is on the exact text.
    EXPECT_EQ(boxes.texts(), QStringList({"没有匹配的登记信息", "没有匹配的登记信息"}));
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    boxes.clear();

    form->registrationTree()->Combo1->setCurrentIndex(1);
    EXPECT_EQ(form->Label1[2]->text(), "车主姓名");
    form->Text1[0]->setText("陈明");
    form->registrationTree()->Command1->click();
    // A hit renames the button so the next click continues from the found registration.
    EXPECT_EQ(form->registrationTree()->Command1->text(), "下一个");
    EXPECT_EQ(form->MSFlexGrid2->TextMatrix(1, 1), "粤A1");
    EXPECT_EQ(form->registrationTree()->TreeView1->currentItem(), nodeOfPlate("粤A1"));
    form->registrationTree()->Command1->click();
    EXPECT_EQ(form->MSFlexGrid2->TextMatrix(1, 1), "粤A3");
    // The cancelled registration is not found: the end of the list.
    form->registrationTree()->Command1->click();
    EXPECT_EQ(boxes.texts(), QStringList{"没有匹配的登记信息"});
    // After reporting no more matches the search resets to its start, and the next click finds the
    // first match again.
    EXPECT_EQ(form->registrationTree()->Command1->text(), "检索");
    form->registrationTree()->Command1->click();
    EXPECT_EQ(form->MSFlexGrid2->TextMatrix(1, 1), "粤A1");
    // Choosing a field starts again at the first registration.
    form->registrationTree()->Combo1->setCurrentIndex(2);
    form->registrationTree()->Combo1->setCurrentIndex(1);
    form->registrationTree()->Command1->click();
    EXPECT_EQ(form->MSFlexGrid2->TextMatrix(1, 1), "粤A1");
    // Command7 closes the search frame.
    form->registrationTree()->Command7->click();
    EXPECT_FALSE(form->Frame1[1]->isVisible());
}

TEST_F(CashierWindowTest, ARegistrationShowsItsRowAndMonths)
{
    garage("01", "1", "一号车库", "1001");
    const qint64 dj = registration("1", "007", "粤A12345", "陈明");
    receivable(dj, "202403", "300", "2024-03-05");
    receivable(dj, "202404", "300");
    receivable(dj, "202405", "300");
    receivable(dj, "202406", "300");
    receivable(dj, "202406", "50", {}, "0502");
    receivable(dj, "202407", "300");
    open();
    click("粤A12345");
    // The registration row as the window writes it: the date in year/month/day without padding,
    // the customer number quoted, a null column shown as Null, the ID last.
    const QStringList row = {"1", "粤A12345", "陈明", "2024/1/5", "1栋101", "138", "01 东区管理处", "1 一号车库",
                             "007", "", "12", "Null", "'K01'", QString::number(dj)};
    for (int c = 0; c < row.size(); ++c)
        EXPECT_EQ(form->MSFlexGrid2->TextMatrix(1, c), row[c]) << c;
    EXPECT_EQ(form->Picture4->Text5[0]->text(), "陈明【粤A12345】");
    EXPECT_EQ(form->Picture4->Text5[2]->text(), "1栋101");

    EXPECT_EQ(receivableColumn(frm停车费收费::RMonth), "202403,202404,202405,202406,202406,202407");
    const QString P = frm停车费收费::PaidMark, V = frm停车费收费::TickedMark, O = frm停车费收费::UntickedMark;
    // The paid month is marked paid, months up to the clock's month are ticked, the later month is
    // left unticked.
    EXPECT_EQ(receivableColumn(frm停车费收费::RState), QStringList({P, V, V, V, V, O}).join(','));
    EXPECT_EQ(receivableColumn(frm停车费收费::RAmount), "300.00,300.00,300.00,300.00,50.00,300.00");
    EXPECT_EQ(receivableColumn(frm停车费收费::RPaid), "2024/3/5,,,,,");
    EXPECT_EQ(receivableColumn(frm停车费收费::RItem), "月租停车费,月租停车费,月租停车费,月租停车费,临时停车费,月租停车费");
    // The total is the ticked rows: three months of 300 plus the 50 of the second item, 950.00.
    EXPECT_EQ(form->Text2->text(), "950.00");
    // The label shows the last paid month.
    EXPECT_EQ(form->Label1[11]->text(), "停车费已缴纳到 2024-03");

    // The lines: the parking fee at 6 % over three months, the other item untaxed.
    FlexGrid* g = form->Picture4->MSFlexGrid3;
    ASSERT_EQ(g->Rows(), 3);
    // Three months of 300 make 900; at 6 % the tax is 900 - 900 / 1.06 = 50.94, leaving 849.06, or
    // 283.018868 for each month.
    const QStringList line1 = {"月租停车费", "202404,202405,202406", "月", "3", "300.00", "900.00", "0.06", "50.94", "",
                               "600101", "0501", "222101", "304", "停车服务费", "283.018868", "849.06"};
    for (int c = 0; c < line1.size(); ++c)
        EXPECT_EQ(g->TextMatrix(1, c), line1[c]) << c;
    // The second line, the untaxed item, has rate 0, no tax code and its full 50 as unit price.
    EXPECT_EQ(g->TextMatrix(2, 6), "0");
    EXPECT_EQ(g->TextMatrix(2, 12), "");
    EXPECT_EQ(g->TextMatrix(2, 14), "50.000000");
    // The tax cell is painted red.
    EXPECT_EQ(g->CellBackColor(1, 8), QColor(255, 0, 0));
    EXPECT_EQ(form->Text1[1]->text(), "950.00");
    // Income is 849.06 plus the untaxed 50, that is 899.06; the tax 50.94 is shown apart.
    EXPECT_EQ(form->Text1[2]->text(), "899.06");
    EXPECT_EQ(form->Text1[3]->text(), "50.94");
    // The garage is linked to the parking cloud: its whitelist can be sent.
    EXPECT_TRUE(form->Command11->isEnabled());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(CashierWindowTest, TicksAndTheChecksOfStartingACollection)
{
    garage("01", "1", "一号车库");
    const qint64 dj = registration("1", "1", "粤A1", "陈明");
    receivable(dj, "202406", "300");
    receivable(dj, "202407", "300");
    receivable(dj, "202408", "300");
    receivable(dj, "202409", "300");
    open();
    click("粤A1");
    EXPECT_EQ(form->Text2->text(), "300.00");
    // Only the clock's month is due, so this untick leaves no lines and a zero total.
    clickRow(1); // untick the only due month
    EXPECT_EQ(form->Picture4->MSFlexGrid3->Rows(), 1);
    EXPECT_EQ(form->Text1[2]->text(), "0");
    EXPECT_EQ(form->Text2->text(), "0.00");
    // Command2 starts a collection; with nothing ticked it only shows the message.
    form->Command2->click();
    EXPECT_EQ(boxes.texts(), QStringList{"请选择要收费的记录"});
    boxes.clear();

    clickRow(1);
    // Ticking the first and third months leaves a gap; the lines grid still lists both months in
    // one line.
    clickRow(3);
    EXPECT_EQ(form->Text2->text(), "600.00");
    EXPECT_EQ(form->Text1[1]->text(), "600.00");
    EXPECT_EQ(form->Picture4->MSFlexGrid3->TextMatrix(1, 1), "202406,202408");
    form->Command2->click();
    // A gap in the ticked months is refused and the collection panel stays hidden.
    EXPECT_EQ(boxes.texts(), QStringList{"您遗漏202407这份账单，请核对！"});
    EXPECT_FALSE(form->Picture4->isVisible());
    boxes.clear();

    clickRow(2);
    form->Command2->click();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    EXPECT_TRUE(form->Picture4->isVisible());
    // The panel's collection date starts at the fixed clock's day.
    EXPECT_EQ(form->Picture4->DTPicker1->date(), QDate(2024, 6, 15));
    // A click on the months hides the panel again.
    clickRow(4);
    EXPECT_FALSE(form->Picture4->isVisible());
    // After the months change the line is rebuilt with all four ticked months.
    EXPECT_EQ(form->Picture4->MSFlexGrid3->TextMatrix(1, 3), "4");
}

TEST_F(CashierWindowTest, AnotherDesksChangeIsListedWhenTheWindowIsActivatedAgain)
{
    garage("01", "1", "一号车库");
    const qint64 dj = registration("1", "1", "粤A1", "陈明");
    receivable(dj, "202405", "300");
    receivable(dj, "202406", "300");
    receivable(dj, "202407", "300");
    open();
    click("粤A1");
    // Ticking the third month makes all three months due, 900.00.
    clickRow(3); // the operator's own tick
    EXPECT_EQ(form->Text2->text(), "900.00");
    // Nothing changed: the ticks stay as the operator left them.
    form->Form_Activate();
    EXPECT_EQ(form->Text2->text(), "900.00");
    EXPECT_EQ(receivableColumn(frm停车费收费::RPaid), ",,");

    // Another desk collects May.
    OtherDesk desk(dbPath());
    ASSERT_TRUE(desk.isOpen());
    ASSERT_TRUE(desk.run("UPDATE WYZJ SET ZJ_SKRQ = '2024-06-15', 收款方式 = '现金' WHERE ZJ_CNY = '202405'"));
    // While a collection is under way its months stay as listed (its own
    // write refuses a month taken meanwhile).
    form->Command2->click();
    ASSERT_TRUE(form->Picture4->isVisible());
    // With the panel open, activation does not relist the months.
    form->Form_Activate();
    EXPECT_EQ(receivableColumn(frm停车费收费::RPaid), ",,");
    EXPECT_EQ(form->Text2->text(), "900.00");

    clickRow(3); // the panel closes
    ASSERT_FALSE(form->Picture4->isVisible());
    // With the panel closed, activation relists: the month paid elsewhere shows as paid and the
    // operator's ticks are recomputed from the clock.
    form->Form_Activate();
    EXPECT_EQ(receivableColumn(frm停车费收费::RPaid), "2024/6/15,,");
    EXPECT_EQ(form->Text2->text(), "300.00") << "June alone is due now";
    EXPECT_EQ(form->Picture4->MSFlexGrid3->TextMatrix(1, 1), "202406");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(CashierWindowTest, NoTicketTicksBypassTheLinesAndALimitRefuses)
{
    // A receipt type allowing one line per ticket; the test expects it to be the ticket type
    // chosen on opening.
    exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 行数, 定额) VALUES ('00', '收款收据', 1, 0)");
    garage("01", "1", "一号车库");
    const qint64 dj = registration("1", "1", "粤A1", "陈明");
    receivable(dj, "202406", "300");
    receivable(dj, "202406", "50", {}, "0502");
    receivable(dj, "202407", "300");
    open();
    EXPECT_EQ(form->Picture4->Combo4->currentText(), "00 收款收据");
    // The last entry of the ticket types records no ticket.
    EXPECT_EQ(form->Picture4->Combo4->itemText(form->Picture4->Combo4->count() - 1), "不记录票据信息");
    click("粤A1");
    // One line allowed: the second item's month stays in no state.
    EXPECT_EQ(boxes.texts(), QStringList{"您所选发票只能输入1个收费项目"});
    EXPECT_EQ(receivableColumn(frm停车费收费::RState), QStringList({frm停车费收费::TickedMark, "", frm停车费收费::UntickedMark}).join(','));
    EXPECT_EQ(form->Text2->text(), "300.00");
    boxes.clear();

    form->Picture4->Combo4->setCurrentIndex(form->Picture4->Combo4->count() - 1);
    // With no ticket chosen the lines grid is rebuilt with a single line.
    EXPECT_EQ(form->Picture4->MSFlexGrid3->Rows(), 2);
    clickRow(3);
    // Ticking the third month changes the total, but the line's quantity stays 1: with no ticket
    // the ticks do not rebuild the lines.
    EXPECT_EQ(form->Picture4->MSFlexGrid3->TextMatrix(1, 3), "1");
    EXPECT_EQ(form->Text2->text(), "600.00");
    EXPECT_EQ(form->Text1[1]->text(), "600.00");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(CashierWindowTest, AGarageNodeClearsTheScreenButThePayer)
{
    garage("01", "1", "一号车库");
    const qint64 dj = registration("1", "1", "粤A1", "陈明");
    receivable(dj, "202405", "300", "2024-05-02");
    receivable(dj, "202406", "300");
    open();
    click("粤A1");
    form->Picture4->Text5[1]->setText("91440000");
    // A click on a garage node instead of a registration.
    form->registrationTree()->TreeView1->itemClicked(form->registrationTree()->TreeView1->topLevelItem(0), 0);
    EXPECT_EQ(form->MSFlexGrid1->Rows(), 1);
    EXPECT_EQ(form->MSFlexGrid2->Rows(), 1);
    EXPECT_EQ(form->Picture4->MSFlexGrid3->Rows(), 1);
    EXPECT_EQ(form->Text1[1]->text(), "0");
    // The payer name and tax number typed on the panel survive the clearing.
    EXPECT_EQ(form->Picture4->Text5[0]->text(), "陈明【粤A1】");
    EXPECT_EQ(form->Picture4->Text5[1]->text(), "91440000");
    // With no registration chosen, Command4 and the whitelist button are off.
    EXPECT_FALSE(form->Command4->isEnabled());
    EXPECT_FALSE(form->Command11->isEnabled());
}

TEST_F(CashierWindowTest, InvoicingSettingsRestampOnlyTheCodes)
{
    garage("01", "1", "一号车库");
    const qint64 dj = registration("1", "1", "粤A1", "陈明");
    receivable(dj, "202406", "150");
    open();
    click("粤A1");
    // The dialog stub changes every tax setting, rate included, while it is open.
    form->openInvoicingSettings = [this](QWidget*) {
        ++settingsShown;
        exec("UPDATE 税控盘收费项目设置 SET SKDH = '999', SKXM = '新名称', 应税科目 = '222199', 税率 = 13");
    };
    form->Picture4->Command22->click();
    EXPECT_EQ(settingsShown, 1);
    FlexGrid* g = form->Picture4->MSFlexGrid3;
    // Account, tax code and tax item name are taken from the new settings.
    EXPECT_EQ(g->TextMatrix(1, 11), "222199");
    EXPECT_EQ(g->TextMatrix(1, 12), "999");
    EXPECT_EQ(g->TextMatrix(1, 13), "新名称");
    // The rate and tax stay as computed at 6 %: 150 - 150 / 1.06 = 8.49, not recomputed at 13.
    EXPECT_EQ(g->TextMatrix(1, 6), "0.06");
    EXPECT_EQ(g->TextMatrix(1, 7), "8.49");
}

TEST_F(CashierWindowTest, TheNodesCarryTheirKeyPositionAndPictureAndAGarageOpenedShowsItOpen)
{
    const qint64 garageId = garage("01", "1", "一号车库");
    const qint64 first = registration("1", "1", "粤A1", "陈明");
    const qint64 second = registration("1", "2", "粤A2", "李华");
    open();
    QTreeWidgetItem* g = form->registrationTree()->TreeView1->topLevelItem(0);
    using Panel = RegistrationTreePanel;
    const auto look = [](QTreeWidgetItem* node) {
        return QStringList{node->data(0, Panel::KeyRole).toString(), node->data(0, Panel::TagRole).toString(),
                           node->data(0, Panel::PictureRole).toString()};
    };
    const auto icon = [](QTreeWidgetItem* node) { return node->icon(0).cacheKey(); };
    // A garage node: key C plus garage code and office, tag the garage ID, picture 3 when closed.
    EXPECT_EQ(look(g), QStringList({"C1,01", QString::number(garageId), "3"}));
    EXPECT_EQ(icon(g), TreeIcons::closed().cacheKey());
    g->setExpanded(true);
    // Expanding switches the picture to 4 and the open icon; collapsing switches back.
    EXPECT_EQ(look(g), QStringList({"C1,01", QString::number(garageId), "4"}));
    EXPECT_EQ(icon(g), TreeIcons::open().cacheKey());
    g->setExpanded(false);
    EXPECT_EQ(look(g), QStringList({"C1,01", QString::number(garageId), "3"}));
    EXPECT_EQ(icon(g), TreeIcons::closed().cacheKey());
    // A registration's node: its ID, its position in the list and its picture.
    EXPECT_EQ(look(g->child(0)), QStringList({"D" + QString::number(first), "1", "5"}));
    EXPECT_EQ(look(g->child(1)), QStringList({"D" + QString::number(second), "2", "5"}));
    EXPECT_EQ(icon(g->child(1)), TreeIcons::file().cacheKey());
    // nodeOf counts from 1, so position 2 is the second child.
    EXPECT_EQ(form->registrationTree()->nodeOf(2), g->child(1));
}

// Every caption shows whole at the window's font: labels, buttons, check
// and option boxes, on the window and its panels.
TEST_F(CashierWindowTest, EveryCaptionFitsItsControl)
{
    garage("01", "1", "一号车库");
    const qint64 dj = registration("1", "1", "粤A1", "陈明");
    receivable(dj, "202405", "300", "2024-05-02");
    open();
    click("粤A1");
    form->Picture4->TypeNote->setText("【注】自定义票据格式，将采用打印票据模式处理。");
    for (QLabel* l : form->findChildren<QLabel*>()) {
        // Wrapping labels can take more lines and so are not measured by their width.
        if (l->text().isEmpty() || l->wordWrap())
            continue;
        const int needed = l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->frameWidth() + 2 * l->margin();
        EXPECT_LE(needed, l->width()) << l->objectName().toStdString() << " " << l->text().toStdString();
    }
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
        // Buttons Qt creates internally carry names starting with qt_, and Image4 is left out of
        // the check; neither is measured.
        if (b->text().isEmpty() || b->objectName().startsWith("qt_") || b->objectName() == "Image4")
            continue;
        const bool box = qobject_cast<QCheckBox*>(b) || b->inherits("QRadioButton");
        const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        // Check and option boxes need room for their indicator, so their size hint is used; other
        // buttons need their text plus the style's frame on each side.
        const int needed = box ? b->sizeHint().width() : b->fontMetrics().horizontalAdvance(b->text()) + 2 * frame;
        EXPECT_LE(needed, b->width()) << b->objectName().toStdString() << " " << b->text().toStdString();
    }
}

// A name longer than the tree was laid out for: the tree column takes its
// room, the rest of the window moving right with the window growing, so
// every name shows whole and nothing else is cut or covered.
TEST_F(CashierWindowTest, TheTreeColumnTakesTheRoomOfItsLongestName)
{
    garage("01", "1", "一号车库");
    // The long owner name makes the node text wider than the tree was laid out for.
    registration("1", "014", "粤AD34567", "南岭贸易有限公司停车场管理部");
    registration("1", "015", "粤A1", "陈明");
    open();
    QTreeWidget* tree = form->registrationTree()->TreeView1;
    tree->expandAll();
    ExpectTreeNodesInSight(tree, "the tree");
    ExpectTextsFit(form, "the cashier");
    // As laid out: the window 16320 twips wide, the months from 3540, 12720 wide.
    const int more = form->width() - Twips::toPx(16320);
    EXPECT_GT(more, 0);
    // The months grid moves right by exactly the growth and keeps its width, so the tree's extra
    // room is taken from nowhere else.
    EXPECT_EQ(form->MSFlexGrid1->x(), Twips::toPx(3540) + more) << "moved whole";
    EXPECT_NEAR(form->MSFlexGrid1->width(), Twips::toPx(12720), 1) << "as wide as laid out";
    EXPECT_LT(form->registrationTree()->geometry().right(), form->MSFlexGrid1->x());
}

// The collection panel is a panel of its own: its controls are its
// children, at the places the window always gave them, its captions right
// of their boxes, and the window hears its choices.
TEST_F(CashierWindowTest, TheCollectionPanelHoldsItsControlsInTheirPlaces)
{
    exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('微信')");
    // Setting a QR payment endpoint is what lets the wallet method enable the QR button below.
    exec("INSERT INTO 系统设置表 (名称, 值) VALUES ('扫码支付接口URL', 'http://127.0.0.1:9/pay')");
    open();
    CollectionPanel* panel = form->findChild<CollectionPanel*>("Picture4");
    ASSERT_EQ(panel, form->Picture4);
    EXPECT_EQ(panel->parentWidget(), form);
    EXPECT_EQ(panel->size(), QSize(Twips::toPx(13200), Twips::toPx(8400)));
    // The window's arrays hold the elements the panel built.
    EXPECT_EQ(form->Text1[1], panel->Text1_1);
    EXPECT_EQ(form->Text1[3], panel->Text1_3);
    EXPECT_EQ(form->Label1[19], panel->Label1_19);
    // Places are given in twips and converted to pixels as each control was placed.
    const struct {
        const char* name;
        double left, top, width, height;
    } places[] = {
        {"Image4", 12810, 45, 300, 300},       {"Combo4", 1200, 180, 3300, 330},
        {"Option2(0)", 9660, 195, 1440, 330},  {"Label1(18)", 120, 630, 1020, 300},
        {"Label1(19)", 4560, 630, 600, 300},   {"Combo8", 5220, 600, 2100, 330},
        {"MSFlexGrid3", 120, 1050, 12960, 2700}, {"Text1(1)", 6180, 3840, 1500, 345},
        {"Text1(3)", 11580, 3840, 1500, 345},  {"Text5(4)", 1200, 5280, 11700, 345},
        {"Text6(1)", 4800, 5730, 3000, 345},   {"DTPicker2", 4200, 6210, 1800, 345},
        {"Combo3", 1200, 6690, 2400, 330},     {"Command12", 9540, 7440, 3360, 510},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        const QWidget* w = panel->findChild<QWidget*>(p.name);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->parentWidget(), panel);
        // Each control must be a direct child of the panel at its converted place.
        EXPECT_EQ(w->geometry(), QRect(Twips::toPx(p.left), Twips::toPx(p.top), Twips::toPx(p.width), Twips::toPx(p.height)));
    }
    QStringList captions;
    for (const QLabel* l : panel->findChildren<QLabel*>())
        if (l->alignment() == (Qt::AlignRight | Qt::AlignVCenter))
            captions << l->text();
    EXPECT_EQ(captions, QStringList({"票据类型", "票据簿", "票据", "合计", "合计收入", "合计税额", "付款人", "税   号",
                                     "地   址", "账   号", "备注", "移动电话", "邮箱地址", "收款日期", "开票日期", "开票人",
                                     "收款人", "收款方式"}));

    // The method chosen on the panel runs the window's wallet rule.
    ASSERT_EQ(panel->Combo3->currentText(), "现金");
    EXPECT_TRUE(panel->Command12->isEnabled());
    EXPECT_FALSE(panel->Command16->isEnabled());
    // With an endpoint set, choosing the wallet method turns off the cash button and turns on the
    // QR button.
    panel->Combo3->setCurrentIndex(panel->Combo3->findText("微信"));
    EXPECT_FALSE(panel->Command12->isEnabled());
    EXPECT_TRUE(panel->Command16->isEnabled());
}

// Registrations and their months as the window lists them on 2024-06-15:
// the state of each row (p paid, v ticked, o unticked), the total, the
// paid-through label.
TEST_F(CashierWindowTest, ATableOfRegistrationsAndTheirMonths)
{
    // One receivable month; item defaults to the taxed parking fee.
    struct Month {
        QString month, amount, paid, item = "0501";
    };
    struct Case {
        QString plate;
        QList<Month> months;
        QString listed; // months as listed
        QString states;
        QString total;
        QString label;
    };
    // Paid months are listed first, the latest first, then unpaid months in order. An unpaid month
    // older than the last paid one is still ticked, and a second item's month is ticked alongside
    // its paid month. A registration with no months shows a zero total and no label.
    const QList<Case> cases = {
        {"粤A1", {{"202405", "300", ""}, {"202406", "300", ""}, {"202407", "300", ""}}, "202405,202406,202407", "vvo",
         "600.00", ""},
        {"粤A2", {{"202406", "300", "2024-06-01"}, {"202407", "300", "2024-06-01"}, {"202408", "300", ""}},
         "202407,202406,202408", "ppo", "0.00", "停车费已缴纳到 2024-07"},
        {"粤A3", {{"202405", "350", "2024-05-03"}, {"202405", "50", "", "0502"}, {"202406", "350", ""}},
         "202405,202405,202406", "pvv", "400.00", "停车费已缴纳到 2024-05"},
        {"粤A4", {{"202312", "300", ""}, {"202401", "300", "2024-01-02"}, {"202402", "300", ""}},
         "202401,202312,202402", "pvv", "600.00", "停车费已缴纳到 2024-01"},
        {"粤A5", {}, "", "", "0.00", ""},
    };
    garage("01", "1", "一号车库");
    for (const Case& c : cases) {
        // The space is the plate without its first two characters, so each registration has its
        // own node.
        const qint64 dj = registration("1", c.plate.mid(2), c.plate, "车主");
        for (const Month& m : c.months)
            receivable(dj, m.month, m.amount, m.paid, m.item);
    }
    open();
    const auto mark = [](QChar s) {
        // Any letter other than p or v maps to the unticked mark.
        return s == 'p' ? frm停车费收费::PaidMark : s == 'v' ? frm停车费收费::TickedMark : frm停车费收费::UntickedMark;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plate.toStdString());
        click(c.plate);
        EXPECT_EQ(receivableColumn(frm停车费收费::RMonth), c.listed);
        QStringList marks;
        for (QChar s : c.states)
            marks << mark(s);
        EXPECT_EQ(receivableColumn(frm停车费收费::RState), marks.join(','));
        EXPECT_EQ(form->Text2->text(), c.total);
        EXPECT_EQ(form->Label1[11]->text(), c.label);
    }
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}
