#include "platform/Files.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Files {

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
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes) {
        QByteArray bytes;
        bytes.resize(qsizetype(st.st_size) + 1);
        qsizetype have = 0;
        bool failed = false;
        // One byte more than the size seen shows a file that grew meanwhile.
        while (have < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + have, size_t(bytes.size() - have));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                failed = true;
                break;
            }
            if (n == 0)
                break;
            have += n;
            if (have == bytes.size() && have <= maxBytes)
                bytes.resize(std::min<qint64>(maxBytes + 1, qint64(bytes.size()) * 2));
        }
        if (!failed && have <= maxBytes) {
            bytes.resize(have);
            out = std::move(bytes);
        }
    }
    ::close(fd);
    return out;
}

} // namespace Files
