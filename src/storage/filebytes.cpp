#include "storage/filebytes.h"

#include "common/apperror.h"
#include "common/logging.h"
#include "storage/leftovers.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
[[noreturn]] void fail(const QString &fileName, const QString &why) {
    throw AppError(
        QCoreApplication::translate("IniFile", "Unable to read %1: %2").arg(fileName, why));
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
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

constexpr qsizetype kChunk = 64 * 1024;
constexpr mode_t kFolderMode = 0777; // less the umask, as any folder made
// The links QSaveFile follows at most.
constexpr int kMaxLinks = 126;
// Far above any real list (100,000 snippets take a few MB), and a bound on
// what a load may take in memory whatever stands at the path.
constexpr qsizetype kMaxBytes = qsizetype(1) << 30;

QString tooLarge() {
    return QStringLiteral("it is larger than 1 GB");
}

// 0 once the folder's entries are on disk, else why they may not be. A file
// system that cannot sync a folder (EINVAL) has nothing more to do.
int syncFolder(const QString &folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

// 0 once the folder is there, else why it could not be made: as
// QDir::mkpath(), which gives no reason.
int makeFolder(const QByteArray &folder) {
    if (::mkdir(folder.constData(), kFolderMode) == 0)
        return 0;
    int error = errno;
    const qsizetype slash = folder.lastIndexOf('/');
    if (error == ENOENT && slash > 0) {
        if (const int above = makeFolder(folder.left(slash)))
            return above;
        if (::mkdir(folder.constData(), kFolderMode) == 0)
            return 0;
        error = errno;
    }
    struct stat info {};
    if (::stat(folder.constData(), &info) == 0)
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    return error;
}

// The one line a failed write leaves on stderr, for the user or a journal:
// the error box says only that the write failed.
[[noreturn]] void failWrite(const QString &fileName, const QString &why) {
    qCWarning(quillnestlog, "Unable to write to %s: %s", qPrintable(fileName), qPrintable(why));
    throw AppError(QCoreApplication::translate("IniFile", "Unable to write to %1").arg(fileName));
}

[[noreturn]] void failWrite(const QString &fileName, int error) {
    failWrite(fileName, QString::fromLocal8Bit(std::strerror(error)));
}

// The file that QSaveFile replaces when told to write `fileName`: the end of
// a chain of links, which it writes through, with its temporary beside it
// there. A longer chain (a loop) it takes as no link.
QString throughLinks(const QString &fileName) {
    QFileInfo file(fileName);
    for (int links = 0; links < kMaxLinks && file.isSymLink(); ++links)
        file.setFile(file.symLinkTarget());
    return file.isSymLink() ? fileName : file.filePath();
}

// Makes the folder of `fileName` where it is missing, and removes what
// earlier writes of `written` left beside it when they were killed midway.
void prepareFolder(const QString &fileName, const QString &written) {
    if (const int error = makeFolder(QFile::encodeName(QFileInfo(fileName).absolutePath())))
        failWrite(fileName, error);
    removeLeftoverTemporaries(written);
}
} // namespace

namespace {
// The file opened for reading, once it is known to be a regular file of a
// size that may be read; -1 where there is no file.
int openForReading(const QString &fileName, qsizetype *size, LastLink link) {
    const QByteArray native = QFile::encodeName(fileName);
    // Without blocking: opening a FIFO for reading would otherwise wait for
    // a writer for good. Only a regular file is read at all.
    const int refused = link == LastLink::Refuse ? O_NOFOLLOW : 0;
    Descriptor fd(::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | refused));
    if (fd.get() < 0) {
        // A file where a folder of the path should be: no list file either.
        if (errno == ENOENT || errno == ENOTDIR)
            return -1;
        failWithErrno(fileName, errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        failWithErrno(fileName, errno);
    if (!S_ISREG(info.st_mode))
        fail(fileName, QStringLiteral("it is not a regular file"));
    if (info.st_size > kMaxBytes)
        fail(fileName, tooLarge());
    *size = qsizetype(info.st_size);
    return fd.release();
}
} // namespace

QByteArray readFileBytes(const QString &fileName, LastLink link) {
    qsizetype size = 0;
    const Descriptor fd(openForReading(fileName, &size, link));
    if (fd.get() < 0)
        return {};
    QByteArray bytes;
    bytes.reserve(size + 1); // +1: to see the end without growing
    for (;;) {
        const qsizetype had = bytes.size();
        // A file that grows while it is read is still bounded.
        if (had > kMaxBytes)
            fail(fileName, tooLarge());
        // Into the room reserved while there is any: growing the array to
        // see the end would copy the whole file once more.
        const qsizetype room = bytes.capacity() - had;
        const qsizetype chunk = room > 0 ? std::min(room, kChunk) : kChunk;
        bytes.resize(had + chunk);
        const ssize_t got = ::read(fd.get(), bytes.data() + had, size_t(chunk));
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

std::optional<FileStamp> writeFileBytes(const QString &fileName,
                                        const std::function<void(const ByteSink &)> &produce,
                                        const std::function<bool()> &mayReplace) {
    const QString written = throughLinks(fileName);
    prepareFolder(fileName, written);
    QSaveFile file(fileName);
    // Unbuffered, so that a short write (a full disk) shows in write()'s
    // result: commit() flushes a buffer without noticing one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // QSaveFile words its refusal of a file it may not write its own
        // way; access() gives the system's reason (a read-only file system).
        const QByteArray native = QFile::encodeName(written);
        if (::access(native.constData(), W_OK) != 0 && errno != ENOENT)
            failWrite(fileName, errno);
        failWrite(fileName, file.errorString());
    }
    produce([&file, &fileName](QByteArrayView piece) {
        // A short write (the disk full, a file-size limit reached) sets no
        // error; writing the rest then fails, and says why.
        while (!piece.isEmpty()) {
            const qint64 put = file.write(piece.data(), piece.size());
            if (put <= 0)
                failWrite(fileName, file.errorString());
            piece = piece.sliced(put);
        }
    });
    // Taken before the rename, which keeps it: a stamp taken after could be
    // that of a file someone else has put in place since.
    struct stat writtenInfo {};
    if (::fstat(int(file.handle()), &writtenInfo) != 0)
        failWrite(fileName, errno);
    // On disk before the last look at what it replaces, so that nothing slow
    // stands between that look and the rename, however long the file.
    if (::fsync(int(file.handle())) != 0)
        failWrite(fileName, errno);
    if (!mayReplace()) {
        file.cancelWriting();
        return std::nullopt;
    }
    if (!file.commit())
        failWrite(fileName, file.errorString());
    // The rename that put the file in place is an entry of the folder: until
    // the folder is synced, a power cut can bring back the old list, or no
    // file at all after a first save.
    if (const int error = syncFolder(QFileInfo(written).absolutePath()))
        failWrite(fileName, error);
    return stampOf(writtenInfo);
}

FileStamp writeFileBytes(const QString &fileName,
                         const std::function<void(const ByteSink &)> &produce) {
    return *writeFileBytes(fileName, produce, [] { return true; });
}

FileStamp writeFileBytes(const QString &fileName, const QByteArray &bytes) {
    return writeFileBytes(fileName, [&bytes](const ByteSink &write) { write(bytes); });
}

void replaceFileBytes(const QString &fileName, const QByteArray &bytes) {
    prepareFolder(fileName, fileName);
    // Named as QSaveFile names its temporaries, so that a leftover of either
    // is found the same way.
    QTemporaryFile file(fileName + QStringLiteral(".XXXXXX"));
    if (!file.open())
        failWrite(fileName, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        failWrite(fileName, file.errorString());
    if (::fsync(file.handle()) != 0)
        failWrite(fileName, errno);
    // Asking for the name gives an unnamed temporary one, beside the file.
    const QByteArray temporary = QFile::encodeName(file.fileName());
    // rename() replaces the entry itself, whatever it is; QSaveFile and
    // QFile would write through a link.
    if (::rename(temporary.constData(), QFile::encodeName(fileName).constData()) != 0)
        failWrite(fileName, errno);
    file.setAutoRemove(false); // it is the file now
    if (const int error = syncFolder(QFileInfo(fileName).absolutePath()))
        failWrite(fileName, error);
}

void removeWriteLeftovers(const QString &fileName) {
    removeLeftoverTemporaries(throughLinks(fileName));
}

bool readFileChunks(const QString &fileName, const std::function<bool(QByteArrayView)> &take,
                    LastLink link) {
    qsizetype size = 0;
    const Descriptor fd(openForReading(fileName, &size, link));
    if (fd.get() < 0)
        return false;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qsizetype total = 0;
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk.data(), size_t(kChunk));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failWithErrno(fileName, errno);
        }
        if (got == 0)
            return true;
        // A file that grows while it is read is still bounded.
        total += got;
        if (total > kMaxBytes)
            fail(fileName, tooLarge());
        if (!take(QByteArrayView(chunk.constData(), got)))
            return true;
    }
}

namespace {
// `temporary` renamed over `to`, where it is the version of `stamp`.
bool placedIfVersion(const QByteArray &temporary, const FileStamp &stamp, const QString &to) {
    struct stat info {};
    const bool placed = ::lstat(temporary.constData(), &info) == 0 && stampOf(info) == stamp &&
                        ::rename(temporary.constData(), QFile::encodeName(to).constData()) == 0;
    // A rename onto another name of the same file does nothing, and leaves
    // the temporary name.
    ::unlink(temporary.constData());
    return placed;
}

bool copyFileVersion(const QString &from, const FileStamp &stamp, const QString &to) {
    const Descriptor in(
        ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        stampOf(info) != stamp)
        return false;
    QTemporaryFile out(to + QStringLiteral(".XXXXXX"));
    if (!out.open())
        return false;
    // In the kernel, page cache to page cache: a long list costs no copy
    // through this process.
    for (off_t left = info.st_size; left > 0;) {
        const ssize_t sent = ::sendfile(int(out.handle()), in.get(), nullptr, size_t(left));
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        left -= sent;
    }
    // A write in place meanwhile (an editor) changes the stamp: the copy may
    // then hold parts of two versions.
    if (::fstat(in.get(), &info) != 0 || stampOf(info) != stamp)
        return false;
    const QByteArray temporary = QFile::encodeName(out.fileName());
    if (::rename(temporary.constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    out.setAutoRemove(false); // it is the copy now
    return true;
}
} // namespace

bool keepFileVersion(const QString &from, const FileStamp &stamp, const QString &to) {
    // Linked under a name of its own first: a link replaces nothing. The
    // file linked is whatever stands at `from` by then, so it must still
    // be the version meant.
    const QByteArray linked = QFile::encodeName(to + QStringLiteral(".link"));
    ::unlink(linked.constData());
    if (::linkat(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, linked.constData(),
                 AT_SYMLINK_FOLLOW) == 0)
        return placedIfVersion(linked, stamp, to);
    // Another file system, or one without links.
    return copyFileVersion(from, stamp, to);
}
