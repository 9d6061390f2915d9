#pragma once
// Reading a file that another program or hand may have put in place: only
// a regular file (a link to one is followed), never a pipe, a device or a
// folder, and never more than a stated size.
#include <QByteArray>
#include <QString>
#include <optional>

namespace Files {

// The whole file at path; nothing when it is no regular file, cannot be
// opened or read, or holds more than maxBytes. Never waits on a writer:
// opening does not block, and what is read is bounded by maxBytes. What is
// held is the file's size and a byte, never a buffer grown by doubling.
std::optional<QByteArray> ReadRegular(const QString& path, qint64 maxBytes);

} // namespace Files
