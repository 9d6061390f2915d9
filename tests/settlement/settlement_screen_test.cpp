// The settlement screen: opened through its menu and through the
// registration screen's hand-over, the cascade of office, garage and space,
// the listing by registration, the search, the ticket books and free
// numbers, and the classified grid with its lines, totals and markers.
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
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "app/screens.h"
#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/FlexGrid.h"
#include "registration/Registration.h"
#include "requests/OutsideRequests.h"
#include "settlement/Settlement.h"
#include "shell/LoginState.h"
#include "shell/MDIForm1.h"
#include "support/DbFixture.h"
#include "support/JournalEnds.h"
#include "support/Seed.h"
#include "support/TextsFit.h"

namespace {

// Fixture that seeds two employees, their posts, two offices, two garages, three spaces, two fee
// items and two registrations, fixes the clock at 2024-06-15 10:00 and shows the main window. Each
// test then opens the settlement screen from this window. The `boxes` member it checks at the end
// of most tests collects the message boxes the screen raised.
class SettlementScreenTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The fixed clock is what the screen's first date picker starts on (2024-06-15), and it
        // places the hold times on the same day.
        Clock::set(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        RegisterScreens();
        addEmployee("1001", "张丽", "1234");
        addEmployee("1002", "王强", "1234");
        addPost("1002", "P00", "东区主管", "D01", "东区管理处", true);
        addPost("1001", "P01", "东区收费员", "D01", "东区管理处", true);
        // The login is to department D01 as 1002, and the name set below is the one the four
        // operator lists start on. The tests expect office 01 as the only office listed and ticket
        // books handed to D01 or shared with it.
        loginAs("1002", "D01", "P00");
        LoginState.UserName = "王强";
        Seed::add(db(), Seed::Office{});
        Seed::add(db(), Seed::Office{.code = "02", .name = "西区", .dept = "D02"});
        Seed::add(db(), Seed::Garage{.code = "10", .name = "十号库"});
        // Garage codes "10" and "2" are seeded in this order so that the listing's order is
        // checked. "[2]" comes before "[10]".
        Seed::add(db(), Seed::Garage{.code = "2", .name = "二号库"});
        // Spaces are seeded as 10, 9, A01, and the screen is expected to list them as 9, 10, A01.
        for (const char* n : {"10", "9", "A01"})
            Seed::add(db(), Seed::Space{.garage = "2", .number = n});
        // The default fee item is 0501 月租停车费, booked to 600101, as the grid rows below show. Item
        // 0601 books to 600102.
        Seed::add(db(), Seed::FeeItem{.more = {{"对应科目", "600101"}}});
        Seed::add(db(), Seed::FeeItem{.code = "0601", .name = "车位管理费", .more = {{"对应科目", "600102"}}});
        // 李四 on space 9: months before, in and after June 2024, paid and not, one settled.
        li = Seed::add(db(), Seed::Registration{.garage = "2", .space = "9", .vehicleType = "小型车", .plate = "粤B12345",
                                                .owner = "李四", .registeredOn = "2024-01-05",
                                                .more = {{"地址", "3栋201"}}});
        // 李四's own fee item is 0501 at 150. The 0601 month seeded below is still listed for him,
        // because he is listed by space.
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期) VALUES (?, '0501', 150, '2024-01-05')", {li});
        // Arguments are month, amount, received date, settled date and item. Only 202312 carries a
        // settled date, which makes it the row marked Ok.
        receivable(li, "202312", "150", "2023-12-03", "2024-01-01");
        receivable(li, "202403", "150", "2024-03-02");
        receivable(li, "202404", "150");
        receivable(li, "202405", "150");
        receivable(li, "202406", "150");
        // 202407 was received in March, ahead of its month. This is the month the classification
        // marks for refund.
        receivable(li, "202407", "150", "2024-03-02");
        receivable(li, "202408", "150");
        receivable(li, "202405", "80", {}, {}, "0601");
        // 王五 without a fixed space in garage 2.
        wang = Seed::add(db(), Seed::Registration{.garage = "2", .plate = "粤B7", .owner = "王五",
                                                  .registeredOn = "2024-02-01", .more = {{"地址", "5栋"}}});
        // With no space number, 王五 can only be listed by registration id, and the status line
        // shows the space as 非固定车位.
        exec("UPDATE 车位申请登记表 SET 车位编号 = NULL WHERE 登记ID = ?", {wang});
        exec("INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期) VALUES (?, '0501', 200, '2024-02-01')", {wang});
        receivable(wang, "202405", "200");
        // Listed by registration id, 王五 shows only his 0501 month, so this 0601 row never appears
        // in his grid.
        receivable(wang, "202405", "80", {}, {}, "0601"); // not one of its fee items
        // `main` is a QPointer, so it becomes null if the window is deleted elsewhere. Deleting a
        // null pointer in TearDown does nothing.
        main = new MDIForm1;
        main->show();
    }
    void TearDown() override
    {
        delete main.data();
        Clock::reset();
        DbTest::TearDown();
    }
    // An empty received or settled date is stored as a null QVariant, not an empty string. The
    // screen then sees such a month as unpaid or unsettled.
    void receivable(qint64 dj, const QString& month, const QString& amount, const QString& paid = {},
                    const QString& settled = {}, const QString& item = "0501")
    {
        Seed::add(db(), Seed::Month{.registration = dj, .month = month, .item = item, .amount = amount,
                                    .received = paid.isEmpty() ? QVariant() : QVariant(paid),
                                    .settled = settled.isEmpty() ? QVariant() : QVariant(settled)});
    }
    // Only one level of menus is searched, and entries are matched by object name, not by caption.
    // The result is nullptr when no entry matches.
    QAction* menuEntry(const QString& entry) const
    {
        for (QAction* t : main->menuBar()->actions())
            if (t->menu())
                for (QAction* a : t->menu()->actions())
                    if (a->objectName() == entry)
                        return a;
        return nullptr;
    }
    // The entry is enabled before it is triggered, so the test does not depend on the state the
    // menu left it in. The result is null when the active sub-window does not hold a settlement
    // screen.
    CW结帐* openByMenu()
    {
        QAction* entry = menuEntry("停车费结帐处理");
        EXPECT_TRUE(entry);
        entry->setEnabled(true);
        entry->trigger();
        return dynamic_cast<CW结帐*>(main->mdiArea()->activeSubWindow()->widget());
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Row 0 is the heading, so it is skipped. A grid with only its heading gives an empty string.
    static QString column(const FlexGrid* g, int c)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, c);
        return out.join(',');
    }
    // Empty cells still take their place between bars. The nine empty cells of a grid-2 row read
    // "||||||||".
    static QString row(const FlexGrid* g, int r)
    {
        QStringList out;
        for (int c = 0; c < g->Cols(); ++c)
            out << g->TextMatrix(r, c);
        return out.join('|');
    }
    // findText returns -1 for a space that is not listed, and that index leaves no space chosen.
    void chooseSpace(CW结帐* s, const QString& space)
    {
        s->Combo1->setCurrentIndex(0);
        s->Combo2->setCurrentIndex(0); // [2] 二号库, before [10] by the length of the code
        s->Combo3->setCurrentIndex(s->Combo3->findText(space));
    }
    // A request of party for the months of registration dj, journaled at
    // the time given and without an outcome: it holds them.
    qint64 hold(OutsideRequests::Party party, qint64 dj, const QList<qint64>& months, const QDateTime& at)
    {
        OutsideRequests::Request r;
        r.party = party;
        r.office = "01";
        r.registrationId = dj;
        r.months = months;
        for (qint64 id : months)
            r.amount += Ledger::read(db(), id).amount;
        r.operatorCode = "1001";
        r.waitSeconds = 20;
        const OutsideRequests::Recorded recorded = OutsideRequests::record(db(), r, at);
        EXPECT_FALSE(recorded.refused.has_value());
        return recorded.id;
    }
    // Registration ids of 李四 and 王五, set in SetUp.
    qint64 li = 0, wang = 0;
    QPointer<MDIForm1> main;
};

} // namespace

