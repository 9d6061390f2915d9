// Both collection reports on a small database: the criteria panel, the
// refusals, the reports worked out by hand, and the export.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "reports/DetailReport.h"
#include "reports/StatusReport.h"
#include "shell/LoginState.h"
#include "shell/frmToExcel.h"
#include "support/DbFixture.h"
#include "support/QtPrint.h"
#include "support/RecordingDesktop.h"
#include "support/Seed.h"
#include "support/ShowLoaded.h"
#include "support/XlsxReader.h"
#include "support/DialogAnswer.h"

namespace {

// Fixture for both report screens: it logs in, then seeds two offices, three fee items, three
// listed payment methods, four garages, three spaces, three registrations, one ownership and a
// ledger of monthly charges, which the tests check against grids worked out by hand.
class ReportScreensTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAs("1002", "D01", "P02");
        Seed::add(db(), Seed::Office{.name = "东区管理处"});
        // Office 02 is seeded with department D02, not the login's D01; the frame test expects
        // only office 01 in Combo1 until SpecialAuditRight is set.
        Seed::add(db(), Seed::Office{.code = "02", .name = "西区管理处", .dept = "D02"});
        Seed::add(db(), Seed::FeeItem{.code = "0101", .name = "物业管理费", .kind = "物业收费"});
        // The default fee item shows first in Combo4 as "0501 月租停车费", so the tests pick it with
        // index 0; the 0101 item, seeded with another kind, is listed in neither screen.
        Seed::add(db(), Seed::FeeItem{});
        // The second listed item, shown in the detail report's tree as "0502 临时停车费" and keyed
        // "C0502".
        Seed::add(db(), Seed::FeeItem{.code = "0502", .name = "临时停车费"});
        // These three methods plus "选择全部" make Combo2's four entries; a ledger row paid by any
        // other method stays out of the detail report.
        exec("INSERT INTO 收款方式列表 (收款方式) VALUES ('现金'), ('微信'), ('支付宝')");
        Seed::add(db(), Seed::Garage{.id = 1, .name = "一号车库"});
        // Garage codes "1", "10" and "2" (IDs 1, 2, 3) are listed as 1, 2, 10 with keys C1, C3,
        // C2, so the order goes by code length before text.
        Seed::add(db(), Seed::Garage{.id = 2, .code = "10", .name = "商业楼车库"});
        Seed::add(db(), Seed::Garage{.id = 3, .code = "2", .name = "二号车库"});
        // Belongs to office 02, so choosing office 01 lists three garages and choosing 02 lists
        // only this one.
        Seed::add(db(), Seed::Garage{.id = 4, .office = "02", .name = "西区车库"});
        Seed::add(db(), Seed::Space{.id = 1, .number = "007", .name = "01-1-7号"});
        // Space 2 keeps the default number, which the owner's row of the status report shows as
        // "001".
        Seed::add(db(), Seed::Space{.id = 2, .name = "01-1-1号"});
        Seed::add(db(), Seed::Space{.id = 3, .garage = "2", .number = "003", .name = "01-2-3号"});
        // Registrations 1 and 8 are in garage 1; 8 has no space number and shows as "非固定车位[8]"; 9
        // is in garage 2, which the tests never tick.
        exec("INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 地址, 车主姓名, 牌照号) VALUES"
             " (1, '01', '1', '007', '1栋101', '陈明', '粤A1'), (8, '01', '1', NULL, '2栋', '林芳', '粤A2'),"
             " (9, '01', '2', '003', '3栋', '郭静', '粤A9')");
        // The one owner, on space 2; the status report lists owners in a separate pass, after the
        // registrations.
        exec("INSERT INTO 车位产权 (ID, 车位ID, 产权人, 车牌号) VALUES (5, 2, '赵磊', '粤A3')");
        // The third quarter of 2024 as worked out by hand in the test below,
        // and rows that must stay out of it.
        ledger(1, 0, "202406", "300", "2024-06-05 09:00:00", "现金");   // before the period
        // Received in July, so the July cell reads "300.00|√".
        ledger(1, 0, "202407", "300", "2024-07-05 10:00:00", "现金");
        // Unreceived: August is due 300 with no tick.
        ledger(1, 0, "202408", "300", nullptr, nullptr);
        // With the 200 below, September reads "300.00|√(100.00)", and the row's totals are 900 due
        // and 500 received (300 + 200).
        ledger(1, 0, "202409", "100", nullptr, nullptr);                // half paid: uncollected part first
        ledger(1, 0, "202409", "200", "2024-09-03 10:00:00", "微信");
        // Received inside the summer dates but billed for October: out of the quarter, yet in the
        // detail report's 202409-202410 row of 500 (200 + 300).
        ledger(1, 0, "202410", "300", "2024-09-03 10:00:00", "微信");   // after the period
        // Two zero rows make registration 8's July "0.00" with no tick.
        ledger(8, 0, "202407", "0", nullptr, nullptr);                  // zero amounts
        ledger(8, 0, "202407", "0", nullptr, nullptr);
        // Counts in the status report (August 250 √) but not in the detail report.
        ledger(8, 0, "202408", "250", "2024-08-01 08:00:00", "其他");   // a method not listed
        ledger(9, 0, "202407", "400", "2024-07-02 10:00:00", "现金");   // garage not ticked
        ledger(0, 5, "202409", "80", "2024-09-09 11:00:00", "现金");    // an owner
        // A 0502 charge received at the same instant as registration 1's July 0501 charge; the
        // status report shows only 0501, while the detail report gives it its own 50.00 row.
        Seed::add(db(), Seed::Month{.registration = 1, .month = "202407", .item = "0502", .amount = 50,
                                    .received = "2024-07-05 10:00:00", .method = "现金"});
    }
    void TearDown() override
    {
        // exportsWith finds the dialog through frmToExcel::Loaded(); deleting it here keeps one
        // test's dialog from being found by the next.
        if (frmToExcel* d = frmToExcel::Loaded())
            delete d;
        DbTest::TearDown();
    }

    // A zero registration or ownership becomes Null, and a null time or method leaves the month
    // unreceived; the ownership goes into the period field.
    void ledger(int registration, int ownership, const char* month, const char* amount, const char* at, const char* method)
    {
        Seed::add(db(), Seed::Month{.registration = registration ? QVariant(registration) : QVariant(),
                                    .period = ownership ? QVariant(ownership) : QVariant(),
                                    .month = QString::fromLatin1(month),
                                    .amount = QString::fromLatin1(amount),
                                    .received = at ? QVariant(QString::fromLatin1(at)) : QVariant(),
                                    .method = method ? QVariant(QString::fromUtf8(method)) : QVariant()});
    }

    // Opens the criteria panel, chooses office 01 and only then ticks garages, since choosing an
    // office rebuilds the garage tree with every node unticked.
    template <class Screen>
    void chooseOfficeAndGarages(Screen& w, const QStringList& garages)
    {
        w.Command1->click();
        ASSERT_TRUE(w.Picture2->isVisible());
        w.Combo1->setCurrentIndex(w.Combo1->findText("01 东区管理处"));
        for (int i = 0; i < w.TreeView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* node = w.TreeView1->topLevelItem(i);
            // Takes the code before the first blank, e.g. "1" from "1 一号车库".
            if (garages.contains(node->text(0).section(' ', 0, 0)))
                node->setCheckState(0, Qt::Checked);
        }
    }

    // The status report's worked-out period: garage 1 of office 01, the
    // third quarter of 2024, the first fee item.
    void chooseTheThirdQuarter(frm车位应收帐款收款情况& w)
    {
        chooseOfficeAndGarages(w, {"1"});
        // The date only names the year; Combo3 picks the quarter, giving the export subtitle
        // "时段:2024年第三季度".
        w.DTPicker1->setDate(QDate(2024, 1, 1));
        w.Combo3->setCurrentIndex(w.Combo3->findText("第三季度"));
        w.Combo4->setCurrentIndex(0);
    }

    // The detail report's worked-out period: garage 1 of office 01, every fee
    // item, 2024-07-01 to 2024-09-03.
    void chooseEveryItemInTheSummer(frm车位收款明细统计& w)
    {
        chooseOfficeAndGarages(w, {"1"});
        // Ticking the root ticks every fee item under it.
        w.TreeView2->topLevelItem(0)->setCheckState(0, Qt::Checked);
        w.DTPicker1->setDate(QDate(2024, 7, 1));
        // The last day counts in full, so the collection at 2024-09-03 10:00 is included.
        w.DTPicker2->setDate(QDate(2024, 9, 3));
    }

    // Exports the report shown into the workbook file: the export dialog
    // takes the report's period as its subtitle and its title as the title
    // and the sheet's name, and the workbook starts with both.
    template <class Screen>
    void exportsWith(Screen& w, const FlexGrid* shown, const QString& file, const QString& subtitle, const QString& title)
    {
        // Command2 opens the export dialog for the grid on show.
        w.Command2->click();
        frmToExcel* d = frmToExcel::Loaded();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->Tag, subtitle);
        EXPECT_EQ(d->Text1[1]->text(), title);
        EXPECT_EQ(d->Text1[2]->text(), title);
        // The dialog exports the very grid object the screen shows.
        EXPECT_EQ(d->SourceGrid(), shown);
        d->Text1[0]->setText(file);
        // The dialog's own Command2 writes the workbook, which is then read back.
        d->Command2->click();
        XlsxReader book(file);
        ASSERT_TRUE(book.ok()) << book.error().toStdString();
        const XlsxSheetInfo sheet = book.sheet(title);
        EXPECT_EQ(sheet.cell("A1").text, title);
        EXPECT_EQ(sheet.cell("A2").text, subtitle);
        EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    }

    // Joins every column of row r with '|' so a whole row can be compared as one string.
    static QString gridRow(FlexGrid* g, int r)
    {
        QStringList cells;
        for (int c = 0; c < g->Cols(); ++c)
            cells << g->TextMatrix(r, c);
        return cells.join('|');
    }
};

