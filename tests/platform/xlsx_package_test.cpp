// Existing workbooks as they may come: made by other hands, damaged or
// crafted. The export refuses what it cannot read with its error (1004) and
// leaves the file as it was; it never inflates more than an entry declares,
// nor an entry above the limits.
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/XlsxPackage.h"
#include "platform/XlsxWriter.h"
#include "support/XlsxReader.h"

namespace {

using Xlsx::Package::Entries;

// An empty array stands for a file that cannot be opened, so a missing file compares as empty
// bytes.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE fails the test when the file cannot be opened for writing, and returns from this
// helper only.
void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns the named entry's bytes by reference, so a case can edit the part in place. When no
// entry has that name, the test is marked failed and a function-local static buffer is returned
// instead, shared by every such call.
QByteArray& part(Entries& entries, const QString& name)
{
    for (auto& [n, bytes] : entries)
        if (n == name)
            return bytes;
    static QByteArray none;
    ADD_FAILURE() << "no part " << name.toStdString();
    return none;
}

// Little-endian fields of the archive's central directory, patched in place.
void set32(QByteArray& b, qsizetype at, quint32 v)
{
    // Writes v least significant byte first into the four bytes from at, the byte order of zip
    // fields.
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
// Finds the start of the central directory. The last end-of-directory signature is used, and the
// directory's offset is the little-endian number 16 bytes after it.
qsizetype centralDirectory(const QByteArray& b)
{
    const qsizetype end = b.lastIndexOf(QByteArray("PK\x05\x06", 4));
    const uchar* p = reinterpret_cast<const uchar*>(b.constData() + end + 16);
    // Widening the top byte to quint32 keeps the 24-bit shift out of an int's sign bit.
    return qsizetype(p[0] | p[1] << 8 | p[2] << 16 | quint32(p[3]) << 24);
}

// A text cell in A1 and 3.5 in A2 with a custom number format, so the saved sheet needs a number
// format of its own in styles.xml; the numbering test relies on that.
Xlsx::Sheet sample()
{
    Xlsx::Sheet s;
    s.setValue(0, 0, QStringLiteral("标题"));
    s.style(1, 0).numFormat = QStringLiteral("0.0000_ ");
    s.setValue(1, 0, QStringLiteral("3.5"));
    return s;
}

// Each test starts from a freshly written two-sheet workbook in its own temporary directory, and
// from the entries read back from it. Cases edit a copy of entries.
class XlsxPackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The relationship cases save under the second sheet's name and replace it; saveInto uses
        // a name the workbook lacks, so it adds a sheet.
        WriteSampleWorkbook(path, {QStringLiteral("甲"), QStringLiteral("明细")});
        entries = Xlsx::Package::ReadZip(bytesOf(path));
    }
    // Saves the sheet into the workbook made of entries: the error number,
    // 0 when saved.
    long saveInto(const Entries& e)
    {
        // Writes the entries as a zip, then goes through the bytes overload so a refusal is
        // checked against exactly what was written.
        put(path, Xlsx::Package::WriteZip(e));
        return saveInto(bytesOf(path));
    }
    // Returns 0 when the save succeeds. On AppError, the file must still hold the bytes written
    // before the save, and the error number is returned for the caller to check.
    long saveInto(const QByteArray& bytes)
    {
        put(path, bytes);
        try {
            Xlsx::SaveSheet(path, QStringLiteral("新表"), sample());
            return 0;
        } catch (const AppError& e) {
            EXPECT_EQ(bytesOf(path), bytes) << "the file stays as it was";
            return e.number();
        }
    }

    // Members are initialized in declaration order, so dir exists before path is taken from it;
    // path must stay below dir.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    Entries entries;
};

} // namespace

// Each case points one relationship target outside the package with .. segments. The save must
// refuse the workbook with 1004 rather than follow the path.
TEST_F(XlsxPackageTest, RelationshipsThatLeaveTheWorkbookAreRefused)
{
    const QList<std::pair<QString, std::function<void(Entries&)>>> cases = {
        {"the main document above the package",
         [](Entries& e) { part(e, "_rels/.rels").replace("Target=\"xl/workbook.xml\"", "Target=\"../xl/workbook.xml\""); }},
        {"the styles far above their folder",
         [](Entries& e) { part(e, "xl/_rels/workbook.xml.rels").replace("Target=\"styles.xml\"", "Target=\"../../../../styles.xml\""); }},
        {"a sheet by a path of dots", [](Entries& e) {
             part(e, "xl/_rels/workbook.xml.rels").replace("Target=\"worksheets/sheet2.xml\"", "Target=\"./../../../../../sheet2.xml\"");
         }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name.toStdString());
        Entries e = entries;
        change(e);
        // A replacement that matched nothing would leave the workbook as it was and the refusal
        // untested.
        ASSERT_NE(Xlsx::Package::WriteZip(e), Xlsx::Package::WriteZip(entries)) << "the case changes the workbook";
        // A new sheet would not read sheet2's target, so this case saves under the name of the
        // sheet that target belongs to.
        if (name.contains("sheet")) {
            // Only the sheet replaced is followed.
            try {
                put(path, Xlsx::Package::WriteZip(e));
                Xlsx::SaveSheet(path, QStringLiteral("明细"), sample());
                ADD_FAILURE() << "saved";
            } catch (const AppError& err) {
                EXPECT_EQ(err.number(), 1004);
            }
        } else {
            EXPECT_EQ(saveInto(e), 1004);
        }
    }
}

