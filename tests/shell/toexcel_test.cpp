/*
 * These tests check the export dialog frmToExcel and the cell-address helper RangeNom. Each test
 * fills a source FlexGrid and opens the shared dialog with open(), which configures the dialog and
 * points its path box at a temporary workbook. The dialog builds a column chooser from the grid,
 * and clicks change which columns are ticked. On export it writes a title block and the ticked
 * columns, then asks the desktop to open the file. The fixture's ScriptedMsgBox and
 * RecordingDesktop capture every box and every open, and XlsxReader reads the written workbook
 * back for checking.
 */
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "shell/ToExcelSheet.h"
#include "shell/frmToExcel.h"
#include "support/TextsFit.h"
#include "support/RecordingDesktop.h"
#include "support/ScriptedMsgBox.h"
#include "support/XlsxReader.h"

namespace {

// Columns are zero-based and only 0..155 have letters (A..EZ). For example, 130 gives letters
// 130/26−1 = 4 → E and 130%26 = 0 → A, so "EA7". Columns 156, −1 and 1000 give an empty address.
TEST(RangeNom, LettersForColumnsAToEZAndNothingBeyond)
{
    const QList<std::tuple<int, int, const char*>> cases = {
        {0, 1, "A1"},    {1, 4, "B4"},    {25, 10, "Z10"},  {26, 5, "AA5"},  {27, 5, "AB5"},   {51, 1, "AZ1"},
        {52, 1, "BA1"},  {77, 2, "BZ2"},  {78, 3, "CA3"},   {103, 1, "CZ1"}, {104, 1, "DA1"},  {129, 1, "DZ1"},
        {130, 7, "EA7"}, {155, 123, "EZ123"}, {156, 1, ""}, {-1, 1, ""},     {1000, 1, ""},
    };
    for (const auto& [col, row, address] : cases)
        EXPECT_EQ(RangeNom(col, row), QString::fromLatin1(address)) << col;
}

class ToExcelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The grid is a child of owner, so it is destroyed with the fixture unless a test deletes
        // it earlier.
        source = new FlexGrid(&owner);
        file = dir.filePath(QStringLiteral("out.xlsx"));
    }
    void TearDown() override
    {
        // Instance() hands out one dialog for all callers, so any dialog still open is deleted
        // here to keep it out of the next test.
        if (frmToExcel* d = frmToExcel::Loaded())
            delete d;
    }

    // 车位 | 业主 | 金额 (general) | 编号 (right) | hidden (no title)
    void fillOneHeaderRow()
    {
        // Column 3 gets width 0 and column 4 has no title; later tests expect the first to be
        // exported hidden and the second to be left out.
        source->setFixedCols(0);
        source->setCols(5);
        source->setRows(3);
        const QStringList titles = {"车位", "业主", "金额", "编号", ""};
        for (int c = 0; c < 5; ++c)
            source->setTextMatrix(0, c, titles[c]);
        const QStringList r1 = {"A-001", "张三", "12", "007", "x"};
        const QStringList r2 = {"A-002", "李四", "0.5", "0.75", "y"};
        for (int c = 0; c < 5; ++c) {
            source->setTextMatrix(1, c, r1[c]);
            source->setTextMatrix(2, c, r2[c]);
        }
        source->setColAlignment(0, FlexGrid::LeftCenter);
        source->setColAlignment(1, FlexGrid::LeftCenter);
        source->setColAlignment(2, FlexGrid::General);
        source->setColAlignment(3, FlexGrid::RightCenter);
        source->setColWidth(0, 1200);
        source->setColWidth(1, 1500);
        source->setColWidth(2, 1000);
        source->setColWidth(3, 0);
    }

    // Tag is set only when one is given, so a reused dialog keeps its earlier Tag. The path is
    // typed after Config so that it is this test's file.
    frmToExcel* open(const QString& tag = QString())
    {
        frmToExcel* d = frmToExcel::Instance();
        if (!tag.isNull())
            d->Tag = tag;
        d->Config(source, QStringLiteral("固定车位登记"), QStringLiteral("固定车位登记"));
        d->show();
        d->Text1[0]->setText(file);
        return d;
    }

    // Row 1 of the chooser holds the ticks. The cell's twip rectangle is converted to pixels, and
    // the click goes to the child widget under its centre, mapped into that widget's coordinates.
    // A double click sends a click, then a double-click and a release, in the order a real double
    // click arrives.
    void clickColumn(frmToExcel* d, int col, bool doubleClick = false)
    {
        FlexGrid* g = d->Grid1;
        g->setRow(1);
        g->setCol(col);
        const QPoint at = QRect(Twips::toPx(g->CellLeft()), Twips::toPx(g->CellTop()), Twips::toPx(g->CellWidth()),
                                Twips::toPx(g->CellHeight()))
                              .center();
        QWidget* target = g->childAt(at);
        // ASSERT in a void helper only leaves the helper; the calling test goes on.
        ASSERT_NE(target, nullptr);
        const QPoint p = target->mapFrom(g, at);
        QTest::mouseClick(target, Qt::LeftButton, {}, p);
        if (doubleClick) {
            QTest::mouseDClick(target, Qt::LeftButton, {}, p);
            QTest::mouseRelease(target, Qt::LeftButton, {}, p);
        }
    }

    // Uses the same date format as the print-date line the export writes.
    static QString today() { return Clock::today().toString(QStringLiteral("yyyy年MM月dd日")); }

    // Members are destroyed in reverse order, so the temporary folder outlives the dialog and the
    // grids.
    QTemporaryDir dir;
    QWidget owner;
    FlexGrid* source = nullptr;
    QString file;
    ScriptedMsgBox boxes;
    RecordingDesktop desktop;
};

