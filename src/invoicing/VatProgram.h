#pragma once
// The outside VAT invoicing program, reached only through files: the
// interface file handed into a directory, the answer files it leaves in the
// write-back directory. Only this exchange's own files are ever cleared
// from a directory; any other file stays.
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

#include "invoicing/VatExchange.h"

// What one look at a directory saw of the exchange's answer files ("*.TXT"
// in any letter case): each one's name as listed, with its size (-1 for one
// that is no regular file).
class AnswerLook {
public:
    void add(const QString& name, qint64 size);
    // Every answer file by its name as listed: its size.
    const QHash<QString, qint64>& files() const { return files_; }
    // The name as listed of the file `name` in any letter case (the
    // program's folders ignore it); "" when there is none.
    QString named(const QString& name) const { return folded_.value(name.toCaseFolded()); }
    // The same files at the same sizes: nothing came, went or changed size.
    bool operator==(const AnswerLook& other) const { return files_ == other.files_; }

private:
    QHash<QString, qint64> files_;
    QHash<QString, QString> folded_; // case-folded name → name as listed
};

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
    // One look at dir: its answer files with their sizes, from one listing
    // of the directory, linear in its files (no file is opened, nothing is
    // sorted).
    virtual AnswerLook look(const QString& dir) = 0;
    // The bytes of the file of dir named name (as a look lists it: found at
    // once; in another letter case it takes a listing of the directory);
    // nothing when there is none, it cannot be read, or it is no regular
    // file or larger than MaxAnswerBytes.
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
    AnswerLook look(const QString& dir) override;
    std::optional<QByteArray> read(const QString& dir, const QString& name) override;
};

// The look at the write-back directory during one file's wait, a tick at a
// time: one listing of the directory, compared as a set with the last one;
// what came since the hand-over is worked out only when the listing
// changed, and the file's own result read only once it came (then at each
// look, until it stands whole and steady: Vat::AnswerWatch).
class ResultLook {
public:
    // At the hand-over: the answer files there now are not its answer.
    ResultLook(VatProgram& program, const QString& dir, const QString& fileNumber);
    struct Seen {
        bool changed = false;             // the answer files came, went or changed since the last look
        bool over = false;                // the wait is over
        std::optional<QByteArray> result; // over: the result file's bytes; none: the program's note came
    };
    Seen look();

private:
    VatProgram& program_;
    QString dir_, fileNumber_;
    AnswerLook before_, last_;
    QSet<QString> come_;   // answer files come since the hand-over that end the wait
    QString result_;       // the result file's name as listed, once listed
    Vat::AnswerWatch answer_;
};