// Ids at the top of the signed 32-bit range go on past it: sheetId 2147483647 gives 2147483648 to
// the new sheet, and format 2147483647 gives 2147483648 to the new format.
TEST_F(XlsxPackageTest, NumbersAtTheTopOfTheirRangeGoOnWithoutWrapping)
{
    Entries e = entries;
    part(e, "xl/workbook.xml").replace("sheetId=\"2\"", "sheetId=\"2147483647\"");
    QByteArray& styles = part(e, "xl/styles.xml");
    // The sample workbook must already use custom format 164, or the replacement would change
    // nothing.
    ASSERT_TRUE(styles.contains("numFmtId=\"164\""));
    styles.replace("numFmtId=\"164\"", "numFmtId=\"2147483647\"");
    ASSERT_EQ(saveInto(e), 0);
    XlsxReader book(path);
    ASSERT_TRUE(book.ok()) << book.error().toStdString();
    EXPECT_TRUE(book.part("xl/workbook.xml").contains("sheetId=\"2147483648\"")) << book.part("xl/workbook.xml").toStdString();
    // The new format takes the next number, and the new sheet's cell format uses it.
    EXPECT_GE(book.part("xl/styles.xml").count("numFmtId=\"2147483648\""), 2) << book.part("xl/styles.xml").toStdString();
    EXPECT_EQ(book.part("xl/styles.xml").count("numFmtId=\"2147483647\""), 2) << "the existing ones stay";

    // At the end of the unsigned range there is no next number: refused.
    Entries full = entries;
    // 4294967295 is the largest unsigned 32-bit value, so no next sheetId can be written and the
    // save is refused with the file kept.
    part(full, "xl/workbook.xml").replace("sheetId=\"2\"", "sheetId=\"4294967295\"");
    EXPECT_EQ(saveInto(full), 1004);
}

// Offsets from first follow the central directory record: 16 is the CRC-32 and 24 the uncompressed
// size, and removing the byte at 30 shifts every later field by one. Each damaged archive must be
// refused by ReadZip and by a save alike.
TEST_F(XlsxPackageTest, DeclaredSizesAreCheckedBeforeAnythingIsInflated)
{
    const QByteArray good = Xlsx::Package::WriteZip(entries);
    ASSERT_EQ(saveInto(good), 0);
    const qsizetype first = centralDirectory(good); // the first entry of the directory
    // The claimed sizes run from far too large, through one above MaxEntryBytes and more than
    // these packed bytes could inflate to, down to one off the true size either way. An entry that
    // gives more or less than it declares is refused.
    const QList<std::pair<const char*, std::function<void(QByteArray&)>>> cases = {
        {"about 4 GB claimed", [&](QByteArray& b) { set32(b, first + 24, 0xF0000000u); }},
        {"one byte above the limit of an entry", [&](QByteArray& b) { set32(b, first + 24, Xlsx::Package::MaxEntryBytes + 1); }},
        {"more than deflate can make of the bytes", [&](QByteArray& b) { set32(b, first + 24, 50u * 1024 * 1024); }},
        {"one byte less than the stream gives", [&](QByteArray& b) {
             const uchar* p = reinterpret_cast<const uchar*>(b.constData() + first + 24);
             // The true size is read from the field itself, so the case stays one byte off
             // whatever the entry is.
             set32(b, first + 24, quint32(p[0] | p[1] << 8 | p[2] << 16 | quint32(p[3]) << 24) - 1);
         }},
        {"one byte more than the stream gives", [&](QByteArray& b) {
             const uchar* p = reinterpret_cast<const uchar*>(b.constData() + first + 24);
             set32(b, first + 24, quint32(p[0] | p[1] << 8 | p[2] << 16 | quint32(p[3]) << 24) + 1);
         }},
        {"another checksum", [&](QByteArray& b) { b[first + 16] = char(b[first + 16] ^ 1); }},
        {"the directory cut short", [&](QByteArray& b) { b.remove(first + 30, 1); }},
        {"no archive", [](QByteArray& b) { b = "not a workbook"; }},
        {"nothing", [](QByteArray& b) { b.clear(); }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        QByteArray b = good;
        change(b);
        try {
            Xlsx::Package::ReadZip(b);
            ADD_FAILURE() << "read";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 1004);
        }
        // saveInto also checks that the refused save left the file as written.
        EXPECT_EQ(saveInto(b), 1004);
    }
}
