#include "storage/rescuefile.h"

#include "common/apperror.h"
#include "storage/filebytes.h"
#include "storage/foldernames.h"
#include "storage/listfile.h"
#include "storage/statefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kPrefix = QStringLiteral("Quillnest-rescued-");
const QString kSuffix = QStringLiteral(".ini");
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd-HHmmss");
// Far more rescues in one second than any number of copies could write.
constexpr int kMaxNumber = 1000;
constexpr mode_t kPrivateFile = S_IRUSR | S_IWUSR;

[[noreturn]] void failToWrite(const QString &fileName) {
    throw AppError(QCoreApplication::translate("IniFile", "Unable to write to %1").arg(fileName));
}

// Takes a free name for good by making the file there: a name looked up
// first could be taken by another copy before the write.
QString claimName(const QString &folder, const QDateTime &when) {
    const QString base = QDir(folder).filePath(rescueFileName(when));
    for (int number = 1; number <= kMaxNumber; ++number) {
        QString path = base;
        if (number > 1)
            path.insert(path.size() - kSuffix.size(), QLatin1Char('-') + QString::number(number));
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFile);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            failToWrite(path);
    }
    failToWrite(base);
}
} // namespace

QString rescueFileName(const QDateTime &when) {
    return kPrefix + when.toLocalTime().toString(kTimeFormat) + kSuffix;
}

QString writeRescueFile(const SnippetList &snippets, const QString &listFile, qsizetype positions,
                        const QDateTime &when) {
    QByteArray rest;
    try {
        rest = readFileBytes(listFile);
    } catch (const AppError &) {
        // What stands there cannot be read (a FIFO, a folder, no permission):
        // the rescue holds the list alone.
    }
    const QString folder = stateFolder();
    if (!makePrivateFolders(folder))
        failToWrite(QDir(folder).filePath(rescueFileName(when)));
    const QString path = claimName(folder, when);
    try {
        // Over the empty file just made, which keeps its private mode.
        writeFileBytes(path, savedBytes(rest, snippets, positions, nullptr));
    } catch (...) {
        // An empty file would be named at the next start as a rescued list.
        QFile::remove(path);
        throw;
    }
    return path;
}

QStringList rescueFiles() {
    const QDir folder(stateFolder());
    QStringList paths;
    for (const QString &name : fileNamesIn(folder.path(), [](const QString &name) {
             return name.startsWith(kPrefix) && name.endsWith(kSuffix);
         }))
        paths << folder.filePath(name);
    return paths;
}

QString rescueReport(const QStringList &files, const QString &folder, const QString &listFile) {
    const QString howToUse =
        QCoreApplication::translate(
            "RescueFile", "To go on with a rescued list, put it in place of %1 and choose "
                          "File > Load List. Each start names the rescue files until they "
                          "are moved or deleted")
            .arg(listFile);
    if (files.size() <= kRescueFilesNamedMax)
        return QCoreApplication::translate("RescueFile",
                                           "When Quillnest last ended, its list could not be "
                                           "saved and was kept in a rescue file:\n\n%1\n\n%2")
            .arg(files.join(QLatin1Char('\n')), howToUse);
    return QCoreApplication::translate("RescueFile",
                                       "When Quillnest ended without saving its list, the list "
                                       "was kept in a rescue file. %1 rescue files (%2) are in "
                                       "the folder:\n\n%3\n\n%4")
        .arg(QString::number(files.size()), kPrefix + QLatin1Char('*') + kSuffix, folder, howToUse);
}

void reportRescueFiles() {
    const QStringList files = rescueFiles();
    if (files.isEmpty())
        return;
    throw AppError(rescueReport(files, stateFolder(), listFilePath()));
}
