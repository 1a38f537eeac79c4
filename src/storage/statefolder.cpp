/*
 * Finds the program's state folder and makes folders on demand, missing parents first; asking for
 * the path creates nothing.
 */
#include "storage/statefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace {
constexpr mode_t kPrivateFolder = S_IRWXU;
} // namespace

QString stateFolder() {
    // XDG desktops ignore a relative XDG_STATE_HOME, and so does this.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir(state).filePath(QStringLiteral("quillnest"));
}

bool makePrivateFolders(const QString &path) {
    const QString parent = QFileInfo(path).path();
    if (parent != path && !QFileInfo::exists(parent) && !makePrivateFolders(parent))
        return false;
    // A folder already there counts as made, also one another process made meanwhile; it keeps its
    // own mode.
    return ::mkdir(QFile::encodeName(path).constData(), kPrivateFolder) == 0 || errno == EEXIST;
}
