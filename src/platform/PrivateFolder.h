#pragma once
// Folders that only the logged-on user of the workstation can read, for the
// copies of stored files that are handed to the desktop to open. They live
// under the user's runtime folder (itself private), in "Bersala/<name>", and
// are created readable and writable by the owner alone.
#include <QByteArray>
#include <QString>

namespace PrivateFolder {

// The folder's full path, created when missing; empty text when it cannot
// be made private (not creatable, a link, another user's).
QString path(const QString& name);

// Writes content whole (atomically) as fileName in the folder, readable by
// the owner alone, replacing a file of that name; fileName must be a bare
// name. Returns the file's full path, or empty text on failure with the
// reason in error.
QString writeFile(const QString& name, const QString& fileName, const QByteArray& content, QString* error = nullptr);

// Tests: the folders go under root instead of the runtime folder (empty
// text restores it).
void setRoot(const QString& root);

} // namespace PrivateFolder