TEST_F(ToExcelTest, ConfigListsEveryColumnTickedAndHidesUntitledOnes)
{
    fillOneHeaderRow();
    frmToExcel* d = open();
    ASSERT_EQ(d->Grid1->Cols(), 5);
    EXPECT_EQ(d->Grid1->TextMatrix(0, 1), QStringLiteral("业主"));
    // Config copies the titles into row 0 and ticks "√" in row 1 of every titled column; the
    // untitled column 4 gets no tick and a width of 0.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(d->Grid1->TextMatrix(1, c), QStringLiteral("√"));
    EXPECT_EQ(d->Grid1->TextMatrix(1, 4), QString());
    EXPECT_EQ(d->Grid1->ColWidth(4), 0);
    EXPECT_EQ(d->Text1[1]->text(), QStringLiteral("固定车位登记"));
    EXPECT_EQ(d->Text1[2]->text(), QStringLiteral("固定车位登记"));
    EXPECT_TRUE(d->Check1->isChecked());
    EXPECT_TRUE(d->Check1->text() == QStringLiteral("输出时启动Microsoft Excel程序"));
}

// A grid wider than the chooser scrolls sideways; its scroll bar leaves the
// row of ticks in sight and every title whole.
TEST_F(ToExcelTest, TheTicksOfAWideGridStayAboveTheScrollBar)
{
    fillOneHeaderRow();
    // Fourteen columns of 1200 twips are wider than the chooser, which forces a horizontal scroll
    // bar.
    source->setCols(14);
    for (int c = 0; c < 14; ++c) {
        source->setTextMatrix(0, c, QStringLiteral("列%1").arg(c));
        source->setColWidth(c, 1200);
    }
    frmToExcel* d = open();
    FlexGrid* g = d->Grid1;
    ASSERT_TRUE(g->horizontalScrollBar()->isVisible());
    // The bottom of the tick row must lie inside the viewport, above the scroll bar.
    EXPECT_LE(g->rowViewportPosition(1) + g->rowHeight(1), g->viewport()->height());
    ExpectTextsFit(d, "wide grid");
}

