// The office's interface-directory file and the directory checks.
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "invoicing/InterfaceDirs.h"
#include "platform/Gbk.h"

using InterfaceDirs::Dirs;

namespace {

// A failed open is recorded as a non-fatal failure naming the path; the empty result then fails
// the caller's comparison as well.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// ASSERT_TRUE in a void helper returns only from the helper, so the calling test goes on after a
// failed open.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(InterfaceDirs, FileIsGbkWithCrLfAndNamedAfterTheOfficeCode)
{
    QTemporaryDir folder;
    const Dirs east = {"/data/导出", "/data/回写", "/data/备份", "/data/手动"};
    // The manual slot repeats the export slot here, so a file must keep duplicate entries as they
    // are rather than fold them.
    const Dirs mall = {"/srv/导出", "/srv/回写", "/srv/备份", "/srv/导出"};
    // Two offices whose names share the first word "东区".
    ASSERT_EQ(InterfaceDirs::write(folder.path(), "01", east), "");
    // write returns an empty string on success. Both offices share the first word of their names,
    // yet each is written under its own code.
    ASSERT_EQ(InterfaceDirs::write(folder.path(), "03", mall), "");

    // Each path is GBK-encoded and followed by CRLF, the last one included, so a file always ends
    // with a line break.
    const QByteArray want = Gbk::encode("/data/导出") + "\r\n" + Gbk::encode("/data/回写") + "\r\n" +
                            Gbk::encode("/data/备份") + "\r\n" + Gbk::encode("/data/手动") + "\r\n";
    EXPECT_EQ(bytesOf(folder.filePath("01.Cfg")), want);
    // The ASCII part of a path passes through the encoding byte for byte.
    EXPECT_EQ(bytesOf(folder.filePath("01.Cfg")).left(6), QByteArray("/data/"));
    EXPECT_EQ(bytesOf(folder.filePath("01.Cfg")).mid(6, 4), QByteArray("\xb5\xbc\xb3\xf6")); // 导出 in GBK
    // read is also given the office name, but the name matters only when the code's file is
    // missing; here both files exist.
    EXPECT_EQ(InterfaceDirs::read(folder.path(), "01", "东区 住宅"), east);
    EXPECT_EQ(InterfaceDirs::read(folder.path(), "03", "东区 商场"), mall);
    // No file is ever written under the name's first word.
    EXPECT_FALSE(QFile::exists(folder.filePath("东区.Cfg")));
    // No file: four empty boxes.
    EXPECT_EQ(InterfaceDirs::read(folder.path(), "02", "西区"), Dirs{});
}

TEST(InterfaceDirs, OlderFileUnderTheFirstWordIsTakenOverOnce)
{
    QTemporaryDir folder;
    // The first line carries a second field ",x" that the decoded result drops, while the third
    // and fourth lines are plain ASCII.
    const QByteArray old = Gbk::encode("/old/导出,x") + "\r\n" + Gbk::encode("/old/回写") + "\r\n/old/b\r\n/old/m\r\n";
    writeBytes(folder.filePath("东区.Cfg"), old);

    const Dirs want = {"/old/导出", "/old/回写", "/old/b", "/old/m"};
    // With no 01.Cfg present, read falls back to the file named after the first word of the office
    // name.
    EXPECT_EQ(InterfaceDirs::read(folder.path(), "01", "东区 住宅"), want);
    // The takeover copies the older bytes unchanged into the code's file, the extra field
    // included; only the decoded result loses it.
    EXPECT_EQ(bytesOf(folder.filePath("01.Cfg")), old);
    // From now on the office reads its own file.
    writeBytes(folder.filePath("东区.Cfg"), "/changed\r\n");
    // 01.Cfg now exists, so the changed older file is no longer consulted for this office.
    EXPECT_EQ(InterfaceDirs::read(folder.path(), "01", "东区 住宅"), want);
    // The other office sharing the word takes over the file as it then is.
    EXPECT_EQ(InterfaceDirs::read(folder.path(), "03", "东区 商场")[0], "/changed");
}

TEST(InterfaceDirs, CodesThatCannotNameAFileAreRefused)
{
    QTemporaryDir folder;
    const Dirs d = {"/a", "/b", "/c", "/d"};
    // The empty code, a parent reference, a relative climb and both kinds of path separator.
    for (const char* code : {"", "..", "../x", "a/b", "a\\b"}) {
        EXPECT_EQ(InterfaceDirs::fileName(QString::fromUtf8(code)), "") << code;
        EXPECT_NE(InterfaceDirs::write(folder.path(), QString::fromUtf8(code), d), "") << code;
    }
    // A first word holding a path climb yields no legacy name, while an ordinary name gives its
    // first word plus ".Cfg".
    EXPECT_EQ(InterfaceDirs::legacyFileName("../etc 东区"), "");
    EXPECT_EQ(InterfaceDirs::legacyFileName("东区 住宅"), "东区.Cfg");
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST(InterfaceDirs, DecodeTakesTheFirstFieldOfUpToFourLines)
{
    // Only the field before the first comma is kept, and missing lines become empty slots, so the
    // result always has four entries.
    EXPECT_EQ(InterfaceDirs::decode("/a,b\r\n/b\r\n"), (Dirs{"/a", "/b", "", ""}));
    // A blank line keeps its empty slot in place, and a fifth line is ignored.
    EXPECT_EQ(InterfaceDirs::decode("/a\r\n\r\n/c\r\n/d\r\n/e\r\n"), (Dirs{"/a", "", "/c", "/d"}));
    // Bare LF breaks and a missing final break are accepted.
    EXPECT_EQ(InterfaceDirs::decode("/a\n/b"), (Dirs{"/a", "/b", "", ""}));
    EXPECT_EQ(InterfaceDirs::decode(""), Dirs{});
}

TEST(InterfaceDirs, ChooserRefusesAPathOfTheOtherTwoOfTheFirstThree)
{
    const Dirs d = {"/x/导出", "/x/回写", "/x/备份", "/x/手动"};
    const QString refusal = "不能与其他两个目录中任何目录相同，请重新选择";
    // The first argument is the slot being chosen; the path is refused when it equals another of
    // slots 0 to 2.
    EXPECT_EQ(InterfaceDirs::chooserRefusal(1, "/x/导出", d), refusal);
    EXPECT_EQ(InterfaceDirs::chooserRefusal(0, "/x/备份", d), refusal);
    EXPECT_EQ(InterfaceDirs::chooserRefusal(2, "/x/回写", d), refusal);
    // Choosing a slot's own current value is allowed.
    EXPECT_EQ(InterfaceDirs::chooserRefusal(0, "/x/导出", d), "");
    // The manual slot 3 is outside the comparison both ways: slot 0's path may be chosen for it,
    // and its own path is never refused here.
    EXPECT_EQ(InterfaceDirs::chooserRefusal(0, "/x/手动", d), "");
    EXPECT_EQ(InterfaceDirs::chooserRefusal(3, "/x/导出", d), "");
}

TEST(InterfaceDirs, CheckBeforeSaving)
{
    // Real folders are used so that check can compare the directories with actual program and data
    // locations.
    QTemporaryDir program, data;
    const struct {
        const char* name;
        Dirs dirs;
        QString refusal;
    } cases[] = {
        {"all fine, the manual one equal to the export one", {"/x/e", "/x/w", "/x/b", "/x/e"}, ""},
        {"empty", {"/x/e", "", "/x/b", "/x/m"}, "[回写文件目录]不能为空，请选择目录"},
        {"empty manual", {"/x/e", "/x/w", "/x/b", ""}, "[手动导出目录]不能为空，请选择目录"},
        {"relative", {"export", "/x/w", "/x/b", "/x/m"}, "[导出文件目录]必须是完整路径，请重新选择"},
        {"comma", {"/x/e", "/x/w,1", "/x/b", "/x/m"}, "[回写文件目录]含有不能保存的字符，请重新选择"},
        {"not GBK", {"/x/e", "/x/w", "/x/😀", "/x/m"}, "[备份文件目录]含有不能保存的字符，请重新选择"},
        {"the euro sign, which would read back as nothing", {"/x/€", "/x/w", "/x/b", "/x/m"},
         "[导出文件目录]含有不能保存的字符，请重新选择"},
        {"a private-use character", {"/x/e", "/x/w", "/x/b", "/x/\uE000"}, "[手动导出目录]含有不能保存的字符，请重新选择"},
        {"program folder", {"/x/e", program.path() + "/", "/x/b", "/x/m"}, "[回写文件目录]不能是程序或数据所在的目录，请重新选择"},
        {"data folder", {"/x/e", "/x/w", "/x/b", data.path()}, "[手动导出目录]不能是程序或数据所在的目录，请重新选择"},
        {"equal first three", {"/x/e", "/x/w", "/x/e/", "/x/m"}, "不能与其他两个目录中任何目录相同，请重新选择"},
    };
    // Each case holds a single fault. The empty rule covers all four slots, and a trailing slash
    // does not hide a match, whether against the program folder or among the first three. The
    // manual slot may equal the export one.
    for (const auto& c : cases)
        EXPECT_EQ(InterfaceDirs::check(c.dirs, program.path(), data.path()), c.refusal) << c.name;
}

TEST(InterfaceDirs, NewFolderNamesAndMissingDirectories)
{
    // An injected predicate stands in for the disk, so newFolderName can be checked without
    // creating folders.
    const QSet<QString> existing = {"/p/新建文件夹", "/p/新建文件夹1"};
    const auto exists = [&](const QString& p) { return existing.contains(p); };
    // The base name and suffix 1 are taken, so the first free name is suffix 2; under /q the bare
    // base name is free.
    EXPECT_EQ(InterfaceDirs::newFolderName("/p", exists), "新建文件夹2");
    EXPECT_EQ(InterfaceDirs::newFolderName("/q", exists), "新建文件夹");

    QTemporaryDir root;
    QFile blocker(root.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path a/导出 appears twice and needs its parent created. file/c cannot exist because "file"
    // is a regular file, so it is the only path returned as not created.
    const Dirs d = {root.filePath("a/导出"), root.filePath("b"), root.filePath("file/c"), root.filePath("a/导出")};
    EXPECT_EQ(InterfaceDirs::createMissing(d), QStringList{root.filePath("file/c")});
    EXPECT_TRUE(QFileInfo(root.filePath("a/导出")).isDir());
    EXPECT_TRUE(QFileInfo(root.filePath("b")).isDir());
}

TEST(InterfaceDirs, AFileThatIsNotExactlyGbkOrTooLargeNamesNoDirectory)
{
    QTemporaryDir folder;
    // An FF byte would otherwise name another folder.
    writeBytes(folder.filePath("01.Cfg"), "/data/\xFF\r\n/data/b\r\n/data/c\r\n/data/d\r\n");
    EXPECT_EQ(InterfaceDirs::read(folder.path(), "01", "东区"), Dirs{});
    // The first two lines push the file past MaxFileBytes, and read then ignores it entirely.
    writeBytes(folder.filePath("02.Cfg"), "/a\r\n/b\r\n" + QByteArray(InterfaceDirs::MaxFileBytes, '#'));
    EXPECT_EQ(InterfaceDirs::read(folder.path(), "02", "西区"), Dirs{});
    // Nor is a folder of that name read, nor one the legacy name gives.
    ASSERT_TRUE(QDir(folder.path()).mkdir("03.Cfg"));
    EXPECT_EQ(InterfaceDirs::read(folder.path(), "03", "南区"), Dirs{});
}

TEST(InterfaceDirs, TheDirectoriesAnExportUsesAreCheckedBeforeIt)
{
    QTemporaryDir folder;
    const QString program = folder.filePath("program");
    const QString data = folder.filePath("data");
    const QString a = folder.filePath("a"), b = folder.filePath("b"), m = folder.filePath("m");
    // Every refusal from exportRefusal ends with this suffix, which tells the operator where to
    // set the directories.
    const QString settle = QStringLiteral("，暂时无法导出文件\r\n按取消打印后，按[开票项目设置]按钮，点击[接口文件目录设置]进行设置");
    struct Case {
        const char* name;
        Dirs dirs;
        bool manual;
        QString refusal;
    };
    // Without the manual flag, slots 0 and 1 are checked and an empty slot 2 is not refused. With
    // it, only slot 3 is checked. Paths are compared after normalising, so "/./" and a trailing
    // slash still match.
    const QList<Case> cases = {
        {"all apart", {a, b, "", m}, false, ""},
        {"the write-back directory is the program's folder", {a, program, "", m}, false,
         QStringLiteral("[回写文件目录]不能是程序或数据所在的目录") + settle},
        {"written otherwise", {a, program + "/./", "", m}, false, QStringLiteral("[回写文件目录]不能是程序或数据所在的目录") + settle},
        {"the interface directory is the database's", {data, b, "", m}, false,
         QStringLiteral("[导出文件目录]不能是程序或数据所在的目录") + settle},
        {"one directory for both", {a, a + "/", "", m}, false,
         QStringLiteral("[导出文件目录]与[回写文件目录]不能是同一个目录") + settle},
        {"a manual export uses only its own", {program, program, "", m}, true, ""},
        {"the manual directory is the program's folder", {a, b, "", program}, true,
         QStringLiteral("[手动导出目录]不能是程序或数据所在的目录") + settle},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InterfaceDirs::exportRefusal(c.dirs, c.manual, program, data), c.refusal) << c.name;
}
