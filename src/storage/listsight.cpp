/*
 * Pairs each path of the link chain, then each conflict copy, with its stamp, so that two looks
 * can be compared as lists.
 */
#include "storage/listsight.h"

#include "storage/conflictcopies.h"
#include "storage/listplaces.h"

#include <QFile>
#include <sys/stat.h>

namespace {
// The entry itself, a link not followed; none where nothing is there.
std::optional<FileStamp> entryStamp(const QString &path) {
    struct stat info {};
    // Any failure counts as nothing there, a folder without search permission too.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}
} // namespace

ListSight listSight(const QString &fileName) {
    ListSight sight;
    for (const QString &entry : linkChain(fileName))
        sight.append({entry, entryStamp(entry)});
    for (const QString &copy : conflictCopiesOf(fileName))
        sight.append({copy, fileStamp(copy)});
    return sight;
}
