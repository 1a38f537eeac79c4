#pragma once

#include "common/snippetlist.h"
#include "storage/listfile.h"

#include <optional>

// The load of "Load List": the list file's snippets, noted as the list a
// save starts from (see savegate.h), which is what is given back. Throws
// AppError "Unable to read <file>...", and then no save may replace the file
// until a load succeeds.
const SnippetList &loadList();

// The save of "Save List", which every end of the program makes too: the
// list to the list file, unless the file could not be read at the last load
// (see savegate.h). Where someone else has written the file since the
// program last loaded or saved it (another machine's list, brought by a sync
// tool), the file's list and this one are merged and the merge is written:
// that list is given back, for the window to show. Throws AppError "Unable
// to write to <file>..." or "Unable to read <file>...", and then the file is
// as it was.
std::optional<SnippetList> saveList(const SnippetList &snippets);

// What the window is to show now that someone else may have written the list
// file since the program last loaded or saved it: the file's list where
// `shown` holds no change since then (nothing of it is lost), else the merge
// of both, which the next save writes. None where the file has not changed,
// or has gone, or holds the list it held. Throws AppError "Unable to read
// <file>..." for a changed file that cannot be read, and then no save may
// replace it until a load succeeds.
std::optional<SnippetList> takeListFileChange(const SnippetList &shown);
