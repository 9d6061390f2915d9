#pragma once
// The files of request attachments on the workstation: reading a chosen file
// whole before a save stores it, and opening an attachment with the
// desktop's program for it, a stored one from a copy in the user's private
// folder.
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

namespace AttachmentFiles {

// The private folder that stored attachments are copied to for opening.
inline const QString FolderName = QStringLiteral("签报附件");

struct ReadResult {
    bool ok = false;
    QByteArray content;  // the whole file (empty for an empty file)
    QString description; // why it could not be read
};
ReadResult ReadWhole(const QString& path);

enum class Opened {
    Yes,          // handed to the desktop
    BadName,      // the stored name is no bare file name
    Refused,      // an executable or a script
    WriteFailed,  // the copy could not be written
    Gone,         // the attachment or the file no longer exists
    NoProgram,    // no program of the desktop opened it; path tells where it lies
};
struct OpenResult {
    Opened outcome = Opened::Gone;
    QString name;   // the file name concerned
    QString detail; // the reason of a failed write
    QString path;   // the file handed to the desktop
};
// A stored attachment: written under its bare name into the private folder
// (replacing a copy of the same name) and opened from there.
OpenResult OpenStored(const QSqlDatabase& db, qint64 id);
// A file added since the last save: opened where it is.
OpenResult OpenLocal(const QString& path);

// The refusal shown to the operator; empty for Yes.
QString Message(const OpenResult& r);

} // namespace AttachmentFiles