// ---- the frame ----

TEST_F(ReportScreensTest, FrameListsOfficesByTheOfficeRuleAndTheOfficesGarages)
{
    frm车位应收帐款收款情况 w;
    ShowLoaded(w);
    EXPECT_EQ(w.windowTitle(), "收款情况");
    EXPECT_EQ(w.TitleLine->text(), "车位应收帐款收款情况");
    EXPECT_FALSE(w.Picture2->isVisible());
    // Without SpecialAuditRight only office 01 is listed, and none is chosen yet (index -1).
    ASSERT_EQ(w.Combo1->count(), 1);
    EXPECT_EQ(w.Combo1->itemText(0), "01 东区管理处");
    EXPECT_EQ(w.Combo1->currentIndex(), -1);

    // Set before the second screen is built, so that screen lists both offices.
    SpecialAuditRight = true;
    frm车位收款明细统计 all;
    ShowLoaded(all);
    ASSERT_EQ(all.Combo1->count(), 2);
    EXPECT_EQ(all.Combo1->itemText(1), "02 西区管理处");

    // Garages: shorter codes first, each "code name", keyed "C" + ID, unticked.
    all.Combo1->setCurrentIndex(0);
    ASSERT_EQ(all.TreeView1->topLevelItemCount(), 3);
    const QStringList texts = {"1 一号车库", "2 二号车库", "10 商业楼车库"};
    const QStringList keys = {"C1", "C3", "C2"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(all.TreeView1->topLevelItem(i)->text(0), texts[i]);
        EXPECT_EQ(all.TreeView1->topLevelItem(i)->data(0, Qt::UserRole).toString(), keys[i]);
        EXPECT_EQ(all.TreeView1->topLevelItem(i)->checkState(0), Qt::Unchecked);
    }
    all.TreeView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    all.Combo1->setCurrentIndex(1);
    ASSERT_EQ(all.TreeView1->topLevelItemCount(), 1);
    // Switching office drops the tick made on office 01's garage.
    EXPECT_EQ(all.TreeView1->topLevelItem(0)->checkState(0), Qt::Unchecked);

    // 统计 shows the panel in the middle, 取消 hides it; 退出 closes.
    all.resize(1200, 800);
    all.Command1->click();
    EXPECT_TRUE(all.Picture2->isVisible());
    // Centred horizontally: x is half of what the panel's width leaves of 1200.
    EXPECT_EQ(all.Picture2->x(), (1200 - all.Picture2->width()) / 2);
    // Per the comment above, Command4 is 取消.
    all.Command4->click();
    EXPECT_FALSE(all.Picture2->isVisible());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(ReportScreensTest, ButtonBarKeepsItsButtonsAtTheRightEdge)
{
    frm车位收款明细统计 w;
    w.show();
    w.resize(1000, 700);
    const int right = w.Picture1->width();
    // From the right edge leftwards the buttons touch: Command3, then Command2, then Command1,
    // with 1400 / 15 (93 in integer division) between Command3 and the edge.
    EXPECT_EQ(w.Command3->x(), right - 1400 / 15);
    EXPECT_EQ(w.Command2->x() + w.Command2->width(), w.Command3->x());
    EXPECT_EQ(w.Command1->x() + w.Command1->width(), w.Command2->x());
    EXPECT_GT(w.GridMX->height(), 0);
    // The grid has room and ends above the button bar.
    EXPECT_LE(w.GridMX->y() + w.GridMX->height(), w.Picture1->y());
}

// ---- the status report ----

TEST_F(ReportScreensTest, StatusReportOfAQuarterWorkedOutByHand)
{
    frm车位应收帐款收款情况 w;
    ShowLoaded(w);
    ASSERT_EQ(w.Combo4->count(), 2);
    EXPECT_EQ(w.Combo4->itemText(0), "0501 月租停车费");
    // The year's date starts at today's date.
    EXPECT_EQ(w.DTPicker1->date(), Clock::today());
    chooseTheThirdQuarter(w);
    w.Command5->click();

    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    EXPECT_FALSE(w.Picture2->isVisible());
    FlexGrid* g = w.Grid1;
    // 6 fixed columns, a due and a received column for each of three months, then the two totals:
    // 6 + 6 + 2 = 14.
    ASSERT_EQ(g->Cols(), 14);
    // The header, three data rows and four summary rows.
    ASSERT_EQ(g->Rows(), 8);
    EXPECT_EQ(g->FixedCols(), 6);
    EXPECT_EQ(gridRow(g, 0), "序|车库|车位号|车位使用人地址|车位使用人|车牌号|7月|收款|8月|收款|9月|收款|合计应收|合计已收");
    EXPECT_EQ(gridRow(g, 1), "1|一号车库|007|1栋101|陈明|粤A1|300.00|√|300.00||300.00|√(100.00)|900.00|500.00");
    EXPECT_EQ(gridRow(g, 2), "2|一号车库|非固定车位[8]|2栋|林芳|粤A2|0.00||250.00|√|||250.00|250.00");
    EXPECT_EQ(gridRow(g, 3), "3|1|001||赵磊|粤A3|||||80.00|√|80.00|80.00");
    // August is due 550 (300 + 250) and received 250; September is due 380 (300 + 80) and received
    // 280 (200 + 80); the totals are 1230 due and 830 received.
    EXPECT_EQ(gridRow(g, 4), "4|按金额统计：|||||300.00|300.00|550.00|250.00|380.00|280.00|1230.00|830.00");
    // 250 / 550 = 45.45%, 280 / 380 = 73.68%, 830 / 1230 = 67.48%.
    EXPECT_EQ(gridRow(g, 5), "5|按金额统计收缴率：||||||100.00%||45.45%||73.68%||67.48%");
    EXPECT_EQ(gridRow(g, 6), "6|按应缴户数统计：|||||3|1|2|1|2|2|7|4");
    // Households paid over households due: 1/3, 1/2, 2/2 and 4/7 overall.
    EXPECT_EQ(gridRow(g, 7), "7|按应缴户数统计收缴率：||||||33.33%||50.00%||100.00%||57.14%");
    EXPECT_EQ(w.Panels[6]->text(), "统计完成!");
    EXPECT_TRUE(g->Redraw());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // After a run the redraw is back on, the wait cursor is gone and the screen no longer reports
    // itself running.
    EXPECT_FALSE(w.Running());

    // With receipt dates, a fully collected month shows its day; the next
    // run starts from an empty grid in the new period's layout.
    w.Check1->setChecked(true);
    w.Combo3->setCurrentIndex(w.Combo3->findText("下半年"));
    w.Command5->click();
    // Six months give 6 + 12 + 2 = 20 columns.
    ASSERT_EQ(g->Cols(), 20);
    EXPECT_EQ(g->TextMatrix(0, 6), "7月");
    EXPECT_EQ(g->TextMatrix(1, 7), "2024-07-05");
    // October, due 300, fully received on 2024-09-03; registration 1's total due is 1200, from 300
    // for each of four months.
    EXPECT_EQ(g->TextMatrix(1, 12), "300.00");
    EXPECT_EQ(g->TextMatrix(1, 13), "2024-09-03");
    EXPECT_EQ(g->TextMatrix(1, 18), "1200.00");
    // The new run replaced the old rows instead of adding to them.
    EXPECT_EQ(g->Rows(), 8);
}

TEST_F(ReportScreensTest, StatusReportRefusals)
{
    frm车位应收帐款收款情况 w;
    ShowLoaded(w);
    chooseOfficeAndGarages(w, {"1"});
    w.DTPicker1->setDate(QDate(2024, 1, 1));
    w.Combo4->setCurrentIndex(0);

    // No period: refused, the grid emptied.
    w.Command5->click();
    ASSERT_EQ(boxes.texts(), QStringList{"请选择统计时段"});
    // Only the header row is left.
    EXPECT_EQ(w.Grid1->Rows(), 1);
    EXPECT_FALSE(w.Picture2->isVisible());

    w.Command1->click();
    w.Combo3->setCurrentIndex(w.Combo3->findText("第三季度"));
    w.Command5->click();
    // With a period chosen, the same criteria give the full eight rows.
    ASSERT_EQ(w.Grid1->Rows(), 8);

    // No garage: refused; the rows stay under the new period's headings.
    boxes.clear();
    w.TreeView1->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    w.Combo3->setCurrentIndex(w.Combo3->findText("全年"));
    w.Command5->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "请选择车库");
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::NoIcon);
    // 全年 gives 6 + 24 + 2 = 32 columns and July's heading turns into January's, while the previous
    // eight rows stay.
    EXPECT_EQ(w.Grid1->Cols(), 32);
    EXPECT_EQ(w.Grid1->Rows(), 8);
    EXPECT_EQ(w.Grid1->TextMatrix(0, 6), "1月");

    // No fee item: refused and the grid emptied.
    boxes.clear();
    w.TreeView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // Index -1 leaves no fee item chosen.
    w.Combo4->setCurrentIndex(-1);
    w.Command5->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "请选择收费项目");
    EXPECT_EQ(boxes.boxes[0].title, "Bersala");
    EXPECT_EQ(w.Grid1->Rows(), 1);
}

