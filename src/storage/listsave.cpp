#include "storage/listsave.h"

#include "storage/listfile.h"
#include "storage/savegate.h"

void saveList(const SnippetList &snippets) {
    const QString fileName = listFilePath();
    checkListFileSave(fileName);
    // Keys under "text" that the list on screen does not stand for stay in
    // the file; from now on, the list stands for what this save writes.
    saveListFile(fileName, snippets, listFilePositions());
    noteListFilePositions(snippets.size());
}
