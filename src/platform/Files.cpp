#include "platform/Files.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Files {

namespace {

// Reads into at up to max bytes, until the end of the file: the bytes read,
// or -1 when reading failed.
qsizetype readUpTo(int fd, char* at, qsizetype max)
{
    qsizetype have = 0;
    while (have < max) {
        const ssize_t n = ::read(fd, at + have, size_t(max - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        have += n;
    }
    return have;
}

// The file of the size seen: exactly that much is held, and one byte more
// is asked, which shows a file that grew meanwhile. What it grew by is read
// in pieces of a bounded size, as long as the whole stays within maxBytes,
// and the whole is then put together at its exact size.
std::optional<QByteArray> readSeen(int fd, qint64 seen, qint64 maxBytes)
{
    QByteArray bytes(qsizetype(seen) + 1, Qt::Uninitialized);
    const qsizetype have = readUpTo(fd, bytes.data(), bytes.size());
    if (have < 0)
        return std::nullopt;
    if (have <= seen) {
        bytes.resize(have);
        return bytes;
    }
    constexpr qsizetype kPiece = 64 * 1024;
    QList<QByteArray> grown;
    qint64 total = have;
    while (total <= maxBytes) {
        QByteArray piece(kPiece, Qt::Uninitialized);
        const qsizetype n = readUpTo(fd, piece.data(), std::min<qint64>(kPiece, maxBytes + 1 - total));
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        piece.resize(n);
        total += n;
        grown << std::move(piece);
    }
    if (total > maxBytes)
        return std::nullopt;
    QByteArray whole(qsizetype(total), Qt::Uninitialized);
    char* at = std::copy_n(bytes.constData(), have, whole.data());
    for (const QByteArray& piece : grown)
        at = std::copy_n(piece.constData(), piece.size(), at);
    return whole;
}

} // namespace

std::optional<QByteArray> ReadRegular(const QString& path, qint64 maxBytes)
{
    if (path.isEmpty() || maxBytes < 0)
        return std::nullopt;
    // Opened without waiting: a pipe named like the file would otherwise
    // hold the open until a writer came. Only then is it looked at, so what
    // is read is what was looked at.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> out;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes)
        out = readSeen(fd, st.st_size, maxBytes);
    ::close(fd);
    return out;
}

} // namespace Files