TEST_F(ReportScreensTest, StatusReportHoldsASecondRunAndTheCloseWhileItYields)
{
    frm车位应收帐款收款情况 w;
    ShowLoaded(w);
    chooseTheThirdQuarter(w);
    // Runs at the run's first yield, before the owners' pass.
    bool ran = false, running = false, hourglass = false, closed = true, buttonsOn = true;
    // The lambda runs inside the report's first yield, while the run is still going.
    const StepInWait inWait(0, [&] {
        ran = true;
        running = w.Running();
        hourglass = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        buttonsOn = w.Command5->isEnabled() || w.Command1->isEnabled();
        // A second click and a close during the run: the close must report false, and the grid
        // still ends with exactly one full report.
        w.Command5->click();
        closed = w.close();
    });
    w.Command5->click();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(running);
    EXPECT_TRUE(hourglass);
    EXPECT_FALSE(buttonsOn);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(w.isVisible());
    // The run that was already going finished normally.
    EXPECT_EQ(w.Grid1->Rows(), 8);
    EXPECT_EQ(w.Grid1->TextMatrix(4, 1), "按金额统计：");
    EXPECT_FALSE(w.Running());
    EXPECT_TRUE(w.Command1->isEnabled());
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
}

TEST_F(ReportScreensTest, StatusReportFailureKeepsTheRowsReadAndSaysSo)
{
    frm车位应收帐款收款情况 w;
    ShowLoaded(w);
    chooseTheThirdQuarter(w);
    // The owners' pass reads this table, so only it fails.
    exec("DROP TABLE 车位产权"); // the third pass fails
    w.Command5->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("发生")) << boxes.boxes[0].text.toStdString();
    EXPECT_TRUE(boxes.boxes[0].text.contains("号错误:\r\n"));
    EXPECT_EQ(boxes.boxes[0].title, "错误");
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
    // The header and the two registration rows from the earlier passes stay.
    EXPECT_EQ(w.Grid1->Rows(), 3);
    EXPECT_EQ(w.Grid1->TextMatrix(2, 2), "非固定车位[8]");
    // Even after the failure the redraw, cursor and running state are restored.
    EXPECT_TRUE(w.Grid1->Redraw());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(w.Running());

    // A first pass that fails leaves the previous rows under the new headings.
    boxes.clear();
    exec("DROP TABLE 车位说明表");
    w.Combo3->setCurrentIndex(w.Combo3->findText("全年"));
    w.Command5->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].title, "错误");
    // The three rows are left from the previous run, but the headings are now those of 全年.
    EXPECT_EQ(w.Grid1->Rows(), 3);
    EXPECT_EQ(w.Grid1->TextMatrix(0, 6), "1月");
    EXPECT_EQ(w.Grid1->TextMatrix(2, 2), "非固定车位[8]");
}

