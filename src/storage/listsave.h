#pragma once

#include "common/snippetlist.h"
#include "storage/listfile.h"

#include <optional>

// The load of "Load List": the list file's snippets, noted as the list a
// save starts from (see savegate.h). Throws AppError "Unable to read
// <file>...", and then no save may replace the file until a load succeeds.
LoadedList loadList();

// The save of "Save List", which every end of the program makes too: the
// list to the list file, unless the file could not be read at the last load
// (see savegate.h). Where someone else has written the file since the
// program last loaded or saved it (another machine's list, brought by a sync
// tool), the file's list and this one are merged and the merge is written:
// that list is given back, for the window to show. Throws AppError "Unable
// to write to <file>..." or "Unable to read <file>...", and then the file is
// as it was.
std::optional<SnippetList> saveList(const SnippetList &snippets);