TEST_F(ToExcelTest, TwoTitleRowsShowAsTopAndBottomTitle)
{
    source->setFixedCols(0);
    source->setCols(3);
    source->setRows(3);
    source->setFixedRows(2);
    const QStringList top = {"车位", "金额", "备注"};
    // With two title rows a column shows "top(bottom)". A bottom title that equals the top once
    // trimmed (" 车位 ") shows once, and an empty bottom title still adds "()".
    const QStringList bottom = {" 车位 ", "应收", ""};
    for (int c = 0; c < 3; ++c) {
        source->setTextMatrix(0, c, top[c]);
        source->setTextMatrix(1, c, bottom[c]);
    }
    frmToExcel* d = open();
    EXPECT_EQ(d->Grid1->TextMatrix(0, 0), QStringLiteral("车位"));
    EXPECT_EQ(d->Grid1->TextMatrix(0, 1), QStringLiteral("金额(应收)"));
    EXPECT_EQ(d->Grid1->TextMatrix(0, 2), QStringLiteral("备注()"));
}

TEST_F(ToExcelTest, ClickTicksAndDoubleClickUnticks)
{
    fillOneHeaderRow();
    frmToExcel* d = open();
    // The single click inside the double click ticks the column, and the double click then unticks
    // it; afterwards a plain click ticks it again.
    clickColumn(d, 1, true);
    EXPECT_EQ(d->Grid1->TextMatrix(1, 1), QString());
    clickColumn(d, 1);
    EXPECT_EQ(d->Grid1->TextMatrix(1, 1), QStringLiteral("√"));
    EXPECT_EQ(d->Grid1->ColAlignment(1), FlexGrid::CenterCenter);
}

TEST_F(ToExcelTest, ExportWritesTheTitleBlockTheTickedColumnsAndClosesTheDialog)
{
    fillOneHeaderRow();
    frmToExcel* d = open(QStringLiteral("时段:2024年1月"));
    clickColumn(d, 1, true); // 业主 is not exported
    // The dialog deletes itself later, so posted DeferredDelete events are run before checking the
    // pointer.
    QPointer<frmToExcel> alive(d);
    d->Command2->click();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
    EXPECT_EQ(frmToExcel::Loaded(), nullptr);
    // Check1 is ticked by default, so the finished workbook is handed to the desktop to open.
    EXPECT_EQ(desktop.opened, QStringList{file});

    XlsxReader book(file);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("固定车位登记")});
    const XlsxSheetInfo s = book.sheet(QStringLiteral("固定车位登记"));
    EXPECT_EQ(s.cell("A1").text, QStringLiteral("固定车位登记"));
    EXPECT_EQ(s.cell("A2").text, QStringLiteral("时段:2024年1月"));
    EXPECT_EQ(s.cell("A3").text, QStringLiteral("打印日期：") + today());
    // Each title row is merged across the three exported columns A..C.
    EXPECT_EQ(s.merges, (QStringList{"A1:C1", "A2:C2", "A3:C3"}));
    EXPECT_EQ(s.cell("A1").fontSize, 18);
    EXPECT_EQ(s.cell("A2").fontSize, 12);
    EXPECT_EQ(s.cell("A3").fontSize, 10);
    EXPECT_EQ(s.cell("A1").hAlign, QStringLiteral("center"));
    EXPECT_EQ(s.cell("A3").hAlign, QStringLiteral("right"));
    EXPECT_EQ(s.cell("A3").vAlign, QStringLiteral("center"));

    // Columns 车位, 金额, 编号 become A, B, C; widths are twips / 100 (the
    // file stores them with the cell padding the spreadsheet adds).
    EXPECT_NEAR(s.widths.value(1), 12.71, 0.01);
    // 1000 twips / 100 = 10, stored as 10.71; 1200 twips is stored as 12.71.
    EXPECT_NEAR(s.widths.value(2), 10.71, 0.01);
    // Source column 3 had width 0, so column C is written but hidden.
    EXPECT_TRUE(s.hidden.value(3));
    struct Expect {
        const char* at;
        const char* text;
        bool number;
        const char* format;
    };
    // The column header is on row 4 and data starts on row 5. 车位 is text ("@"). Numbers in the
    // other two columns are stored as numbers, but "007" stays text.
    const Expect cells[] = {
        {"A4", "车位", false, "@"},   {"B4", "金额", false, "0.00_ "}, {"C4", "编号", false, "0.00_ "},
        {"A5", "A-001", false, "@"},  {"B5", "12", true, "0.00_ "},    {"C5", "007", false, "0.00_ "},
        {"A6", "A-002", false, "@"},  {"B6", "0.5", true, "0.00_ "},   {"C6", "0.75", true, "0.00_ "},
    };
    for (const Expect& e : cells) {
        const XlsxCellInfo c = s.cell(QString::fromLatin1(e.at));
        EXPECT_EQ(c.text, QString::fromUtf8(e.text)) << e.at;
        EXPECT_EQ(c.number, e.number) << e.at;
        EXPECT_EQ(c.numFormat, QString::fromUtf8(e.format)) << e.at;
        EXPECT_TRUE(c.border) << e.at;
        EXPECT_EQ(c.fontSize, 10.5) << e.at;
    }
    EXPECT_EQ(s.cell("A4").hAlign, QStringLiteral("center"));
    // D4 is empty because the untitled column and the unticked 业主 are not written; A7 is empty
    // because there are only two data rows.
    EXPECT_FALSE(s.cell("D4").exists);
    EXPECT_FALSE(s.cell("A7").exists);
}