TEST_F(ReportScreensTest, StatusReportExportsWithItsSubtitleAndTitle)
{
    RecordingDesktop desktop;
    frm车位应收帐款收款情况 w;
    ShowLoaded(w);
    chooseTheThirdQuarter(w);
    w.Command5->click();
    // The status report exports with the quarter as subtitle and "停车应收帐款收款情况" as title and sheet
    // name.
    exportsWith(w, w.Grid1, dir.filePath("status.xlsx"), "时段:2024年第三季度", "停车应收帐款收款情况");
}

// ---- the detail report ----

TEST_F(ReportScreensTest, DetailReportLoadsItsCriteria)
{
    frm车位收款明细统计 w;
    ShowLoaded(w);
    EXPECT_EQ(w.windowTitle(), "车位收款明细统计");
    EXPECT_EQ(w.TitleLine->text(), "车位收款明细表");
    // One root, keyed "X", with a child for each listed fee item, keyed "C" plus its code.
    ASSERT_EQ(w.TreeView2->topLevelItemCount(), 1);
    QTreeWidgetItem* root = w.TreeView2->topLevelItem(0);
    EXPECT_EQ(root->text(0), "收费项目");
    EXPECT_EQ(root->data(0, Qt::UserRole).toString(), "X");
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(1)->text(0), "0502 临时停车费");
    EXPECT_EQ(root->child(1)->data(0, Qt::UserRole).toString(), "C0502");
    // 选择全部 and the three listed methods, chosen from a fixed list.
    EXPECT_EQ(w.Combo2->currentText(), "选择全部");
    EXPECT_EQ(w.Combo2->count(), 4);
    EXPECT_FALSE(w.Combo2->isEditable());
    EXPECT_EQ(w.DTPicker1->date(), Clock::today());
    // Neither sort option is checked at the start.
    EXPECT_FALSE(w.Option1[0]->isChecked());
    EXPECT_FALSE(w.Option1[1]->isChecked());
    EXPECT_EQ(gridRow(w.GridMX, 0), "序|车库名|车位名称|车位编号|地址|用户姓名|车牌号|收费项目|缴费年月|金额|收款日期");

    // The root ticks and unticks every item; an item alone changes nothing else.
    root->setCheckState(0, Qt::Checked);
    EXPECT_EQ(root->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(root->child(1)->checkState(0), Qt::Checked);
    root->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(root->child(1)->checkState(0), Qt::Unchecked);
    // A child's tick reaches neither the root nor its sibling.
    root->child(0)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(root->checkState(0), Qt::Unchecked);
    EXPECT_EQ(root->child(1)->checkState(0), Qt::Unchecked);
}

