/*
 * Checks the attachment helpers. OpenStored copies a stored attachment's bytes into a private
 * folder under the runtime root and hands that copy to the desktop. OpenLocal opens a file that is
 * not yet stored, where it lies. ReadWhole reads a file in one piece. The fixture points
 * PrivateFolder at one temporary folder and writes the operator's files into another, so a private
 * copy can always be told from an original. RecordingDesktop records each path handed to the
 * desktop and can report that no program took it; Message turns an OpenResult into the operator's
 * text.
 */
#include "discounts/AttachmentFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DiscountFixture.h"
#include "discounts/DiscountStore.h"
#include "platform/PrivateFolder.h"
#include "support/RecordingDesktop.h"

using namespace AttachmentFiles;

namespace {

class AttachmentFilesTest : public DiscountTest {
protected:
    void SetUp() override
    {
        DiscountTest::SetUp();
        ASSERT_TRUE(runtime.isValid());
        // Every private copy lands under this temporary root; TearDown clears the root again so
        // later tests do not write here.
        PrivateFolder::setRoot(runtime.path());
    }
    void TearDown() override
    {
        PrivateFolder::setRoot({});
        DiscountTest::TearDown();
    }
    // Inserts an attachment row for request TY2026-00000001 and returns the highest ID after the
    // insert, which is the new row's. The bytes are bound as they are, so binary content can be
    // compared after a round trip.
    qint64 store(const QString& name, const QByteArray& content)
    {
        exec("INSERT INTO 停车费优惠签报记录附件 (编号, 附件名称, 附件) VALUES ('TY2026-00000001', ?, ?)", {name, content});
        return scalar("SELECT MAX(ID) FROM 停车费优惠签报记录附件").toLongLong();
    }
    // Where OpenStored's copies are expected: the folder named by FolderName, one level below the
    // private root.
    QString folder() const { return runtime.path() + "/Bersala/" + FolderName; }
    // A file of the operator's own, in a folder of the test's.
    QString localFile(const QString& name, const QByteArray& content = {})
    {
        // Written into the second temporary folder, outside the private root.
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(content);
        return path;
    }
    QTemporaryDir runtime;
    QTemporaryDir files;
    RecordingDesktop desktop;
};

TEST_F(AttachmentFilesTest, AStoredAttachmentIsWrittenPrivatelyUnderItsBareNameAndOpened)
{
    // Every byte value from 0 to 255, so a copy that changed or cut any byte fails the comparison.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    // The stored name carries a Windows path; only its last part names the copy.
    const qint64 id = store("C:\\扫描件\\合同.pdf", bytes);
    const OpenResult r = OpenStored(db(), id);
    ASSERT_EQ(r.outcome, Opened::Yes);
    EXPECT_EQ(r.path, folder() + "/合同.pdf");
    EXPECT_EQ(desktop.opened, QStringList{r.path});
    QFile f(r.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
    // Neither the copy nor its folder may be readable by the group or by others.
    EXPECT_EQ(QFileInfo(r.path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(QFileInfo(folder()).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup), 0);

    // A second attachment of the same name replaces the copy.
    const qint64 other = store("合同.pdf", "second");
    ASSERT_EQ(OpenStored(db(), other).outcome, Opened::Yes);
    QFile again(r.path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "second");
}

TEST_F(AttachmentFilesTest, HostileNamesAndProgramsAreRefused)
{
    // Names that are no usable file name give BadName. Names of programs give Refused, and the
    // message names the bare file, so '../../bin/run.sh' is reported as run.sh.
    struct Case {
        const char* name;
        Opened outcome;
        const char* message;
    } cases[] = {
        {"..", Opened::BadName, "附件名称不是有效的文件名，不能打开"},
        {"C:\\tmp\\", Opened::BadName, "附件名称不是有效的文件名，不能打开"},
        {"", Opened::BadName, "附件名称不是有效的文件名，不能打开"},
        {"a\nb.txt", Opened::BadName, "附件名称不是有效的文件名，不能打开"},
        {"setup.exe", Opened::Refused, "为安全起见，可执行文件和脚本类附件不能直接打开：setup.exe"},
        {"../../bin/run.sh", Opened::Refused, "为安全起见，可执行文件和脚本类附件不能直接打开：run.sh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenResult r = OpenStored(db(), store(QString::fromUtf8(c.name), "x"));
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(Message(r), QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(desktop.opened.isEmpty());
    // Nothing was written outside the private folder, nor inside it.
    EXPECT_FALSE(QFileInfo::exists(runtime.path() + "/bin/run.sh"));
    // No refused name left a file in the private folder, so the checks run before anything is
    // written. An ID with no row gives Gone.
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(OpenStored(db(), 999).outcome, Opened::Gone);
}

TEST_F(AttachmentFilesTest, APendingFileIsOpenedWhereItIsUnlessItIsAProgram)
{
    const QString doc = localFile("说明.txt", "x");
    // A name with no extension counts as a program and is refused.
    const QString script = localFile("说明", "x");
    EXPECT_EQ(OpenLocal(doc).outcome, Opened::Yes);
    EXPECT_EQ(OpenLocal(script).outcome, Opened::Refused);
    // Giving a .txt file the owner's execute bit makes it a program as well.
    QFile::setPermissions(doc, QFile::permissions(doc) | QFileDevice::ExeOwner);
    EXPECT_EQ(OpenLocal(doc).outcome, Opened::Refused);
    EXPECT_EQ(OpenLocal(files.filePath("gone.txt")).outcome, Opened::Gone);
    // Only the first opening reached the desktop; refused and missing files never did.
    EXPECT_EQ(desktop.opened, QStringList{doc});
}

// No program on the desktop opens the file: the operator learns where it lies.
TEST_F(AttachmentFilesTest, AFileNoProgramOpensIsNamedWithItsPlace)
{
    desktop.openResult = false;
    const OpenResult stored = OpenStored(db(), store("合同.pdf", "x"));
    EXPECT_EQ(stored.outcome, Opened::NoProgram);
    // The message shows the copy's path with native separators, so the operator can find the file
    // without a program.
    EXPECT_EQ(Message(stored), "没有可以打开该文件的程序，文件保存在：" + QDir::toNativeSeparators(folder() + "/合同.pdf"));
    const QString doc = localFile("说明.txt");
    const OpenResult local = OpenLocal(doc);
    EXPECT_EQ(local.outcome, Opened::NoProgram);
    EXPECT_EQ(Message(local), "没有可以打开该文件的程序，文件保存在：" + QDir::toNativeSeparators(doc));
}

TEST_F(AttachmentFilesTest, ReadingAFileWholeOrNaming)
{
    const QString empty = localFile("empty.txt");
    // An empty file still reads as success, with empty content.
    const ReadResult ok = ReadWhole(empty);
    EXPECT_TRUE(ok.ok);
    EXPECT_TRUE(ok.content.isEmpty());
    const ReadResult missing = ReadWhole(files.filePath("missing.txt"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.description, "文件未找到");
    EXPECT_FALSE(ReadWhole(files.path()).ok); // a folder
}

} // namespace