// No program on the desktop opens the workbook: the operator is told so and
// where it was saved, and the dialog closes on the export done.
TEST_F(ToExcelTest, AWorkbookNoProgramOpensIsNamedWithItsPlace)
{
    fillOneHeaderRow();
    // The desktop now reports that nothing opened the file, so the export must tell the operator
    // where the file was saved.
    desktop.openResult = false;
    frmToExcel* d = open();
    QPointer<frmToExcel> alive(d);
    d->Command2->click();
    EXPECT_EQ(desktop.opened, QStringList{file});
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "没有可以打开该文件的程序，文件保存在：" + QDir::toNativeSeparators(file));
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
    EXPECT_TRUE(XlsxReader(file).ok());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}

// Equal neighbouring top titles merge across (B4:C4). A column whose top and bottom titles are
// equal merges down (A4:A5, D4:D5), and its bottom cell is left empty.
TEST_F(ToExcelTest, TwoTitleRowsMergeEqualNeighboursAndEqualPairs)
{
    source->setFixedCols(0);
    source->setCols(4);
    source->setRows(3);
    source->setFixedRows(2);
    const QStringList top = {"车位", "金额", "金额", "备注"};
    const QStringList bottom = {"车位", "应收", "实收", "备注"};
    for (int c = 0; c < 4; ++c) {
        source->setTextMatrix(0, c, top[c]);
        source->setTextMatrix(1, c, bottom[c]);
        source->setTextMatrix(2, c, QStringLiteral("v%1").arg(c));
        source->setColAlignment(c, FlexGrid::LeftCenter);
    }
    frmToExcel* d = open();
    // To_Execl is called directly; LastError() gives the reason if it returns false.
    ASSERT_TRUE(d->To_Execl(source, QStringLiteral("T"), QStringLiteral("S"))) << d->LastError().toStdString();
    const XlsxSheetInfo s = XlsxReader(file).sheet(QStringLiteral("S"));
    EXPECT_EQ(s.merges, (QStringList{"A1:D1", "A2:D2", "A3:D3", "A4:A5", "B4:C4", "D4:D5"}));
    EXPECT_EQ(s.cell("A4").text, QStringLiteral("车位"));
    EXPECT_EQ(s.cell("A5").text, QString());
    EXPECT_EQ(s.cell("B4").text, QStringLiteral("金额"));
    EXPECT_EQ(s.cell("C4").text, QString());
    EXPECT_EQ(s.cell("B5").text, QStringLiteral("应收"));
    EXPECT_EQ(s.cell("C5").text, QStringLiteral("实收"));
    EXPECT_EQ(s.cell("D5").text, QString());
    EXPECT_EQ(s.cell("A6").text, QStringLiteral("v0"));
    EXPECT_TRUE(s.cell("C5").border);
}

