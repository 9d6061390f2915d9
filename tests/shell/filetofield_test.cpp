/*
 * Tests FileToField, which appends a file's bytes to a QVariant field and returns true, or returns
 * false with an information box when the file is missing or unreadable. write creates each file in
 * a temporary directory, and ScriptedMsgBox captures the boxes.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "shell/SharedRoutines.h"
#include "support/QtPrint.h"
#include "support/ScriptedMsgBox.h"

namespace {

class FileToFieldTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
    ScriptedMsgBox boxes;
};

TEST_F(FileToFieldTest, EmptyFileLeavesTheFieldAsItWas)
{
    const QString path = write("empty.bin", {});
    // A null QByteArray-typed variant stands for a new record's empty field.
    QVariant field = QVariant(QMetaType(QMetaType::QByteArray)); // Null in a new record
    EXPECT_TRUE(FileToField(field, path));
    // An empty file still counts as success, and the field stays null rather than becoming an
    // empty array.
    EXPECT_TRUE(field.isNull());
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(FileToFieldTest, BytesAreAppendedToTheField)
{
    const QByteArray bytes("\x00\x01\xff\r\nJPEG", 9);
    const QString path = write("pic.jpg", bytes);

    QVariant fresh;
    EXPECT_TRUE(FileToField(fresh, path));
    EXPECT_EQ(fresh.toByteArray(), bytes);

    // Existing bytes stay in front, so "head" followed by the nine file bytes is expected.
    QVariant held = QByteArray("head");
    EXPECT_TRUE(FileToField(held, path));
    EXPECT_EQ(held.toByteArray(), QByteArray("head") + bytes);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(FileToFieldTest, MissingFileIsReportedAndNeverCreated)
{
    const QString path = dir.filePath("missing.bin");
    QVariant field = QByteArray("kept");
    EXPECT_FALSE(FileToField(field, path));
    EXPECT_EQ(field.toByteArray(), "kept");
    // Failing to find the file must not create it as a side effect.
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "文件未找到");
    EXPECT_EQ(boxes.boxes[0].title, "写图像数据出错!");
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
    EXPECT_EQ(boxes.boxes[0].buttons, MsgBox::OKOnly);
}

TEST_F(FileToFieldTest, UnreadableFileIsReported)
{
    const QString path = dir.filePath("folder");
    // A directory exists at the path but cannot be read as a file, so it gets a different message
    // from the missing-file case.
    ASSERT_TRUE(QDir().mkdir(path));
    QVariant field;
    EXPECT_FALSE(FileToField(field, path));
    // The field is left invalid, just as it was passed in.
    EXPECT_FALSE(field.isValid());
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, "路径/文件访问错误");
    EXPECT_EQ(boxes.boxes[0].title, "写图像数据出错!");
    EXPECT_EQ(boxes.boxes[0].icon, MsgBox::Information);
}

} // namespace
