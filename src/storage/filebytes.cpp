#include "storage/filebytes.h"

#include "app/apperror.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
[[noreturn]] void fail(const QString &fileName, const QString &why) {
    throw AppError(QStringLiteral("Unable to read %1: %2").arg(fileName, why));
}

[[noreturn]] void failWithErrno(const QString &fileName, int error) {
    fail(fileName, QString::fromLocal8Bit(std::strerror(error)));
}

// Closes the descriptor however the read ends.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

constexpr qsizetype kChunk = 64 * 1024;
} // namespace

QByteArray readfilebytes(const QString &fileName) {
    const QByteArray native = QFile::encodeName(fileName);
    const Descriptor fd(::open(native.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        // A file where a folder of the path should be: no list file either.
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        failWithErrno(fileName, errno);
    }
    QByteArray bytes;
    if (struct stat info{}; ::fstat(fd.get(), &info) == 0 && info.st_size > 0)
        bytes.reserve(qsizetype(info.st_size) + 1); // +1: to see the end without growing
    for (;;) {
        const qsizetype had = bytes.size();
        bytes.resize(had + kChunk);
        const ssize_t got = ::read(fd.get(), bytes.data() + had, kChunk);
        if (got < 0) {
            if (errno == EINTR) {
                bytes.resize(had);
                continue;
            }
            failWithErrno(fileName, errno);
        }
        bytes.resize(had + got);
        if (got == 0)
            return bytes;
    }
}