TEST_F(ReportScreensTest, DetailReportWorkedOutByHand)
{
    frm车位收款明细统计 w;
    ShowLoaded(w);
    chooseEveryItemInTheSummer(w);
    w.Command5->click();

    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    EXPECT_FALSE(w.Picture2->isVisible());
    FlexGrid* g = w.GridMX;
    // The header, three collections and the 合计 row.
    ASSERT_EQ(g->Rows(), 5);
    // Two months received at one instant make one row; the unlisted method,
    // the owner and the garage not ticked stay out.
    EXPECT_EQ(gridRow(g, 1), "1|一号车库|01-1-7号|007|1栋101|陈明|粤A1|临时停车费|202407-202407|50.00|2024/7/5 10:00:00");
    EXPECT_EQ(gridRow(g, 2), "2|一号车库|01-1-7号|007|1栋101|陈明|粤A1|月租停车费|202407-202407|300.00|2024/7/5 10:00:00");
    // Months 202409 and 202410 were received at one instant, so they make one row of 200 + 300 =
    // 500.
    EXPECT_EQ(gridRow(g, 3), "3|一号车库|01-1-7号|007|1栋101|陈明|粤A1|月租停车费|202409-202410|500.00|2024/9/3 10:00:00");
    // 50 + 300 + 500 = 850.
    EXPECT_EQ(gridRow(g, 4), "|合计||||||||850.00|");
    // The garage column is merged.
    EXPECT_TRUE(g->MergeCol(1));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // One method; sorted by receipt day; the last day inclusive.
    w.Command1->click();
    w.Combo2->setCurrentIndex(w.Combo2->findText("现金"));
    w.Option1[1]->setChecked(true);
    w.DTPicker2->setDate(QDate(2024, 7, 5));
    w.Command5->click();
    // Cash only, up to 2024-07-05 inclusive: the 50 and the 300 received that day, then their 合计
    // of 350; the June cash row is before the start date, and registration 9 is in a garage not
    // ticked.
    ASSERT_EQ(g->Rows(), 4);
    EXPECT_EQ(g->TextMatrix(1, 7), "临时停车费");
    EXPECT_EQ(g->TextMatrix(3, 9), "350.00");

    // No matching collection: the header row alone, no 合计 row.
    w.Command1->click();
    w.DTPicker1->setDate(QDate(2024, 7, 6));
    w.DTPicker2->setDate(QDate(2024, 7, 6));
    w.Command5->click();
    // Nothing was received on 2024-07-06.
    EXPECT_EQ(g->Rows(), 1);
}