TEST_F(ToExcelTest, ARunWhoseLastBottomTitleIsEmptyKeepsOneMerge)
{
    source->setFixedCols(0);
    source->setCols(2);
    source->setRows(2);
    source->setFixedRows(2);
    source->setTextMatrix(0, 0, QStringLiteral("合计"));
    source->setTextMatrix(0, 1, QStringLiteral("合计"));
    frmToExcel* d = open();
    ASSERT_TRUE(d->To_Execl(source, QStringLiteral("T"), QStringLiteral("S"))) << d->LastError().toStdString();
    // Both top titles are "合计" and both bottoms are empty, so only one merge (A4:B4) is expected,
    // with no merge down either column.
    EXPECT_EQ(XlsxReader(file).sheet(QStringLiteral("S")).merges, (QStringList{"A1:B1", "A2:B2", "A3:B3", "A4:B4"}));
}

TEST_F(ToExcelTest, AnExistingWorkbookKeepsItsSheetsAndTheSameNameIsRewritten)
{
    fillOneHeaderRow();
    // The workbook already has a sheet of the same name; it is replaced while Sheet1 is kept as it
    // was.
    WriteSampleWorkbook(file, {QStringLiteral("Sheet1"), QStringLiteral("固定车位登记")});
    frmToExcel* d = open();
    // Unticking Check1 means the desktop is not asked to open the file.
    d->Check1->setChecked(false);
    d->Command2->click();
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.texts().join("; ").toStdString();
    EXPECT_TRUE(desktop.opened.isEmpty());
    XlsxReader book(file);
    EXPECT_EQ(book.sheetNames(), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("固定车位登记")}));
    EXPECT_EQ(book.sheet(QStringLiteral("Sheet1")).cell("A1").text, QStringLiteral("Sheet1"));
    EXPECT_EQ(book.sheet(QStringLiteral("固定车位登记")).cell("A5").text, QStringLiteral("A-001"));
}

TEST_F(ToExcelTest, RefusalsShowTheirMessagesAndKeepTheDialogOpen)
{
    fillOneHeaderRow();
    frmToExcel* d = open();

    // An empty title gives one OK-only box and no export.
    d->Text1[1]->clear();
    d->Command2->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("请输入标题内容"));
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::OKOnly);

    boxes.clear();
    d->Text1[1]->setText(QStringLiteral("T"));
    // An empty path gives two boxes: the request for a file name, then the failure message with an
    // empty reason after the colon.
    d->Text1[0]->clear();
    d->Command2->click();
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("请确定输出的文件名"));
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Bersala"));
    EXPECT_EQ(boxes.boxes[1].text, QStringLiteral("输出到Execl失败: "));
    EXPECT_EQ(boxes.boxes[1].icon, MsgBox::Information);

    // No column ticked: nothing is written.
    boxes.clear();
    d->Text1[0]->setText(file);
    // Clearing every tick makes the export fail with a non-empty reason, write no file and keep
    // the dialog open.
    for (int c = 0; c < 5; ++c)
        d->Grid1->setTextMatrix(1, c, QString());
    d->Command2->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(QStringLiteral("输出到Execl失败: ")));
    EXPECT_GT(boxes.boxes[0].text.size(), QStringLiteral("输出到Execl失败: ").size());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST_F(ToExcelTest, ReusedDialogKeepsPathAndTagAndTakesTheNewGrid)
{
    fillOneHeaderRow();
    frmToExcel* d = open(QStringLiteral("副标题"));
    FlexGrid other(&owner);
    other.setCols(2);
    other.setTextMatrix(0, 0, QStringLiteral("甲"));
    other.setTextMatrix(0, 1, QStringLiteral("乙"));
    // The same dialog comes back. Config on it keeps the path and the Tag, rebuilds the chooser
    // from the new grid and makes that grid the source.
    frmToExcel* again = frmToExcel::Instance();
    EXPECT_EQ(again, d);
    again->Config(&other, QStringLiteral("S2"), QStringLiteral("T2"));
    EXPECT_EQ(again->Text1[0]->text(), file);
    EXPECT_EQ(again->Tag, QStringLiteral("副标题"));
    EXPECT_EQ(again->Grid1->Cols(), 2);
    EXPECT_EQ(again->SourceGrid(), &other);
}

