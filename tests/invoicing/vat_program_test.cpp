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

// The dialog's look at the write-back directory: one listing tells whether an
// answer file came, went or grew, compared as the set of files it is; other
// files and files left as they were change nothing. A file's name may spell
// what a joined text of the files would (":" and ";"): the look is never
// taken in.
TEST(FileVatProgram, ALookSeesAnAnswerFileComeGrowAndGo)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    FileVatProgram program;
    putFile(dir.filePath("88800000055_开票结果.txt"), "88800000055");
    const AnswerLook first = program.look(dir.path());
    EXPECT_EQ(first.files(), (QHash<QString, qint64>{{"88800000055_开票结果.txt", 11}}));
    EXPECT_TRUE(program.look(dir.path()) == first) << "nothing changed";

    putFile(dir.filePath("88800000056.XML"), "<xml/>");
    ASSERT_TRUE(dir.mkdir("88800000058_开票结果.txt"));
    EXPECT_TRUE(program.look(dir.path()) == first) << "no answer file among them";

    putFile(dir.filePath("88800000057_开票结果.TXT"), "88800000057");
    const AnswerLook came = program.look(dir.path());
    EXPECT_FALSE(came == first);
    putFile(dir.filePath("88800000057_开票结果.TXT"), "88800000057:1:00012345\r\n");
    EXPECT_FALSE(program.look(dir.path()) == came) << "written in a second step";
    ASSERT_TRUE(QFile::remove(dir.filePath("88800000055_开票结果.txt")));
    EXPECT_EQ(program.look(dir.path()).files(), (QHash<QString, qint64>{{"88800000057_开票结果.TXT", 24}}));

    // One file whose name spells two, and then the two it spells.
    QTemporaryDir other;
    const QDir two(other.path());
    putFile(two.filePath("88800000055_开票结果.txt:11;88800000057_开票结果.txt"), "88800000055");
    const AnswerLook spelled = program.look(two.path());
    ASSERT_TRUE(QFile::remove(two.filePath("88800000055_开票结果.txt:11;88800000057_开票结果.txt")));
    putFile(two.filePath("88800000055_开票结果.txt"), "88800000055");
    putFile(two.filePath("88800000057_开票结果.txt"), "88800000057");
    EXPECT_FALSE(program.look(two.path()) == spelled) << "the result of 88800000057 came";
}

// During a file's wait: a result named in another letter case than asked is
// its answer, found by the look and read by the name it lists; another
// file's result never ends this wait, and is seen come.
TEST(FileVatProgram, TheWaitsLookTakesItsResultInAnyLetterCase)
{
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    FileVatProgram program;
    putFile(dir.filePath("88800000055_开票结果.txt"), "88800000055:1:00012343\r\n");
    ResultLook look(program, dir.path(), "88800000057");
    EXPECT_FALSE(look.look().changed) << "what lay there at the hand-over";

    putFile(dir.filePath("88800000056_开票结果.txt"), "88800000056:1:00012344\r\n");
    ResultLook::Seen seen = look.look();
    EXPECT_TRUE(seen.changed);
    EXPECT_FALSE(seen.over) << "another file's late result";

    const QByteArray line("88800000057:1:00012345\r\n");
    putFile(dir.filePath("88800000057_开票结果.TXT"), line);
    seen = look.look();
    EXPECT_TRUE(seen.changed);
    EXPECT_FALSE(seen.over) << "read whole once its size stands";
    seen = look.look();
    EXPECT_FALSE(seen.changed);
    ASSERT_TRUE(seen.over);
    EXPECT_EQ(seen.result, line);
    EXPECT_EQ(program.look(dir.path()).named("88800000057_开票结果.txt"), "88800000057_开票结果.TXT");
}
