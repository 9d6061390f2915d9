/*
 * Creates the private folders below the runtime folder, or below the root that tests set, and
 * writes files into them. path checks both the base folder and the named folder in turn and
 * tightens their permissions. writeFile relies on path, then replaces the file atomically with
 * owner-only permissions.
 */
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace PrivateFolder {

namespace {

QString g_root;

// Both the Owner and the User flags are set, since Qt keeps the two apart.
constexpr QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
    QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions kOwnerFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

// A folder that is no link and belongs to this user.
bool ours(const QString& dir)
{
    const QFileInfo info(dir);
    if (!info.isDir() || info.isSymLink())
        return false;
#ifdef Q_OS_UNIX
    // On Unix the folder must also belong to the running user's id. Elsewhere, only the directory
    // and link tests apply.
    if (info.ownerId() != ::getuid())
        return false;
#endif
    return true;
}

} // namespace

QString path(const QString& name)
{
    // A root set by setRoot wins over the runtime location.
    const QString root = g_root.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : g_root;
    // The name must be one bare component, so that the folder lies directly below the base. An
    // empty runtime location also yields empty text.
    if (root.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const QString base = QDir(root).filePath(QStringLiteral("Bersala"));
    const QString dir = QDir(base).filePath(name);
    // The base is handled before the folder inside it. A folder that already exists is accepted
    // only when ours() holds, and its permissions are set again each time.
    for (const QString& d : {base, dir}) {
        if (!QFileInfo::exists(d) && !QDir().mkdir(d))
            return {};
        if (!ours(d) || !QFile::setPermissions(d, kOwnerFolder))
            return {};
    }
    return QDir::cleanPath(dir);
}

QString writeFile(const QString& name, const QString& fileName, const QByteArray& content, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return QString();
    };
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return fail(QStringLiteral("文件名无效"));
    const QString dir = path(name);
    if (dir.isEmpty())
        return fail(QStringLiteral("无法建立临时文件夹"));
    const QString target = QDir(dir).filePath(fileName);
    // A link standing at the target is removed first, so the save does not write through it to
    // another place.
    if (QFileInfo(target).isSymLink() && !QFile::remove(target))
        return fail(QStringLiteral("路径/文件访问错误"));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("路径/文件访问错误"));
    // The permissions are set on the open file before any content reaches it.
    file.setPermissions(kOwnerFile);
    // A short write or a failed commit leaves any earlier file of that name as it was.
    if (file.write(content) != content.size() || !file.commit())
        return fail(QStringLiteral("路径/文件访问错误"));
    // The permissions are set again on the committed file at its final name.
    QFile::setPermissions(target, kOwnerFile);
    return target;
}

void setRoot(const QString& root) { g_root = root; }

} // namespace PrivateFolder
