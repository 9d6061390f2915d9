#include "invoicing/VatProgram.h"

#include <QDir>
#include <QDirIterator>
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

QString FileVatProgram::resultsSeen(const QString& dir)
{
    QStringList seen;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QFileInfo f = it.nextFileInfo();
        if (!Vat::AnsweredFile(f.fileName()).isEmpty())
            seen << f.fileName() + QLatin1Char(':') + QString::number(f.isFile() ? f.size() : -1);
    }
    seen.sort();
    return seen.join(QLatin1Char(';'));
}

std::optional<QByteArray> FileVatProgram::read(const QString& dir, const QString& name)
{
    // The name as given is looked up at once; only a name in another letter
    // case takes a listing of the directory.
    const QDir d(dir);
    QString found;
    if (const QFileInfo exact(d.filePath(name)); exact.exists() && !exact.isDir())
        found = name;
    for (QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System); found.isEmpty() && it.hasNext();)
        if (const QString n = it.nextFileInfo().fileName(); n.compare(name, Qt::CaseInsensitive) == 0)
            found = n;
    if (found.isEmpty())
        return std::nullopt;
    return Files::ReadRegular(d.filePath(found), MaxAnswerBytes);
}
