/*
 * FileVatProgram reaches the outside program only through the file system. It makes directories,
 * removes exchange files while keeping named ones, writes a file whole, lists answer files with
 * their sizes, and reads one of them by name. ResultLook takes its first listing when it is
 * constructed, which must be at the hand-over, and keeps it as the baseline. Each later look()
 * lists the directory again and compares that listing with the previous one. Only when the listing
 * changed does it work out again which new files end the wait and what the result file is named.
 * The result bytes then go to answer_, which decides when the wait is over.
 */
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
    // A directory that already exists counts as success, and mkpath also makes any missing
    // parents.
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
        // The first failure returns at once, and files removed before it stay removed.
        if (!QFile::remove(f.absoluteFilePath()))
            return QStringLiteral("无法删除文件“") + QDir::toNativeSeparators(f.absoluteFilePath()) + QStringLiteral("”");
    }
    return {};
}

QString FileVatProgram::handOver(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and puts it in place only on commit(), so a short write
    // or a failed commit leaves any earlier file at the path untouched.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return QStringLiteral("无法写入文件“") + path + QStringLiteral("”：") + f.errorString();
    return {};
}

void AnswerLook::add(const QString& name, qint64 size)
{
    files_.insert(name, size);
    // When two names differ only in letter case, files_ keeps both, but folded_ keeps only the one
    // added last.
    folded_.insert(name.toCaseFolded(), name);
}

AnswerLook FileVatProgram::look(const QString& dir)
{
    AnswerLook seen;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QFileInfo f = it.nextFileInfo();
        if (const QString name = f.fileName(); Vat::IsAnswerFile(name))
            seen.add(name, f.isFile() ? f.size() : -1);
    }
    return seen;
}

std::optional<QByteArray> FileVatProgram::read(const QString& dir, const QString& name)
{
    // The name as given (as a look lists it) is looked up at once; only a
    // name in another letter case takes a listing of the directory.
    const QDir d(dir);
    QString found;
    if (const QFileInfo exact(d.filePath(name)); exact.exists() && !exact.isDir())
        found = name;
    if (found.isEmpty())
        for (QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System); found.isEmpty() && it.hasNext();)
            if (const QString n = it.nextFileInfo().fileName(); n.compare(name, Qt::CaseInsensitive) == 0)
                found = n;
    if (found.isEmpty())
        return std::nullopt;
    return Files::ReadRegular(d.filePath(found), MaxAnswerBytes);
}

ResultLook::ResultLook(VatProgram& program, const QString& dir, const QString& fileNumber)
    : program_(program), dir_(dir), fileNumber_(fileNumber), before_(program.look(dir)), last_(before_)
{
}

ResultLook::Seen ResultLook::look()
{
    Seen seen;
    AnswerLook now = program_.look(dir_);
    // The comparison is by name and size, so a file that is still growing counts as changed.
    seen.changed = !(now == last_);
    if (seen.changed) {
        come_.clear();
        // come_ is rebuilt from scratch, so a file that has since gone drops out of it.
        for (auto it = now.files().cbegin(); it != now.files().cend(); ++it)
            if (!before_.files().contains(it.key()) && Vat::EndsWaitFor(it.key(), fileNumber_))
                come_.insert(it.key());
        result_ = now.named(Vat::ResultFileName(fileNumber_));
        last_ = std::move(now);
    }
    const std::optional<QByteArray> bytes =
        come_.isEmpty() || result_.isEmpty() ? std::nullopt : program_.read(dir_, result_);
    seen.over = answer_.over(come_, bytes);
    if (seen.over)
        seen.result = bytes;
    return seen;
}
