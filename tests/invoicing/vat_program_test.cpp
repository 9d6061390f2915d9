// The VAT program's answer files as this workstation reads them: only a
// regular file, never more than an answer can hold, and never a wait on a
// pipe or a device named like one.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "invoicing/VatProgram.h"

namespace {

void putFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(FileVatProgram, ReadsOnlyARegularAnswerFileWithinItsLimit)
{
    QTemporaryDir dir;
    const QByteArray line("88800000057:1:00012345\r\n");
    putFile(dir.filePath("88800000057_开票结果.txt"), line);
    putFile(dir.filePath("big_开票结果.txt"), QByteArray(VatProgram::MaxAnswerBytes + 1, '1'));
    putFile(dir.filePath("full_开票结果.txt"), QByteArray(VatProgram::MaxAnswerBytes, '1'));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo_开票结果.txt")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero_开票结果.txt")));
    ASSERT_TRUE(QFile::link(dir.filePath("88800000057_开票结果.txt"), dir.filePath("link_开票结果.txt")));

    FileVatProgram program;
    EXPECT_EQ(program.read(dir.path(), "88800000057_开票结果.txt"), line);
    EXPECT_EQ(program.read(dir.path(), "88800000057_开票结果.TXT"), line) << "in any letter case";
    EXPECT_EQ(program.read(dir.path(), "link_开票结果.txt"), line) << "a link to a regular file";
    EXPECT_EQ(program.read(dir.path(), "full_开票结果.txt")->size(), VatProgram::MaxAnswerBytes);
    EXPECT_EQ(program.read(dir.path(), "big_开票结果.txt"), std::nullopt);
    EXPECT_EQ(program.read(dir.path(), "fifo_开票结果.txt"), std::nullopt) << "returns at once, no writer needed";
    EXPECT_EQ(program.read(dir.path(), "zero_开票结果.txt"), std::nullopt);
    EXPECT_EQ(program.read(dir.path(), "none_开票结果.txt"), std::nullopt);
}

// The dialog's look at the write-back directory: one listing tells whether a
// result file came, went or grew; other files and files left as they were
// change nothing.
TEST(FileVatProgram, ALookSeesAResultFileComeGrowAndGo)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    FileVatProgram program;
    putFile(dir.filePath("88800000055_开票结果.txt"), "88800000055");
    const QString first = program.resultsSeen(dir.path());
    EXPECT_EQ(first, "88800000055_开票结果.txt:11");
    EXPECT_EQ(program.resultsSeen(dir.path()), first) << "nothing changed";

    putFile(dir.filePath("88800000056.XML"), "<xml/>");
    putFile(dir.filePath("note.TXT"), "the program's own note");
    ASSERT_TRUE(dir.mkdir("88800000058_开票结果.txt"));
    EXPECT_EQ(program.resultsSeen(dir.path()), first) << "no result file among them";

    putFile(dir.filePath("88800000057_开票结果.TXT"), "88800000057");
    const QString came = program.resultsSeen(dir.path());
    EXPECT_EQ(came, "88800000055_开票结果.txt:11;88800000057_开票结果.TXT:11");
    putFile(dir.filePath("88800000057_开票结果.TXT"), "88800000057:1:00012345\r\n");
    EXPECT_NE(program.resultsSeen(dir.path()), came) << "written in a second step";
    ASSERT_TRUE(QFile::remove(dir.filePath("88800000055_开票结果.txt")));
    EXPECT_EQ(program.resultsSeen(dir.path()), "88800000057_开票结果.TXT:24");
}
