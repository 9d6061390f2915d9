#include "invoicing/VatProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "invoicing/VatExchange.h"
#include "platform/Files.h"

QString FileVatProgram::makeDirectory(const QString& dir)
{
    if (QFileInfo(dir).isDir() || QDir().mkpath(dir))
        return {};
    return QStringLiteral("无法建立目录“") + dir + QStringLiteral("”");
}

QString FileVatProgram::clearExchangeFiles(const QString& dir, const QSet<QString>& keep)
{
    QSet<QString> kept;
    for (const QString& k : keep)
        kept.insert(k.toCaseFolded());
    const QDir d(dir);
    for (const QFileInfo& f : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!Vat::IsExchangeFile(f.fileName()) || kept.contains(f.fileName().toCaseFolded()))
            continue;
        if (!QFile::remove(f.absoluteFilePath()))
            return QStringLiteral("无法删除文件“") + QDir::toNativeSeparators(f.absoluteFilePath()) + QStringLiteral("”");
    }
    return {};
}

QString FileVatProgram::handOver(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return QStringLiteral("无法写入文件“") + path + QStringLiteral("”：") + f.errorString();
    return {};
}

QSet<QString> FileVatProgram::answerFiles(const QString& dir)
{
    QSet<QString> out;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (Vat::IsAnswerFile(name))
            out.insert(name);
    return out;
}

std::optional<QByteArray> FileVatProgram::read(const QString& dir, const QString& name)
{
    QString found;
    for (const QString& n : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (n == name) {
            found = n;
            break;
        }
        if (found.isEmpty() && n.compare(name, Qt::CaseInsensitive) == 0)
            found = n;
    }
    if (found.isEmpty())
        return std::nullopt;
    return Files::ReadRegular(QDir(dir).filePath(found), MaxAnswerBytes);
}
