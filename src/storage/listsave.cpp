#include "storage/listsave.h"

#include "storage/listfile.h"
#include "storage/savegate.h"

void saveList(const SnippetList &snippets) {
    const QString fileName = listFilePath();
    checkListFileSave(fileName);
    saveListFile(fileName, snippets);
}
