/*
 * Polls the export directory every 20 ms for interface files it has not seen, keeps their names
 * and bytes, and answers each by writing a GBK result file into the write-back directory. A file
 * counts as seen by its name and modification time, so rewriting it under the same name makes it
 * new again. Each answer comes from the script first, then from next, and is written at once or
 * delayMs later. The two-step and twice kinds finish on a timer secondStepMs afterwards.
 */
#include "support/FakeVatProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "platform/Gbk.h"

FakeVatProgram::FakeVatProgram(const QString& exportDir, const QString& writeBackDir, QObject* parent)
    : QObject(parent), exportDir_(exportDir), writeBackDir_(writeBackDir)
{
    // Files lying there before it starts are not new.
    for (const QString& n : QDir(exportDir_).entryList({QStringLiteral("*.XML")}, QDir::Files))
        seen_.insert(n + QLatin1Char('@') + QString::number(QFileInfo(QDir(exportDir_).filePath(n)).lastModified().toMSecsSinceEpoch()));
    connect(&timer_, &QTimer::timeout, this, &FakeVatProgram::poll);
    timer_.start(20);
}

QByteArray FakeVatProgram::ResultLine(const QString& fileNumber, bool printed, const QString& number)
{
    // The success line carries the invoice number and a fixed date, while the failure line has no
    // number; both end in CR LF before GBK encoding.
    const QString line = printed ? QStringLiteral("单据%1：开票结果：1，开票成功，%2，%3\r\n").arg(fileNumber, number, QStringLiteral("2024-06-15"))
                                 : QStringLiteral("单据%1：开票结果：0，开票失败，税控设备未连接\r\n").arg(fileNumber);
    return Gbk::encode(line);
}

QString FakeVatProgram::FileNumberOf(const QByteArray& xml)
{
    // Decoding from GBK before matching returns the Djh text as characters; only the first Djh
    // element is used.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<Djh>([^<]*)</Djh>")).match(Gbk::decode(xml));
    return m.hasMatch() ? m.captured(1) : QString();
}

void FakeVatProgram::poll()
{
    const QDir dir(exportDir_);
    // Name order means files found in the same poll are answered in that order.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name)) {
        if (!f.fileName().endsWith(QStringLiteral(".XML"), Qt::CaseInsensitive))
            continue;
        const QString key = f.fileName() + QLatin1Char('@') + QString::number(f.lastModified().toMSecsSinceEpoch());
        if (seen_.contains(key))
            continue;
        seen_.insert(key);
        QFile in(f.absoluteFilePath());
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = in.readAll();
        names << f.fileName();
        files << bytes;
        const QString number = FileNumberOf(bytes);
        // The number is captured by value, so a late answer still names its own file.
        if (delayMs > 0)
            QTimer::singleShot(delayMs, this, [this, number] { answer(number); });
        else
            answer(number);
    }
}

void FakeVatProgram::answer(const QString& fileNumber)
{
    Answer a;
    // With neither script nor next, a is left default, whose kind Nothing writes nothing.
    if (!script.isEmpty())
        a = script.takeFirst();
    else if (next)
        a = next();
    QString name = fileNumber + QStringLiteral("_开票结果.txt");
    QByteArray bytes;
    switch (a.kind) {
    case Answer::Nothing: return;
    case Answer::Printed: bytes = ResultLine(fileNumber, true, a.number); break;
    case Answer::PrintedTwice:
        bytes = ResultLine(fileNumber, true, a.number);
        // The first copy is written below like any other answer; this one replaces it secondStepMs
        // later and is counted again.
        QTimer::singleShot(secondStepMs, this, [this, name, bytes] {
            QSaveFile again(QDir(writeBackDir_).filePath(name));
            if (again.open(QIODevice::WriteOnly)) {
                again.write(bytes);
                if (again.commit())
                    ++resultsWritten;
            }
        });
        break;
    case Answer::PrintedOtherCase:
        bytes = ResultLine(fileNumber, true, a.number);
        name = fileNumber + QStringLiteral("_开票结果.TXT");
        break;
    case Answer::Failed: bytes = ResultLine(fileNumber, false, {}); break;
    case Answer::ForeignText:
        name = QStringLiteral("日志.TXT");
        bytes = Gbk::encode(QStringLiteral("税控设备自检完成\r\n"));
        break;
    case Answer::PrintedInTwoSteps: {
        // The line up to its result, in place, then the result and the end.
        const QString path = QDir(writeBackDir_).filePath(name);
        bytes = ResultLine(fileNumber, true, a.number);
        const QByteArray head = Gbk::encode(QStringLiteral("：开票结果："));
        // cut lies just past the second full-width separator, so the first part ends right before
        // the result code.
        const qsizetype cut = bytes.indexOf(head) + head.size();
        // A plain QFile, not QSaveFile, lets a reader find the file holding only the head before
        // the rest is appended.
        QFile first(path);
        if (first.open(QIODevice::WriteOnly))
            first.write(bytes.left(cut));
        QTimer::singleShot(secondStepMs, this, [path, rest = bytes.mid(cut)] {
            QFile second(path);
            if (second.open(QIODevice::Append))
                second.write(rest);
        });
        return;
    }
    }
    // QSaveFile writes to a temporary file and renames it on commit, so a watcher never sees a
    // partial result; resultsWritten counts only successful commits.
    QSaveFile out(QDir(writeBackDir_).filePath(name));
    if (out.open(QIODevice::WriteOnly)) {
        out.write(bytes);
        if (out.commit())
            ++resultsWritten;
    }
}
