#include "storage/historystore.h"

#include "common/apperror.h"
#include "storage/filebytes.h"
#include "storage/listfile.h"
#include "storage/statefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
const QString kSubfolder = QStringLiteral("history");
const QString kVersionsSuffix = QStringLiteral(".versions");
const QString kListSuffix = QStringLiteral(".ini");

// Where the list file really is: through a link, the file at its end.
QString realPath(const QString &listFile) {
    const QFileInfo file(listFile);
    return file.exists() ? file.canonicalFilePath() : file.absoluteFilePath();
}

QString unionFollows() {
    return QCoreApplication::translate(
        "ListHistory",
        "until the next save, what the file holds is merged by union: no line is lost, "
        "and lines removed elsewhere may come back");
}
} // namespace

HistoryStore::HistoryStore(QString listFile, OnceSaid &said)
    : m_listFile(std::move(listFile))
    , m_said(said) {}

QString HistoryStore::folder() const {
    return QDir(stateFolder()).filePath(kSubfolder);
}

// One history a list file, named by a digest of where the file really is.
QString HistoryStore::key() const {
    return QDir(folder()).filePath(VersionId{textDigest(realPath(m_listFile).toUtf8())}.toString());
}

std::optional<ListHistory::Saved> HistoryStore::restore() {
    const QString path = key() + kVersionsSuffix;
    QByteArray bytes;
    try {
        bytes = readFileBytes(path);
    } catch (const AppError &error) {
        m_said.say(QStringLiteral("%1; %2").arg(error.message(), unionFollows()));
        return std::nullopt;
    }
    if (bytes.isNull())
        return std::nullopt;
    std::optional<ListHistory::Saved> saved = ListHistory::fromBytes(bytes, realPath(m_listFile));
    if (!saved) {
        m_said.say(
            QCoreApplication::translate("ListHistory", "the history of %1 in %2 is damaged; %3")
                .arg(m_listFile, path, unionFollows()));
    }
    return saved;
}

std::optional<SnippetList> HistoryStore::headList() const {
    const QString path = key() + kListSuffix;
    if (!fileStamp(path))
        return std::nullopt;
    try {
        return loadListFile(path).snippets;
    } catch (const AppError &) {
        return std::nullopt;
    }
}

void HistoryStore::keep(const ListHistory &history, const std::optional<FileStamp> &headFile) {
    const QString base = key();
    const auto failed = [&](const QString &why) {
        m_said.say(QCoreApplication::translate("ListHistory", "unable to keep the history of %1 in "
                                                              "%2: %3")
                       .arg(m_listFile, folder(), why));
    };
    if (!makePrivateFolders(folder())) {
        failed(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    const QString copy = base + kListSuffix;
    if (!headFile || !keepFileVersion(m_listFile, *headFile, copy))
        QFile::remove(copy);
    // Renamed into place but not synced to disk, which would cost each save
    // dearly: a history cut short by a power cut reads as damaged, and the
    // list is then merged by union, which loses nothing.
    const QString versions = base + kVersionsSuffix;
    QTemporaryFile file(versions + QStringLiteral(".XXXXXX"));
    const QByteArray bytes = history.toBytes(realPath(m_listFile));
    if (!file.open()) {
        failed(file.errorString());
        return;
    }
    // QFile gives no reason for a short write (a full disk, a file-size
    // limit); the system does.
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        failed(errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString());
        return;
    }
    if (::rename(QFile::encodeName(file.fileName()).constData(),
                 QFile::encodeName(versions).constData()) != 0) {
        failed(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    file.setAutoRemove(false); // it is the history now
}
