#include "storage/savegate.h"

#include "common/apperror.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>

void SaveGate::check(const QString &fileName) const {
    if (m_lastLoadRead)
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
