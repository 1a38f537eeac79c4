/*
 * Builds a file's stamp from what stat() reports, folding seconds and nanoseconds into one count:
 * 2 s and 5 ns become 2000000005.
 */
#include "storage/filestamp.h"

#include <QFile>
#include <sys/stat.h>

namespace {
constexpr qint64 kNsPerSecond = 1'000'000'000;
} // namespace

FileStamp stampOf(const struct stat &info) {
    return {info.st_dev, info.st_ino, info.st_size,
            qint64(info.st_mtim.tv_sec) * kNsPerSecond + info.st_mtim.tv_nsec};
}

std::optional<FileStamp> fileStamp(const QString &fileName) {
    struct stat info {};
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}
