#include "storage/filebytes.h"

#include "common/apperror.h"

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
// Far above any real list (100,000 snippets take a few MB), and a bound on
// what a load may take in memory whatever stands at the path.
constexpr qsizetype kMaxBytes = qsizetype(1) << 30;

QString tooLarge() {
    return QStringLiteral("it is larger than 1 GB");
}
} // namespace

QByteArray readFileBytes(const QString &fileName) {
    const QByteArray native = QFile::encodeName(fileName);
    // Without blocking: opening a FIFO for reading would otherwise wait for
    // a writer for good. Only a regular file is read at all.
    const Descriptor fd(::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        // A file where a folder of the path should be: no list file either.
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        failWithErrno(fileName, errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        failWithErrno(fileName, errno);
    if (!S_ISREG(info.st_mode))
        fail(fileName, QStringLiteral("it is not a regular file"));
    if (info.st_size > kMaxBytes)
        fail(fileName, tooLarge());
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size) + 1); // +1: to see the end without growing
    for (;;) {
        const qsizetype had = bytes.size();
        // A file that grows while it is read is still bounded.
        if (had > kMaxBytes)
            fail(fileName, tooLarge());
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
