#pragma once
// The outside VAT invoicing program, reached only through files: the
// interface file handed into a directory, the answer files it leaves in the
// write-back directory. Only this exchange's own files are ever cleared
// from a directory; any other file stays.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <optional>

class VatProgram {
public:
    virtual ~VatProgram() = default;
    // Makes dir (and its parents) when missing; "" on success, else why not.
    virtual QString makeDirectory(const QString& dir) = 0;
    // Removes this exchange's files ("*.XML", "*_开票结果.txt") from dir but
    // those named in keep (in any letter case); "" on success, else why not.
    virtual QString clearExchangeFiles(const QString& dir, const QSet<QString>& keep = {}) = 0;
    // Writes the file whole (an outside program never reads half of it);
    // "" on success, else why not.
    virtual QString handOver(const QString& path, const QByteArray& bytes) = 0;
    // The answer files ("*.TXT" in any letter case) now in dir.
    virtual QSet<QString> answerFiles(const QString& dir) = 0;
    // What one look at dir sees of its result files: each one's name and
    // size, in name order, from one listing of the directory (no file is
    // opened). Two looks give the same text while no result file came, went
    // or changed its size.
    virtual QString resultsSeen(const QString& dir) = 0;
    // The bytes of the file of dir named name in any letter case (the
    // program's folders ignore it); nothing when there is none, it cannot
    // be read, or it is no regular file or larger than MaxAnswerBytes.
    virtual std::optional<QByteArray> read(const QString& dir, const QString& name) = 0;

    // The most of an answer file that is read: it is one line.
    static constexpr qint64 MaxAnswerBytes = 64 * 1024;
};

// The program as this workstation reaches it: the file system.
class FileVatProgram : public VatProgram {
public:
    QString makeDirectory(const QString& dir) override;
    QString clearExchangeFiles(const QString& dir, const QSet<QString>& keep = {}) override;
    QString handOver(const QString& path, const QByteArray& bytes) override;
    QSet<QString> answerFiles(const QString& dir) override;
    QString resultsSeen(const QString& dir) override;
    std::optional<QByteArray> read(const QString& dir, const QString& name) override;
};
