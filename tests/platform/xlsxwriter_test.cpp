/*
 * Checks the sheet model and SaveSheet. The tests decide which cell texts become numbers, how
 * merges are accepted, and what a saved workbook holds when XlsxReader reads it back: a new file,
 * one with other sheets, or one with a sheet of the same name. A Sheet is filled through setValue,
 * style and merge, and SaveSheet writes it under a sheet name into a file that may already be a
 * workbook. A refusal is an AppError with number 1004 and leaves the file untouched. The tests set
 * a cell's number format before its value, and its number flag is already settled on the Sheet
 * before any save.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/XlsxWriter.h"
#include "support/XlsxReader.h"

namespace {

// Text passes IsPlainNumber only without blanks, a plus sign, separators or an exponent. It may
// have no leading zero except a single 0 before the point, and needs digits on both sides of any
// point. Fifteen digits pass, while a 16-digit integer or a fraction of 16 decimals is refused.
TEST(XlsxWriter, OnlyPlainNumbersBecomeNumbers)
{
    const QList<std::pair<const char*, bool>> cases = {
        {"12", true},   {"0", true},     {"0.5", true},    {"-3.25", true}, {"123456789012345", true},
        {"007", false}, {"00", false},   {"01.5", false},  {"", false},     {" 12", false},
        {"12 ", false}, {"1,234", false}, {"1e5", false},   {".5", false},   {"12.", false},
        {"+1", false},  {"abc", false},  {"-", false},     {"1234567890123456", false}, {"0.1234567890123456", false},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(Xlsx::IsPlainNumber(QString::fromUtf8(text)), number) << text;
}

// A value becomes a number only when IsPlainNumber accepts it and its format is not TextFormat. A
// numeric format such as 0.00_ does not stop it, and 007 stays text with no format at all.
TEST(XlsxWriter, ATextFormattedCellKeepsNumbersAsText)
{
    Xlsx::Sheet s;
    s.style(0, 0).numFormat = Xlsx::TextFormat;
    s.setValue(0, 0, QStringLiteral("12"));
    s.style(0, 1).numFormat = QStringLiteral("0.00_ ");
    s.setValue(0, 1, QStringLiteral("12"));
    s.setValue(0, 2, QStringLiteral("007"));
    EXPECT_FALSE(s.cell(0, 0)->number);
    EXPECT_TRUE(s.cell(0, 1)->number);
    EXPECT_FALSE(s.cell(0, 2)->number);
}

// merge takes first row, first column, last row, last column. Row 3, columns 0 to 2 is accepted. A
// block touching cell (3,2) overlaps it and is refused, and so is a single cell. A block in column
// 3, beside the first without overlapping it, is accepted, giving two merges.
TEST(XlsxWriter, OverlappingAndSingleCellMergesAreRefused)
{
    Xlsx::Sheet s;
    EXPECT_TRUE(s.merge(3, 0, 3, 2));
    EXPECT_FALSE(s.merge(3, 2, 4, 2));
    EXPECT_FALSE(s.merge(5, 5, 5, 5));
    EXPECT_TRUE(s.merge(3, 3, 4, 3));
    EXPECT_EQ(s.merges().size(), 2u);
}

// Each test gets its own temporary directory, removed with the fixture; path names a file inside
// it.
class XlsxSaveTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("book.xlsx")) const { return dir.filePath(name); }
    // Covers each cell property the save must carry: text and number cells, a number format, a
    // font size, a border, a text-formatted 007, a merge over A1:B1, and column widths, where
    // width 0 hides the column.
    static Xlsx::Sheet sample()
    {
        Xlsx::Sheet s;
        s.setValue(0, 0, QStringLiteral("标题"));
        s.style(1, 0).numFormat = QStringLiteral("0.00_ ");
        s.style(1, 0).fontSize = 10.5;
        s.style(1, 0).border = true;
        s.setValue(1, 0, QStringLiteral("3.5"));
        s.style(1, 1).numFormat = Xlsx::TextFormat;
        s.setValue(1, 1, QStringLiteral("007"));
        s.merge(0, 0, 0, 1);
        s.setColumnWidth(0, 12);
        s.setColumnWidth(1, 0);
        return s;
    }
    QTemporaryDir dir;
};

TEST_F(XlsxSaveTest, ANewWorkbookHoldsJustTheSheet)
{
    // Saving to a path with no file creates a workbook holding only this sheet.
    Xlsx::SaveSheet(path(), QStringLiteral("明细"), sample());
    XlsxReader book(path());
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("明细")});
    const XlsxSheetInfo s = book.sheet(QStringLiteral("明细"));
    EXPECT_EQ(s.cell("A1").text, QStringLiteral("标题"));
    EXPECT_TRUE(s.cell("A2").number);
    EXPECT_EQ(s.cell("A2").text, QStringLiteral("3.5"));
    EXPECT_EQ(s.cell("A2").numFormat, QStringLiteral("0.00_ "));
    EXPECT_EQ(s.cell("A2").fontSize, 10.5);
    EXPECT_TRUE(s.cell("A2").border);
    EXPECT_FALSE(s.cell("B2").number);
    EXPECT_EQ(s.cell("B2").text, QStringLiteral("007"));
    EXPECT_EQ(s.cell("B2").numFormat, QStringLiteral("@"));
    EXPECT_EQ(s.merges, QStringList{QStringLiteral("A1:B1")});
    // setColumnWidth takes a zero-based column while the reader's hidden map is one-based, so
    // column 1 at width 0 shows as hidden.value(2), and column 0 at width 12 as a visible 1.
    EXPECT_TRUE(s.hidden.value(2));
    EXPECT_FALSE(s.hidden.value(1));
    // No temporary file is left beside the workbook.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("book.xlsx")});
}

TEST_F(XlsxSaveTest, AnExistingWorkbookKeepsItsOtherSheetsAndANewSheetGoesLast)
{
    WriteSampleWorkbook(path(), {QStringLiteral("甲"), QStringLiteral("乙")});
    Xlsx::SaveSheet(path(), QStringLiteral("明细"), sample());
    XlsxReader book(path());
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    EXPECT_EQ(book.sheetNames(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("明细")}));
    // The other sheets keep their shared texts, fonts, number formats and formulas.
    for (const QString& name : {QStringLiteral("甲"), QStringLiteral("乙")}) {
        const XlsxSheetInfo s = book.sheet(name);
        EXPECT_EQ(s.cell("A1").text, name);
        EXPECT_EQ(s.cell("A1").fontSize, 14);
        EXPECT_EQ(s.cell("B1").numFormat, QStringLiteral("0.000"));
        EXPECT_EQ(s.cell("C1").text, QStringLiteral("7"));
    }
    // sheet1.xml is the first sheet's part, and its formula must come through untouched.
    EXPECT_TRUE(book.part(QStringLiteral("xl/worksheets/sheet1.xml")).contains("<f>B1*2</f>"));
    const XlsxSheetInfo s = book.sheet(QStringLiteral("明细"));
    EXPECT_EQ(s.cell("A1").text, QStringLiteral("标题"));
    EXPECT_TRUE(s.cell("A2").number);
    EXPECT_EQ(s.cell("A2").numFormat, QStringLiteral("0.00_ "));
    EXPECT_EQ(s.cell("A2").fontSize, 10.5);
    EXPECT_TRUE(s.cell("A2").border);
    EXPECT_EQ(s.cell("B2").text, QStringLiteral("007"));
    EXPECT_EQ(s.cell("B2").numFormat, QStringLiteral("@"));
    EXPECT_EQ(s.merges, QStringList{QStringLiteral("A1:B1")});
    // The new sheet is not selected alongside the active one.
    EXPECT_FALSE(book.part(QStringLiteral("xl/worksheets/sheet3.xml")).contains("tabSelected"));
}

// A replaced sheet keeps its position among its neighbours and loses what it held before. The
// calculation chain goes too, with every reference to it in the content types and the workbook
// relationships.
TEST_F(XlsxSaveTest, ASheetOfTheSameNameIsReplacedInItsPlace)
{
    WriteSampleWorkbook(path(), {QStringLiteral("甲"), QStringLiteral("明细"), QStringLiteral("乙")});
    Xlsx::SaveSheet(path(), QStringLiteral("明细"), sample());
    XlsxReader book(path());
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    EXPECT_EQ(book.sheetNames(), (QStringList{QStringLiteral("甲"), QStringLiteral("明细"), QStringLiteral("乙")}));
    const XlsxSheetInfo s = book.sheet(QStringLiteral("明细"));
    EXPECT_EQ(s.cell("A1").text, QStringLiteral("标题"));
    EXPECT_FALSE(s.cell("B1").exists); // the old sheet's cells are gone
    EXPECT_FALSE(s.cell("C1").exists);
    EXPECT_EQ(book.sheet(QStringLiteral("乙")).cell("A1").text, QStringLiteral("乙"));
    // The old sheet's drawing relation and the calculation chain are dropped.
    EXPECT_FALSE(book.partNames().contains(QStringLiteral("xl/worksheets/_rels/sheet2.xml.rels")));
    // The first sheet's relations stay, so only the replaced sheet's relations part is removed.
    EXPECT_TRUE(book.partNames().contains(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels")));
    EXPECT_FALSE(book.partNames().contains(QStringLiteral("xl/calcChain.xml")));
    EXPECT_FALSE(book.part(QStringLiteral("[Content_Types].xml")).contains("calcChain"));
    EXPECT_FALSE(book.part(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
}

// Each case must be refused with 1004: a name equal to an existing one but for case, a name with a
// slash, a 40-character name, and a target that is no zip. Neither file may change.
TEST_F(XlsxSaveTest, RefusedSavesLeaveTheFileAsItWas)
{
    WriteSampleWorkbook(path(), {QStringLiteral("Sheet1")});
    QFile plain(path(QStringLiteral("plain.xlsx")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a workbook");
    plain.close();
    // The workbook's bytes before any save, compared once after all the cases.
    const QByteArray before = [&] {
        QFile f(path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const QList<std::pair<QString, QString>> cases = {
        {path(), QStringLiteral("SHEET1")},              // differs only in letter case
        {path(), QStringLiteral("a/b")},                 // not a sheet name
        {path(), QString(40, QLatin1Char('x'))},         // too long
        {path(QStringLiteral("plain.xlsx")), QStringLiteral("明细")}, // no workbook
    };
    for (const auto& [file, name] : cases) {
        try {
            Xlsx::SaveSheet(file, name, sample());
            ADD_FAILURE() << "saved " << name.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 1004);
        }
    }
    // One comparison after the loop covers every refused save on this file.
    QFile f(path());
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);
    QFile p(path(QStringLiteral("plain.xlsx")));
    p.open(QIODevice::ReadOnly);
    EXPECT_EQ(p.readAll(), QByteArray("not a workbook"));
}

} // namespace