TEST_F(ReportScreensTest, DetailReportListsRegistrationsWithoutFixedSpace)
{
    Seed::add(db(), Seed::Month{.registration = 8, .month = "202409", .amount = "0.5", .received = "2024-10-02", .method = "支付宝"});
    // Given an empty method, this row does not appear under 选择全部.
    Seed::add(db(), Seed::Month{.registration = 8, .month = "202410", .amount = 7, .received = "2024-10-02", .method = ""});
    frm车位收款明细统计 w;
    ShowLoaded(w);
    chooseOfficeAndGarages(w, {"1"});
    // Only child 0, the 0501 item.
    w.TreeView2->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
    w.DTPicker1->setDate(QDate(2024, 10, 1));
    w.DTPicker2->setDate(QDate(2024, 10, 31));
    w.Command5->click();
    FlexGrid* g = w.GridMX;
    // One collection and the 合计 row; registration 1's 2024-09-03 receipt is outside October.
    ASSERT_EQ(g->Rows(), 3);
    // Registration 8 has no space, so the name is blank and the number column shows "非固定车位[8]";
    // the receipt was stored with no time and shows only its day.
    EXPECT_EQ(gridRow(g, 1), "1|一号车库||非固定车位[8]|2栋|林芳|粤A2|月租停车费|202409-202409|00.50|2024/10/2");
    EXPECT_EQ(g->TextMatrix(2, 1), "合计");
    EXPECT_EQ(g->TextMatrix(2, 9), ".50");
}