TEST_F(ToExcelTest, BrowsePutsTheChosenFileInThePathBox)
{
    fillOneHeaderRow();
    frmToExcel* d = open();
    boxes.answerFile(QStringLiteral("/tmp/x/报表"));
    d->Command1->click();
    EXPECT_EQ(d->Text1[0]->text(), QStringLiteral("/tmp/x/报表"));
    // An empty answer, as from a cancelled chooser, leaves the path box unchanged.
    boxes.answerFile(QString());
    d->Command1->click();
    EXPECT_EQ(d->Text1[0]->text(), QStringLiteral("/tmp/x/报表"));
}

TEST_F(ToExcelTest, BrowseTakesTheNameOfAWorkbookNotWrittenYet)
{
    fillOneHeaderRow();
    frmToExcel* d = open();
    MsgBox::Backend* scripted = MsgBox::backend();
    // A null backend makes the dialog use the real file chooser, which the timer below drives.
    MsgBox::setBackend(nullptr); // the real file dialog
    const QString fresh = dir.filePath(QStringLiteral("新报表.xlsx"));
    QFileDialog::FileMode mode = QFileDialog::Directory;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        // Keeps trying while the dialog stays open. The whole path is typed
        // into the name box, as a user may type it: the dialog may still be
        // on the folder of an earlier test, where a bare name would not do.
        mode = chooser->fileMode();
        if (auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(fresh);
        else
            chooser->selectFile(fresh);
        // The chooser is accepted only in AnyFile mode, where a file that does not exist yet is
        // allowed. In any other mode it is rejected so the test cannot hang, and the mode check
        // below then fails.
        if (mode == QFileDialog::AnyFile)
            QMetaObject::invokeMethod(chooser, "accept");
        else
            chooser->reject(); // it would refuse the new name
    });
    poll.start(10);
    d->Command1->click();
    // The scripted backend is put back so the fixture's ScriptedMsgBox is the one removed at
    // teardown.
    MsgBox::setBackend(scripted);
    EXPECT_EQ(mode, QFileDialog::AnyFile);
    EXPECT_EQ(d->Text1[0]->text(), fresh);
    EXPECT_FALSE(QFile::exists(fresh));
}

TEST_F(ToExcelTest, EnterInABoxPressesNoButtonAndEnterOnAButtonPressesIt)
{
    fillOneHeaderRow();
    frmToExcel* d = open();
    // Making the dialog the active window lets the key clicks reach the focused widgets.
    QApplication::setActiveWindow(d);
    boxes.answerFile(QStringLiteral("/tmp/x/报表"));
    for (QLineEdit* box : d->Text1) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Return in a line edit must neither browse nor export: the path is unchanged, no box is shown
    // and no file is written.
    EXPECT_EQ(d->Text1[0]->text(), file);
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
    // Enter on the focused browse button does browse.
    d->Command1->setFocus();
    // This Return browses and takes the answer scripted above.
    QTest::keyClick(d->Command1, Qt::Key_Return);
    EXPECT_EQ(d->Text1[0]->text(), QStringLiteral("/tmp/x/报表"));
    QPointer<frmToExcel> alive(d);
    d->Command3->setFocus();
    // Return on Command3 closes the dialog, which is then deleted.
    QTest::keyClick(d->Command3, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);
}

TEST_F(ToExcelTest, ASourceGridClosedMeanwhileFailsTheExport)
{
    fillOneHeaderRow();
    frmToExcel* d = open();
    // The source grid is deleted after Config; the export must report a failure and write nothing,
    // rather than read the deleted grid.
    delete source;
    source = nullptr;
    d->Command2->click();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith(QStringLiteral("输出到Execl失败: ")));
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
