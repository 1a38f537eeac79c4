#include "storage/conflictcopies.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

bool isConflictCopyName(const QString &listName, const QString &name) {
    const QFileInfo list(listName);
    const QString base = QRegularExpression::escape(list.completeBaseName());
    const QString suffix =
        list.suffix().isEmpty() ? QString() : QRegularExpression::escape(u'.' + list.suffix());
    const QString patterns[] = {
        base + QStringLiteral(R"(\.sync-conflict-\d{8}-\d{6}-[A-Z0-9]{7})") + suffix,
        base + QStringLiteral(R"( \(conflicted copy \d{4}-\d{2}-\d{2} \d{6}\))") + suffix,
        base + QStringLiteral(R"( \(.+['’]s conflicted copy \d{4}-\d{2}-\d{2}(?: \(\d+\))?\))") +
            suffix,
    };
    for (const QString &pattern : patterns) {
        if (QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(name).hasMatch())
            return true;
    }
    return false;
}

QStringList conflictCopiesOf(const QString &listFile) {
    const QFileInfo list(QFileInfo(listFile).isSymLink() ? QFileInfo(listFile).canonicalFilePath()
                                                         : listFile);
    if (list.fileName().isEmpty())
        return {};
    const QDir folder = list.absoluteDir();
    QStringList copies;
    // Only names that start as the list's do: a folder may hold thousands of
    // other files.
    const QStringList candidates =
        folder.entryList({list.completeBaseName() + QLatin1Char('*')}, QDir::Files, QDir::Name);
    for (const QString &name : candidates) {
        if (isConflictCopyName(list.fileName(), name))
            copies.append(folder.filePath(name));
    }
    return copies;
}
