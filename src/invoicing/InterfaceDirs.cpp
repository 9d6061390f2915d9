/*
 * Keeps an office's four interface directories in a small GBK text file and checks them before
 * saving and before export. read and write name the file from the office code through cfg. read
 * falls back once to the older first-word name and copies that file over. encode and decode turn
 * the array into CR LF lines and back. The checks compare paths with samePath and return empty
 * text when they pass, or a message to show.
 */
#include "invoicing/InterfaceDirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/Files.h"
#include "platform/Gbk.h"

namespace InterfaceDirs {

namespace {

// Refuses names that would leave the folder or name no file: empty, "." or "..", any slash or
// backslash, or an embedded NUL.
bool bareName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString cfg(const QString& name)
{
    const QString n = name.trimmed();
    // The name is trimmed first, so " 01 " names "01.Cfg".
    return bareName(n) ? n + QStringLiteral(".Cfg") : QString();
}

QString samePathKey(const QString& path) { return QDir::cleanPath(QDir::fromNativeSeparators(path)); }

bool samePath(const QString& a, const QString& b)
{
    // Empty text never matches, so two unset directories are not reported as the same path.
    if (a.isEmpty() || b.isEmpty())
        return false;
    // canonicalFilePath is empty for a path that does not exist, so links are resolved only when
    // both paths exist. Otherwise the paths compare as cleaned text, so "/data/exp/" matches
    // "/data/./exp".
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return samePathKey(a) == samePathKey(b);
}

// A few lines of paths: a regular file of a few kilobytes at most.
std::optional<QByteArray> readAll(const QString& path) { return Files::ReadRegular(path, MaxFileBytes); }

} // namespace

QString label(int row)
{
    static const QString labels[Count] = {QStringLiteral("导出文件目录"), QStringLiteral("回写文件目录"),
                                          QStringLiteral("备份文件目录"), QStringLiteral("手动导出目录")};
    // A row outside 0..3 gets empty text.
    return row >= 0 && row < Count ? labels[row] : QString();
}

QString fileName(const QString& officeCode) { return cfg(officeCode); }

QString legacyFileName(const QString& officeName)
{
    const QString name = officeName.trimmed();
    // After trimming, the part before the first space is taken, so "01 停车场" gives "01.Cfg".
    return cfg(name.section(QLatin1Char(' '), 0, 0));
}

QByteArray encode(const Dirs& dirs)
{
    QByteArray out;
    for (const QString& d : dirs)
        out += Gbk::encode(d) + QByteArrayLiteral("\r\n");
    return out;
}

Dirs decode(const QByteArray& bytes)
{
    Dirs dirs;
    // A byte GBK does not define would name another folder: such a file
    // names none.
    const std::optional<QString> text = Gbk::decodeExactly(bytes);
    if (!text)
        return dirs;
    const QStringList lines = text->split(QLatin1Char('\n'));
    int row = 0;
    // At most Count lines are taken. Extra lines are ignored, and missing lines leave empty
    // entries.
    for (int i = 0; i < lines.size() && row < Count; ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Only an empty last piece is dropped; an empty line inside the file fills its row with
        // empty text.
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the end of the file after the last line break
        // Text after the first comma is ignored, so "/out,x" gives "/out".
        dirs[row++] = line.section(QLatin1Char(','), 0, 0);
    }
    return dirs;
}

Dirs read(const QString& folder, const QString& officeCode, const QString& officeName)
{
    const QString own = fileName(officeCode);
    if (own.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(own);
    // Only a missing own file starts the takeover. An own file that cannot be read is decoded from
    // empty bytes.
    if (!QFileInfo::exists(path)) {
        const QString legacy = legacyFileName(officeName);
        // Equal names would just read the same missing file; an office whose name starts with its
        // code has nothing to take over.
        if (legacy.isEmpty() || legacy == own)
            return {};
        const QString legacyPath = QDir(folder).filePath(legacy);
        if (!QFileInfo(legacyPath).isFile())
            return {};
        const std::optional<QByteArray> bytes = readAll(legacyPath);
        if (!bytes)
            return {};
        // Taken over once: from now on the office reads its own file. When
        // it cannot be written the older file is still shown.
        QSaveFile copy(path);
        // A failed copy is never committed and the older content is still returned, so the
        // takeover is tried again on the next read.
        if (copy.open(QIODevice::WriteOnly) && copy.write(*bytes) == bytes->size())
            copy.commit();
        return decode(*bytes);
    }
    return decode(readAll(path).value_or(QByteArray()));
}

QString write(const QString& folder, const QString& officeCode, const Dirs& dirs)
{
    const QString own = fileName(officeCode);
    if (own.isEmpty())
        return QStringLiteral("项目代号[%1]不能作为文件名").arg(officeCode);
    QSaveFile f(QDir(folder).filePath(own));
    const QByteArray bytes = encode(dirs);
    // QSaveFile replaces the file only on commit, so a failed write leaves the previous file as it
    // was, and the error text says why.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return f.errorString();
    return {};
}

QString chooserRefusal(int row, const QString& path, const Dirs& dirs)
{
    // Only the first three rows must differ from one another; the manual-export row and any other
    // row always pass.
    if (row < 0 || row > 2)
        return {};
    // This compares exact text; check compares with samePath.
    for (int other = 0; other < 3; ++other)
        if (other != row && path == dirs[other])
            return QStringLiteral("不能与其他两个目录中任何目录相同，请重新选择");
    return {};
}

QString check(const Dirs& dirs, const QString& programFolder, const QString& dataFolder)
{
    for (int row = 0; row < Count; ++row) {
        const QString& d = dirs[row];
        const QString name = QStringLiteral("[") + label(row) + QStringLiteral("]");
        if (d.trimmed().isEmpty())
            return name + QStringLiteral("不能为空，请选择目录");
        if (!QDir::isAbsolutePath(d))
            return name + QStringLiteral("必须是完整路径，请重新选择");
        // decode would cut a comma off, and a line break would split the entry into two rows, so
        // such paths cannot be read back as written.
        if (d.contains(QLatin1Char(',')) || d.contains(QLatin1Char('\r')) || d.contains(QLatin1Char('\n')) ||
            !Gbk::canEncode(d))
            return name + QStringLiteral("含有不能保存的字符，请重新选择");
        if (samePath(d, programFolder) || samePath(d, dataFolder))
            return name + QStringLiteral("不能是程序或数据所在的目录，请重新选择");
    }
    // Only the first three rows are compared pairwise; the manual directory may equal any of them.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            if (samePath(dirs[a], dirs[b]))
                return QStringLiteral("不能与其他两个目录中任何目录相同，请重新选择");
    return {};
}

QString exportRefusal(const Dirs& dirs, bool manual, const QString& programFolder, const QString& dataFolder)
{
    const QString settle = QStringLiteral("，暂时无法导出文件\r\n按取消打印后，按[开票项目设置]按钮，点击[接口文件目录设置]进行设置");
    // A batch export uses rows 0 and 1; a manual export uses only row 3.
    const QList<int> used = manual ? QList<int>{3} : QList<int>{0, 1};
    for (int row : used) {
        const QString d = dirs[row].trimmed();
        if (samePath(d, programFolder) || samePath(d, dataFolder))
            return QStringLiteral("[") + label(row) + QStringLiteral("]不能是程序或数据所在的目录") + settle;
    }
    // samePath never matches empty text, so two unset batch directories pass this check.
    if (!manual && samePath(dirs[0].trimmed(), dirs[1].trimmed()))
        return QStringLiteral("[") + label(0) + QStringLiteral("]与[") + label(1) + QStringLiteral("]不能是同一个目录") + settle;
    return {};
}

QStringList createMissing(const Dirs& dirs)
{
    QStringList failed;
    for (const QString& d : dirs)
        if (!d.isEmpty() && !QFileInfo(d).isDir() && !QDir().mkpath(d))
            failed << d;
    return failed;
}

QString newFolderName(const QString& parent, const std::function<bool(const QString&)>& exists)
{
    const QString base = QStringLiteral("新建文件夹");
    QString name = base;
    // Tries "新建文件夹", then appends 1, 2, … until exists reports false. exists is given the full
    // path under parent.
    for (int n = 1; exists(QDir(parent).filePath(name)); ++n)
        name = base + QString::number(n);
    return name;
}

} // namespace InterfaceDirs
