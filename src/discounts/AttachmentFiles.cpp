/*
 * Reads a file chosen on the workstation whole, or gives a Chinese description of why it could not
 * be read. It also opens attachments with the desktop's program. A stored attachment is fetched by
 * ID, its name reduced to a bare file name and checked by MayOpen, then written into the private
 * folder and opened from there. A local file is opened where it lies, unless MayOpen refuses it or
 * it is executable. Message turns each open outcome into the operator's text.
 */
#include "discounts/AttachmentFiles.h"

#include <QFile>
#include <QFileInfo>

#include "discounts/DiscountRules.h"
#include "discounts/DiscountStore.h"
#include "platform/Desktop.h"
#include "platform/PrivateFolder.h"

namespace AttachmentFiles {

ReadResult ReadWhole(const QString& path)
{
    ReadResult r;
    QFile file(path);
    // Checking isFile first gives a missing path, or a folder, its own description before any open
    // is tried.
    if (!QFileInfo(path).isFile()) {
        r.description = QStringLiteral("文件未找到");
        return r;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        r.description = file.error() == QFileDevice::PermissionsError ? QStringLiteral("没有权限") : QStringLiteral("路径/文件访问错误");
        return r;
    }
    const qint64 length = file.size();
    r.content = file.readAll();
    // If the bytes read differ from the size taken just before, or the device reports an error,
    // the content is cleared, so a failed read never returns part of a file.
    if (r.content.size() != length || file.error() != QFileDevice::NoError) {
        r.content.clear();
        r.description = QStringLiteral("路径/文件访问错误");
        return r;
    }
    r.ok = true;
    return r;
}

OpenResult OpenStored(const QSqlDatabase& db, qint64 id)
{
    OpenResult r;
    const std::optional<DiscountStore::AttachmentContent> a = DiscountStore::attachmentOf(db, id);
    // An attachment no longer found keeps the default outcome Gone.
    if (!a)
        return r;
    r.name = a->name;
    const std::optional<QString> name = DiscountRules::SafeFileName(a->name);
    if (!name) {
        r.outcome = Opened::BadName;
        return r;
    }
    r.name = *name;
    if (!DiscountRules::MayOpen(*name)) {
        r.outcome = Opened::Refused;
        return r;
    }
    r.path = PrivateFolder::writeFile(FolderName, *name, a->content, &r.detail);
    if (r.path.isEmpty()) {
        r.outcome = Opened::WriteFailed;
        return r;
    }
    r.outcome = Desktop::OpenFile(r.path) ? Opened::Yes : Opened::NoProgram;
    return r;
}

OpenResult OpenLocal(const QString& path)
{
    OpenResult r;
    r.name = DiscountRules::StoredName(path);
    const QFileInfo info(path);
    // A path that is no longer a file keeps the default outcome Gone.
    if (!info.isFile())
        return r;
    if (!DiscountRules::MayOpen(r.name) || info.isExecutable()) {
        r.outcome = Opened::Refused;
        return r;
    }
    r.path = info.absoluteFilePath();
    r.outcome = Desktop::OpenFile(r.path) ? Opened::Yes : Opened::NoProgram;
    return r;
}

QString Message(const OpenResult& r)
{
    switch (r.outcome) {
    case Opened::Yes: return {};
    case Opened::BadName: return QStringLiteral("附件名称不是有效的文件名，不能打开");
    case Opened::Refused: return QStringLiteral("为安全起见，可执行文件和脚本类附件不能直接打开：") + r.name;
    case Opened::WriteFailed: return QStringLiteral("附件无法写入临时文件夹：") + r.detail;
    case Opened::Gone: return QStringLiteral("附件已不存在：") + r.name;
    case Opened::NoProgram: return Desktop::NoProgramMessage(r.path);
    }
    return {};
}

} // namespace AttachmentFiles
