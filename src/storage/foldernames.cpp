/*
 * Lists the files of a folder that a predicate accepts, sorted at the end because a directory is
 * read in no promised order.
 */
#include "storage/foldernames.h"

#include <QDir>
#include <QDirIterator>
#include <algorithm>

QStringList fileNamesIn(const QString &folder, const std::function<bool(const QString &)> &wanted) {
    QStringList names;
    for (QDirIterator entries(folder, QDir::Files); entries.hasNext();) {
        entries.next();
        if (wanted(entries.fileName()))
            names.append(entries.fileName());
    }
    std::sort(names.begin(), names.end());
    return names;
}