TEST_F(SettlementScreenTest, TheMenuOpensOneScreenWithItsListsLoaded)
{
    // Books are excluded from the expected list by type, state and department. B2 is fixed-amount
    // and B3 a receipt. B4's type has no unit price. B5 is written off and B6 returned. B7 belongs
    // to D02 and is expected to be listed through the sharing row, whose department code ends in a
    // blank.
    exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 类别, 摘要, 项目, 单价, 数量) VALUES"
         " ('01', '普通发票', 0, '发票', 1, 1, 1, 1), ('02', '定额发票', 1, '发票', 1, 1, 1, 1),"
         " ('03', '收据', 0, '收据', 1, 1, 1, 1), ('04', '简易发票', 0, '发票', 1, 1, 0, 1)");
    exec("INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('B1', '01'), ('B2', '02'), ('B3', '03'), ('B4', '04'),"
         " ('B5', '01'), ('B6', '01'), ('B7', '01')");
    exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('L1', 'D01'), ('L2', 'D02')");
    exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期, 归还日期) VALUES ('L1', 'B1', NULL, NULL),"
         " ('L1', 'B2', NULL, NULL), ('L1', 'B3', NULL, NULL), ('L1', 'B4', NULL, NULL), ('L1', 'B5', '2024-01-01', NULL),"
         " ('L1', 'B6', NULL, '2024-01-01'), ('L2', 'B7', NULL, NULL)");
    exec("INSERT INTO 票据共用设置 (共用部门编号, 领用部门编号) VALUES ('D01', 'D02 ')");
    exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('微信')");

    CW结帐* s = openByMenu();
    ASSERT_TRUE(s);
    // A second trigger must bring back the open screen, not open another one.
    menuEntry("停车费结帐处理")->trigger();
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->windowTitle(), "结帐");
    EXPECT_EQ(s->objectName(), "CW结帐");
    EXPECT_EQ(items(s->Combo1), QStringList({"01 东区"}));
    // The office and payment lists start with nothing chosen, so nothing is listed until a choice
    // is made.
    EXPECT_EQ(s->Combo1->currentIndex(), -1);
    EXPECT_EQ(items(s->Combo6), QStringList({"现金", "微信"}));
    EXPECT_EQ(s->Combo6->currentIndex(), -1);
    EXPECT_EQ(items(s->Combo4), QStringList({"B1 普通发票", "B7 普通发票"}));
    EXPECT_EQ(items(s->Combo7), QStringList({"王强", "张丽"}));
    for (QComboBox* box : {s->Combo7, s->Combo8, s->Combo9, s->Combo10})
        EXPECT_EQ(box->currentText(), "王强");
    EXPECT_TRUE(s->Option1[1]->isChecked());
    EXPECT_FALSE(s->Combo4->isEnabled());
    EXPECT_FALSE(s->Command1->isEnabled());
    EXPECT_FALSE(s->Command2->isEnabled());
    EXPECT_EQ(s->DTPicker1[0]->date(), QDate(2024, 6, 15));
    // Columns 8 and 9 hold the fee item code and the ledger id of each row, and they are kept at
    // zero width.
    EXPECT_EQ(s->MSFlexGrid1->ColWidth(8), 0);
    EXPECT_EQ(s->MSFlexGrid1->ColWidth(9), 0);
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(SettlementScreenTest, FreeNumbersOfABookLeaveOutIssuedAndVoidedOnes)
{
    exec("INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额, 类别, 摘要, 项目, 单价, 数量) VALUES ('01', '普通发票', 0, '发票', 1, 1, 1, 1)");
    Seed::add(db(), Seed::Book{});
    exec("INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('L1', 'D01')");
    exec("INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('L1', 'B1')");
    // Ticket 0001 has been issued and 0002 voided, so only 0003 and 0004 are free. They are
    // inserted out of order to check that the list is sorted.
    exec("INSERT INTO 票据 (入库单编号, 票据编号, 开票日期, 作废日期) VALUES ('B1', '0003', NULL, NULL), ('B1', '0001', '2024-01-01', NULL),"
         " ('B1', '0002', NULL, '2024-02-01'), ('B1', '0004', NULL, NULL)");
    CW结帐* s = openByMenu();
    s->Check4->setChecked(true);
    EXPECT_TRUE(s->Combo4->isEnabled());
    s->Combo4->setCurrentIndex(0);
    EXPECT_EQ(items(s->Combo5), QStringList({"0003", "0004"}));
    EXPECT_EQ(s->Combo5->currentIndex(), 0);
    // Each free number carries its ticket's row id as item data. Only the text is shown.
    EXPECT_EQ(s->Combo5->itemData(0).toLongLong(), scalar("SELECT ID FROM 票据 WHERE 票据编号 = '0003'").toLongLong());
    // Unchecking only disables the lists, as the message below says.
    s->Check4->setChecked(false);
    EXPECT_FALSE(s->Combo5->isEnabled());
    EXPECT_EQ(s->Combo5->count(), 2) << "the lists keep their contents";
}