TEST_F(ReportScreensTest, DetailReportRefusalsInOrder)
{
    frm车位收款明细统计 w;
    ShowLoaded(w);
    w.Command1->click();
    // Each click comes with one more criterion set, so each refusal names the next one missing,
    // ending with a start date after the end date.
    w.Command5->click();
    w.Combo1->setCurrentIndex(0);
    w.Command5->click();
    w.TreeView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    w.Command5->click();
    w.TreeView2->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
    w.DTPicker1->setDate(QDate(2024, 7, 2));
    w.DTPicker2->setDate(QDate(2024, 7, 1));
    w.Command5->click();
    EXPECT_EQ(boxes.texts(), (QStringList{"请选择管理项目！", "请选择车库！", "请选择收费项目！", "收费开始日期不能大于截止日期，请核对！"}));
    for (const RecordedBox& b : boxes.boxes) {
        EXPECT_EQ(b.icon, MsgBox::NoIcon);
        EXPECT_EQ(b.title, "Bersala");
    }
    // The panel stays open after every refusal.
    EXPECT_TRUE(w.Picture2->isVisible());

    // "选择全部" without any listed method.
    exec("DELETE FROM 收款方式列表");
    frm车位收款明细统计 none;
    ShowLoaded(none);
    chooseOfficeAndGarages(none, {"1"});
    none.TreeView2->topLevelItem(0)->setCheckState(0, Qt::Checked);
    boxes.clear();
    none.Command5->click();
    // 选择全部 with no method listed is refused, and the grid keeps only its header.
    EXPECT_EQ(boxes.texts(), QStringList{"请选择收款方式！"});
    EXPECT_EQ(none.GridMX->Rows(), 1);
    EXPECT_TRUE(none.Picture2->isVisible());
}

TEST_F(ReportScreensTest, DetailReportExportsWithItsSubtitleAndTitle)
{
    RecordingDesktop desktop;
    frm车位收款明细统计 w;
    ShowLoaded(w);
    chooseEveryItemInTheSummer(w);
    w.Command5->click();
    // The subtitle gives both dates in full.
    exportsWith(w, w.GridMX, dir.filePath("detail.xlsx"), "时段:2024年07月01日至2024年09月03日", "车位实收明细表");
}

} // namespace
