#pragma once

#include "common/snippetlist.h"

// The save of "Save List", which every end of the program makes too: the
// list to the list file, unless the file could not be read at the last load
// (see savegate.h). Throws AppError "Unable to write to <file>..." or
// "Unable to read <file>...", and then the file is as it was.
void saveList(const SnippetList &snippets);
