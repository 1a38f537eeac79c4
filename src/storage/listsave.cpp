#include "storage/listsave.h"

#include "common/apperror.h"
#include "storage/filestamp.h"
#include "storage/listmerge.h"
#include "storage/savegate.h"

#include <utility>

namespace {
// The list file's list, read as a load reads it (see savegate.h); `stamp`
// is the file's, taken before the read, so that a file put in place after
// it is seen to differ.
LoadedList readListFile(const QString &fileName, std::optional<FileStamp> stamp) {
    noteListFileLoad(false);
    try {
        LoadedList loaded = loadListFile(fileName);
        noteListFileLoad(true);
        noteListFilePositions(loaded.taken);
        return loaded;
    } catch (const AppError &) {
        noteListFileStampSeen(stamp);
        throw;
    }
}
} // namespace

const SnippetList &loadList() {
    const QString fileName = listFilePath();
    const std::optional<FileStamp> stamp = fileStamp(fileName);
    // Moved, not copied: a long list at start costs its copy dearly.
    noteListFileSeen(readListFile(fileName, stamp).snippets, stamp);
    return listFileSeen();
}

std::optional<SnippetList> saveList(const SnippetList &snippets) {
    const QString fileName = listFilePath();
    checkListFileSave(fileName);
    std::optional<SnippetList> merged;
    // Keys under "text" that the list on screen does not stand for stay in
    // the file; from now on, the list stands for what this save writes.
    qsizetype positions = listFilePositions();
    // A file gone since is no list emptied elsewhere (a sync tool may be
    // midway, the user may have moved it away): the list is written as it
    // stands, as it always was.
    if (const std::optional<FileStamp> now = fileStamp(fileName);
        now && listFileChangedSinceSeen(now)) {
        const LoadedList theirs = loadListFile(fileName);
        if (theirs.snippets != listFileSeen())
            merged = mergeLists(listFileSeen(), snippets, theirs.snippets);
        positions = theirs.taken;
    }
    const SnippetList &written = merged ? *merged : snippets;
    const FileStamp stamp = saveListFile(fileName, written, positions);
    noteListFilePositions(written.size());
    noteListFileSeen(written, stamp);
    return merged;
}

std::optional<SnippetList> takeListFileChange(const SnippetList &shown) {
    const QString fileName = listFilePath();
    const std::optional<FileStamp> stamp = fileStamp(fileName);
    if (!stamp || !listFileChangedSinceSeen(stamp))
        return std::nullopt;
    LoadedList theirs = readListFile(fileName, stamp);
    std::optional<SnippetList> toShow;
    if (theirs.snippets != listFileSeen()) {
        toShow = shown == listFileSeen() ? theirs.snippets
                                         : mergeLists(listFileSeen(), shown, theirs.snippets);
    }
    noteListFileSeen(std::move(theirs.snippets), stamp);
    return toShow;
}
