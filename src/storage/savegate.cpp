#include "storage/savegate.h"

#include "common/apperror.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <utility>

namespace {
// False from a load that could not read the list file until one that could.
bool g_lastLoadRead = true;
qsizetype g_positions = 0;
bool g_seenAny = false;
SnippetList g_seen;
std::optional<FileStamp> g_seenStamp;
} // namespace

qsizetype listFilePositions() {
    return g_positions;
}

void noteListFilePositions(qsizetype taken) {
    g_positions = taken;
}

void noteListFileLoad(bool read) {
    g_lastLoadRead = read;
}

void checkListFileSave(const QString &fileName) {
    if (g_lastLoadRead)
        return;
    // Once the unread file is gone (moved away by the user), nothing unseen
    // can be lost.
    struct stat info {};
    if (::lstat(QFile::encodeName(fileName).constData(), &info) != 0 &&
        (errno == ENOENT || errno == ENOTDIR))
        return;
    throw AppError(QCoreApplication::translate(
                       "IniFile", "Unable to write to %1: it could not be read, and a save "
                                  "would replace the list it holds. Load the list once the "
                                  "file can be read")
                       .arg(fileName));
}

void noteListFileSeen(SnippetList snippets, std::optional<FileStamp> stamp) {
    g_seenAny = true;
    g_seen = std::move(snippets);
    g_seenStamp = stamp;
}

void noteListFileStampSeen(std::optional<FileStamp> stamp) {
    g_seenAny = true;
    g_seenStamp = stamp;
}

const SnippetList &listFileSeen() {
    return g_seen;
}

bool listFileChangedSinceSeen(const std::optional<FileStamp> &now) {
    return g_seenAny && now != g_seenStamp;
}
