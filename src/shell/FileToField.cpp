/*
 * Appends the whole of a file's bytes to a field and returns true, or shows a single message box
 * naming the failure and returns false. An empty file succeeds without touching the field.
 */
#include <QByteArray>
#include <QFile>
#include <new>

#include "platform/MsgBox.h"
#include "shell/SharedRoutines.h"

namespace {

// The user-facing description of a failed open or read.
QString describe(const QFile& file)
{
    // Only a permission error gets its own text; every other open or read error shares the general
    // access message.
    return file.error() == QFileDevice::PermissionsError ? QStringLiteral("没有权限") : QStringLiteral("路径/文件访问错误");
}

} // namespace

bool FileToField(QVariant& field, const QString& path)
{
    QString failure;
    try {
        QFile file(path);
        if (!file.exists()) {
            failure = QStringLiteral("文件未找到");
        } else if (!file.open(QIODevice::ReadOnly)) {
            failure = describe(file);
        } else {
            const qint64 length = file.size();
            // An empty file needs no read and changes nothing, yet still counts as success.
            if (length == 0)
                return true;
            const QByteArray data = file.read(length);
            // A read that returns fewer bytes than the file's size is reported like a failed open.
            if (data.size() != length) {
                failure = describe(file);
            } else {
                // The whole file goes on the end of the field in one piece.
                QByteArray value = field.typeId() == QMetaType::QByteArray ? field.toByteArray() : QByteArray();
                value.append(data);
                // The field always ends up a byte array: a value of any other type is dropped, not
                // converted and kept.
                field = value;
                return true;
            }
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory on a large file is reported in the box rather than thrown on.
        failure = QStringLiteral("内存溢出");
    }
    MsgBox::show(failure, MsgBox::OKOnly, MsgBox::Information, QStringLiteral("写图像数据出错!"));
    return false;
}