TEST_F(SettlementScreenTest, ChoosingASpaceListsItsLiveRegistration)
{
    CW结帐* s = openByMenu();
    s->Combo1->setCurrentIndex(0);
    EXPECT_EQ(items(s->Combo2), QStringList({"[2] 二号库", "[10] 十号库"}));
    s->Combo2->setCurrentIndex(0);
    EXPECT_EQ(items(s->Combo3), QStringList({"9", "10", "A01"}));
    s->Combo3->setCurrentIndex(0);
    EXPECT_EQ(s->ListedRegistration(), li);
    EXPECT_EQ(s->StatusPanel2->text(), "李四 3栋201 登记日期:2024/1/5 小型车");
    EXPECT_EQ(s->MSFlexGrid1->Rows(), 9);
    // Column 0 numbers the rows, and column 6 stays empty. Dates are shown without leading zeros.
    // The last cell is the ledger id, which is the first one inserted for this row.
    EXPECT_EQ(row(s->MSFlexGrid1, 1), QString("1|月租停车费|202312|150.00|2023/12/3|Ok||600101|0501|%1")
                                          .arg(scalar("SELECT MIN(ZJ_ID) FROM WYZJ").toInt()));
    // The 0501 months come in month order and the 0601 month comes last. That gives eight rows
    // under the heading, nine in all.
    EXPECT_EQ(column(s->MSFlexGrid1, 2), "202312,202403,202404,202405,202406,202407,202408,202405");
    EXPECT_EQ(column(s->MSFlexGrid1, 4), "2023/12/3,2024/3/2,,,,2024/3/2,,");
    EXPECT_TRUE(s->Command1->isEnabled());
    EXPECT_FALSE(s->Command2->isEnabled());

    // A space nobody holds lists nothing.
    s->Combo3->setCurrentIndex(1);
    EXPECT_EQ(s->StatusPanel2->text(), "车位尚未登记过");
    EXPECT_EQ(s->MSFlexGrid1->Rows(), 1);
    EXPECT_FALSE(s->Command1->isEnabled());
    // A cancelled registration is not listed by its space.
    exec("UPDATE 车位申请登记表 SET 注销日期 = '2024-06-01' WHERE 登记ID = ?", {li});
    s->Combo3->setCurrentIndex(0);
    EXPECT_EQ(s->StatusPanel2->text(), "车位尚未登记过");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

// A month held by an outside request without its outcome is listed as held,
// as the cashier lists one: in red, the request named where its receipt date
// would be and whole in the row's tip, in sight within the grid; the grid
// keeps its columns, the one without a heading stays empty. Once the request
// ends the month is listed as any other.
TEST_F(SettlementScreenTest, AMonthHeldByAnOutsideRequestIsListedNamingTheRequest)
{
    const QColor red = Colours::toColor(Colours::Red);
    // June is the fifth listed row: 202312, 202403, 202404, 202405, 202406.
    const qint64 june = scalar("SELECT ZJ_ID FROM WYZJ WHERE DJ_ID = ? AND ZJ_CNY = '202406'", {li}).toLongLong();
    const qint64 scan = hold(OutsideRequests::Party::QrPayment, li, {june}, QDateTime(QDate(2024, 6, 15), QTime(9, 58, 7)));
    CW结帐* s = openByMenu();
    chooseSpace(s, "9");
    const QString scanWhole = "扫码支付尚无结果（金额 150.00，发送于 2024-06-15 09:58:07）";
    ASSERT_EQ(s->MSFlexGrid1->TextMatrix(5, 2), "202406");
    EXPECT_EQ(s->MSFlexGrid1->TextMatrix(5, 4), "扫码支付尚无结果");
    // The column with no heading stays empty on all eight rows, even on the held one.
    EXPECT_EQ(column(s->MSFlexGrid1, 6), ",,,,,,,");
    EXPECT_EQ(s->MSFlexGrid1->TextMatrix(0, 6), "");
    EXPECT_EQ(s->MSFlexGrid1->TextMatrix(0, 4), "收款日期");
    // Columns 1 to 7 of the held row are red. Row 4 next to it is not, so the colour is per row.
    for (int c = 1; c < 8; ++c) {
        EXPECT_EQ(s->MSFlexGrid1->CellForeColor(5, c), red) << c;
        EXPECT_NE(s->MSFlexGrid1->CellForeColor(4, c), red) << c;
    }
    EXPECT_EQ(s->MSFlexGrid1->RowToolTip(5), scanWhole);
    EXPECT_EQ(s->MSFlexGrid1->RowToolTip(4), "");
    EXPECT_EQ(s->MSFlexGrid1->Cols(), 10);
    EXPECT_EQ(s->MSFlexGrid1->ColWidth(8), 0);
    EXPECT_EQ(s->MSFlexGrid1->ColWidth(9), 0);
    ExpectGridCellsFit(s->MSFlexGrid1, "listed by space");
    ExpectGridCellsInSight(s->MSFlexGrid1, "listed by space");
    // The first picker is the settlement date. The second picker's date also feeds the
    // classification.
    s->DTPicker1[0]->setDate(QDate(2024, 6, 20));
    s->DTPicker1[1]->setDate(QDate(2024, 7, 1));
    s->Command1->click();
    // The held June row shows 调整 in the action column while column 4 still names the request.
    EXPECT_EQ(column(s->MSFlexGrid1, 5), "Ok,不变,补收,补收,调整,退款,删除,补收") << "the hold is shown beside the action";
    EXPECT_EQ(s->MSFlexGrid1->TextMatrix(5, 4), "扫码支付尚无结果");
    EXPECT_EQ(s->MSFlexGrid1->RowToolTip(5), scanWhole);
    ExpectGridCellsInSight(s->MSFlexGrid1, "classified");

    // Ended, the month is free again, listed as any other.
    OutsideRequests::endAlone(db(), scan, {OutsideRequests::Event::AnsweredNot, "没有扣款", {}, "1001", Clock::now()});
    // Setting the same index again would not signal a change. Passing through -1 forces the grid
    // to be listed afresh.
    s->Combo3->setCurrentIndex(-1);
    chooseSpace(s, "9");
    EXPECT_EQ(s->MSFlexGrid1->TextMatrix(5, 4), "");
    EXPECT_NE(s->MSFlexGrid1->CellForeColor(5, 1), red);
    EXPECT_EQ(s->MSFlexGrid1->RowToolTip(5), "");

    // Listed by registration, the same.
    const qint64 may = scalar("SELECT ZJ_ID FROM WYZJ WHERE DJ_ID = ? AND ZJ_LX = '0501'", {wang}).toLongLong();
    hold(OutsideRequests::Party::EInvoice, wang, {may}, QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    // The grid is listed straight from a registration id, without going through office, garage and
    // space.
    s->应收列表(qint32(wang));
    EXPECT_EQ(s->MSFlexGrid1->TextMatrix(1, 4), "电子发票尚无结果");
    EXPECT_EQ(s->MSFlexGrid1->CellForeColor(1, 1), red);
    EXPECT_EQ(s->MSFlexGrid1->RowToolTip(1), "电子发票尚无结果（金额 200.00，发送于 2024-06-15 10:00:00）");
    ExpectGridCellsFit(s->MSFlexGrid1, "listed by registration");
    ExpectGridCellsInSight(s->MSFlexGrid1, "listed by registration");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(SettlementScreenTest, ClassificationFillsTheGridLinesTotalsAndMarkers)
{
    CW结帐* s = openByMenu();
    chooseSpace(s, "9");
    s->DTPicker1[0]->setDate(QDate(2024, 6, 20));
    s->DTPicker1[1]->setDate(QDate(2024, 7, 1));
    s->Command1->click();
    // Traced from the seeded months: 202312 is settled, so Ok. 202403 is paid and unchanged.
    // 202404 and 202405 are unpaid and collected. June is held and adjusted. 202407 is paid ahead
    // and refunded. 202408 is removed. The 0601 May month is collected.
    EXPECT_EQ(column(s->MSFlexGrid1, 5), "Ok,不变,补收,补收,调整,退款,删除,补收");
    // Collection lines group by fee item: two 0501 months at 150 give 300, and one 0601 month
    // gives 80. The summary carries the address in brackets, then the owner and the plate.
    EXPECT_EQ(row(s->MSFlexGrid2, 1), "月租停车费|结账补收[3栋201] 李四(粤B12345)的月租停车费||2|150|300||600101|0501");
    EXPECT_EQ(row(s->MSFlexGrid2, 2), "车位管理费|结账补收[3栋201] 李四(粤B12345)的车位管理费||1|80|80||600102|0601");
    EXPECT_EQ(row(s->MSFlexGrid2, 3), "||||||||");
    EXPECT_EQ(s->Text1[0]->text(), "结账退[3栋201] 李四(粤B12345)的月租停车费");
    EXPECT_EQ(s->Text1[0]->property("Tag").toString(), "月租停车费");
    EXPECT_EQ(s->Text3[0]->text(), "600101");
    EXPECT_EQ(s->Text4[0]->text(), "月租停车费");
    EXPECT_EQ(s->Text5[0]->text(), "150.00");
    EXPECT_EQ(s->Text5[1]->text(), "0.00");
    // Collected is 300 + 80 = 380 and refunded is 150. The third total is refund minus collection:
    // 150 − 380 = −230.
    EXPECT_EQ(s->Text2[0]->text(), "380.00");
    EXPECT_EQ(s->Text2[1]->text(), "150.00");
    EXPECT_EQ(s->Text2[2]->text(), "-230.00");
    // Picture1[0] shows while something is collected and Picture1[1] while something is refunded.
    EXPECT_FALSE(s->Picture1[0]->isHidden());
    EXPECT_FALSE(s->Picture1[1]->isHidden());
    EXPECT_EQ(s->Text6->text(), "3栋201 李四");
    EXPECT_EQ(s->SSTab1->currentIndex(), 0) << "the ticket tab stays in front";
    EXPECT_TRUE(s->Command2->isEnabled());

    // A rerun with the settlement in March leaves nothing of the first run.
    s->DTPicker1[0]->setDate(QDate(2024, 3, 1));
    s->DTPicker1[1]->setDate(QDate(2024, 2, 1));
    s->Command1->click();
    // With the settlement in March, the two paid months 202403 and 202407 are refunded, 150 + 150
    // = 300. Everything else not settled is removed, so there is no collection line.
    EXPECT_EQ(column(s->MSFlexGrid1, 5), "Ok,退款,删除,删除,删除,退款,删除,删除");
    EXPECT_EQ(row(s->MSFlexGrid2, 1), "||||||||");
    EXPECT_TRUE(s->Picture1[0]->isHidden());
    // With nothing collected, the ticket tab is disabled and the voucher tab is brought to the
    // front.
    EXPECT_FALSE(s->SSTab1->isTabEnabled(0));
    EXPECT_EQ(s->SSTab1->currentIndex(), 1) << "only the voucher tab is in use";
    EXPECT_EQ(s->Text5[0]->text(), "300.00");
    EXPECT_EQ(s->Text2[2]->text(), "300.00");
    // Another registration listed: nothing of this one's result stays.
    s->Combo3->setCurrentIndex(1);
    EXPECT_EQ(s->Text2[1]->text(), "0.00");
    EXPECT_EQ(s->Text1[0]->text(), "");
    EXPECT_TRUE(s->Picture1[1]->isHidden());
    EXPECT_FALSE(s->Command2->isEnabled());
    s->结账确定(); // nothing classified: nothing happens
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(SettlementScreenTest, MoreCollectionLinesThanTheInvoiceTakesAreRefusedWhole)
{
    // Four extra fee items 070 to 073, each at 10 for 202401. Together with 0501 and 0601 this
    // makes six collection lines.
    for (int i = 0; i < 4; ++i) {
        const QString code = QString("07%1").arg(i);
        Seed::add(db(), Seed::FeeItem{.code = code, .name = QString("杂项%1").arg(i), .more = {{"对应科目", "6009"}}});
        receivable(li, "202401", "10", {}, {}, code);
    }
    CW结帐* s = openByMenu();
    chooseSpace(s, "9");
    s->Command1->click(); // six lines: no grid takes them
    ASSERT_EQ(boxes.texts(), QStringList({Settlement::TooManyCollectionLines}));
    // Twelve rows are listed: eight seeded and four extra. A refused classification leaves the
    // action column blank except for the settled row.
    EXPECT_EQ(column(s->MSFlexGrid1, 5), "Ok,,,,,,,,,,,");
    EXPECT_EQ(row(s->MSFlexGrid2, 1), "||||||||");
    EXPECT_EQ(s->Text2[0]->text(), "0.00");
    EXPECT_TRUE(s->Picture1[0]->isHidden());
    EXPECT_FALSE(s->Command2->isEnabled());

    // Four lines fit a paper ticket but not the tax-control invoice.
    exec("DELETE FROM WYZJ WHERE ZJ_LX IN ('070', '071')");
    s->Combo3->setCurrentIndex(-1);
    // Passing through -1 forces a relisting, since index 0 was already chosen.
    s->Combo3->setCurrentIndex(0);
    boxes.clear();
    s->Command1->click();
    EXPECT_EQ(boxes.texts(), QStringList({Settlement::TooManyTaxControlLines}));
    boxes.clear();
    // Checking Check4 moves to the paper ticket, which takes all four lines.
    s->Check4->setChecked(true);
    s->Command1->click();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_TRUE(s->Command2->isEnabled());
    // The fourth line of the collection grid is the last of the four, 杂项3.
    EXPECT_EQ(row(s->MSFlexGrid2, 4).section('|', 0, 0), "杂项3");
    s->Check4->setChecked(false);
    EXPECT_FALSE(s->Command2->isEnabled()) << "the invoice no longer takes the lines";
}

TEST_F(SettlementScreenTest, TheSearchBindsItsValuesAndListsTheSpaceFound)
{
    CW结帐* s = openByMenu();
    s->Check2->setChecked(true);
    // A name full of quotes must find nothing rather than every row. The screen is expected to
    // bind the search values, not splice them into its query.
    s->Text7->setText("李' OR '1'='1");
    s->Command3->click();
    EXPECT_EQ(boxes.texts(), QStringList({"没有找到相应记录，请核对！"}));
    boxes.clear();
    s->Text7->setText("李四");
    // The search narrows by both name and plate here, and must choose office, garage and space and
    // list 李四.
    s->Check3->setChecked(true);
    s->Text8->setText("粤B12345");
    s->Command3->click();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    EXPECT_EQ(s->Combo1->currentText(), "01 东区");
    EXPECT_EQ(s->Combo2->currentText(), "[2] 二号库");
    EXPECT_EQ(s->Combo3->currentText(), "9");
    EXPECT_EQ(s->ListedRegistration(), li);

    // A registration without a space: office and garage chosen, nothing listed.
    s->Check3->setChecked(false);
    s->Text7->setText("王五");
    // Clearing the office first means the search itself has to choose office and garage again.
    s->Combo1->setCurrentIndex(-1);
    s->Command3->click();
    EXPECT_EQ(s->Combo2->currentText(), "[2] 二号库");
    EXPECT_EQ(s->Combo3->currentIndex(), -1);
    EXPECT_EQ(s->MSFlexGrid1->Rows(), 1);
}

TEST_F(SettlementScreenTest, TheRegistrationScreenHandsOverARegistrationByItsCodes)
{
    QAction* reg = menuEntry("定期用户登记");
    ASSERT_TRUE(reg);
    reg->setEnabled(true);
    reg->trigger();
    auto* registration = dynamic_cast<CW定期车位登记*>(main->mdiArea()->activeSubWindow()->widget());
    ASSERT_TRUE(registration);
    // OpenSettlement is a callable member. It is set only once the registration screen is open.
    ASSERT_TRUE(registration->OpenSettlement);

    // With a fixed space: office, garage and space chosen, listed by space.
    registration->OpenSettlement({"01", "2", "9", qint32(li)});
    auto* s = dynamic_cast<CW结帐*>(main->mdiArea()->activeSubWindow()->widget());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Combo1->currentText(), "01 东区");
    EXPECT_EQ(s->Combo2->currentText(), "[2] 二号库");
    EXPECT_EQ(s->Combo3->currentText(), "9");
    EXPECT_EQ(s->ListedRegistration(), li);
    EXPECT_EQ(s->StatusPanel2->text(), "李四 3栋201 登记日期:2024/1/5 小型车");
    EXPECT_EQ(s->MSFlexGrid1->Rows(), 9);

    // Without one: listed by its id, only the months of its own fee items.
    registration->OpenSettlement({"01", "2", "", qint32(wang)});
    // Two sub-windows means the registration screen plus the one settlement screen, which is
    // reused.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2) << "one settlement screen";
    EXPECT_EQ(s->ListedRegistration(), wang);
    // When listed by id, Command3's Tag carries that id.
    EXPECT_EQ(s->Command3->property("Tag").toString(), QString::number(wang));
    EXPECT_EQ(s->StatusPanel2->text(), "王五 5栋 登记日期:2024/2/1 车位：非固定车位");
    EXPECT_EQ(column(s->MSFlexGrid1, 2), "202405");
    EXPECT_TRUE(s->Command1->isEnabled());
    s->Command1->click();
    // Only the 0501 month at 200 is collected. The summary carries no bracketed address, although
    // the status line shows 5栋.
    EXPECT_EQ(row(s->MSFlexGrid2, 1), "月租停车费|结账补收王五(粤B7)的月租停车费||1|200|200||600101|0501");

    // An office the lists do not offer: the registration handed is listed by its id all the same.
    const qint64 west = Seed::add(db(), Seed::Registration{.office = "02", .garage = "1", .space = "5", .owner = "赵六",
                                                           .registeredOn = "2024-03-01"});
    registration->OpenSettlement({"02", "1", "5", qint32(west)});
    EXPECT_EQ(s->ListedRegistration(), west);
    // This registration has no address, so the status line keeps two blanks between the name and
    // the registration date.
    EXPECT_EQ(s->StatusPanel2->text(), "赵六  登记日期:2024/3/1 车位：5");
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(SettlementScreenTest, AMonthWithoutAnAccountStopsTheListingAndTheClassification)
{
    // With its account cleared, the 0601 month cannot be listed in full.
    exec("UPDATE SETUPSFXM SET 对应科目 = NULL WHERE DH = '0601'");
    CW结帐* s = openByMenu();
    chooseSpace(s, "9");
    ASSERT_EQ(boxes.boxes.size(), 1);
    // Exactly one box is expected, with this text, and the listing stops at it.
    EXPECT_EQ(boxes.boxes[0].text, "94 无效使用 Null");
    EXPECT_FALSE(s->Command1->isEnabled()) << "no classification on a partial listing";
}

TEST_F(SettlementScreenTest, TheMenuOpensTheScreenWithinTheWindowArea)
{
    // The area alone would put it beside a screen open before, mostly out
    // of sight; it opens in the middle, or at the top left of an area too
    // small for it.
    struct Case {
        const char* name;
        QSize window;
        QString openBefore;
    } cases[] = {{"alone", {1600, 1000}, {}},
                 {"beside the cashier", {1600, 1000}, "停车费收费"},
                 {"beside the about box", {1600, 1000}, "关于软件"},
                 {"in a small window", {800, 600}, "停车费收费"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete main.data();
        main = new MDIForm1;
        main->resize(c.window);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        if (!c.openBefore.isEmpty()) {
            QAction* before = main->MenuControl(c.openBefore);
            before->setEnabled(true);
            before->trigger();
        }
        ASSERT_TRUE(openByMenu());
        const QMdiSubWindow* sub = main->mdiArea()->activeSubWindow();
        const QSize area = main->mdiArea()->viewport()->size();
        const QSize outer = sub->frameGeometry().size();
        // The expected position is centred and clamped at 0 on each axis. For example, an area
        // 1000 wide and a frame 1200 wide give (1000 − 1200) / 2 = −100, clamped to 0.
        EXPECT_EQ(sub->pos(), QPoint(qMax(0, (area.width() - outer.width()) / 2), qMax(0, (area.height() - outer.height()) / 2)));
        // Containment is only checked when the frame fits the area. Otherwise the top-left
        // placement is all the check above asserts.
        if (outer.width() <= area.width() && outer.height() <= area.height()) {
            EXPECT_TRUE(QRect(QPoint(), area).contains(sub->frameGeometry()));
        }
    }
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}
