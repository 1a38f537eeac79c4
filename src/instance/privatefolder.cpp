#include "instance/privatefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr mode_t kPrivateMode = S_IRWXU;
constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

// Makes the folder, and any missing one above it, private to the user.
bool makeFolders(const QString &path) {
    const QString parent = QFileInfo(path).path();
    if (parent != path && !QFileInfo::exists(parent) && !makeFolders(parent))
        return false;
    return ::mkdir(QFile::encodeName(path).constData(), kPrivateMode) == 0 || errno == EEXIST;
}
} // namespace

FolderVerdict judgeFolder(const FolderFacts &facts, uid_t user) {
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

FolderFacts folderFacts(const QString &path) {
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

namespace {
// Judged after mkdir, not before: whatever stands there now is what we use.
bool madePrivate(const QString &path, uid_t user) {
    if (::mkdir(QFile::encodeName(path).constData(), kPrivateMode) != 0 && errno != EEXIST)
        return false;
    return judgeFolder(folderFacts(path), user) == FolderVerdict::Private;
}
} // namespace

QString privateFolder() {
    const uid_t user = ::geteuid();

    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && judgeFolder(folderFacts(runtime), user) == FolderVerdict::Private)
        return runtime;

    const QString fallback =
        QDir::tempPath() + QStringLiteral("/quillnest-") + QString::number(user);
    if (madePrivate(fallback, user))
        return fallback;

    // Another user may have taken the name under the shared temporary folder
    // first. The cache folder lies in the user's home, where no one else can
    // make anything: running unguarded would let two copies overwrite each
    // other's list.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || QDir::isRelativePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    if (!QFileInfo::exists(cache) && !makeFolders(cache))
        return QString();
    const QString inCache = cache + QStringLiteral("/quillnest");
    return madePrivate(inCache, user) ? inCache : QString();
}
