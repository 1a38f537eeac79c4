#include "instance/privatefolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr mode_t kPrivateMode = S_IRWXU;
constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;
} // namespace

FolderVerdict judgefolder(const FolderFacts &facts, uid_t user) {
    if (!facts.exists)
        return FolderVerdict::Missing;
    if (!facts.isFolder)
        return FolderVerdict::NotAFolder;
    if (facts.owner != user)
        return FolderVerdict::OwnedByAnother;
    if (facts.mode & kWritableByOthers)
        return FolderVerdict::OpenToOthers;
    return FolderVerdict::Private;
}

FolderFacts folderfacts(const QString &path) {
    FolderFacts facts;
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return facts;
    facts.exists = true;
    facts.isFolder = S_ISDIR(info.st_mode);
    facts.owner = info.st_uid;
    facts.mode = info.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    return facts;
}

QString privatefolder() {
    const uid_t user = ::geteuid();

    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && judgefolder(folderfacts(runtime), user) == FolderVerdict::Private)
        return runtime;

    const QString fallback =
        QDir::tempPath() + QStringLiteral("/quillnest-") + QString::number(user);
    const QByteArray native = QFile::encodeName(fallback);
    if (::mkdir(native.constData(), kPrivateMode) != 0 && errno != EEXIST)
        return QString();
    // Judged after mkdir, not before: whatever stands there now is what we use.
    if (judgefolder(folderfacts(fallback), user) != FolderVerdict::Private)
        return QString();
    return fallback;
}
