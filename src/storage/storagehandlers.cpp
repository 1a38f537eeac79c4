// "Load List" and "Save List": the list file fills the snippet list through
// clearsnippets and appendsnippet, and a save writes the file in one piece.

#include "app/form1.h"
#include "snippets/snippetlistbox.h"
#include "storage/filebytes.h"
#include "storage/listfile.h"
#include "storage/listsave.h"
#include "storage/savegate.h"
#include "tray/minimizeevent.h"

void TForm1::LoadList1Click(QObject * /*Sender*/) {
    setMinimizeEvent(this, &TForm1::minimize1);
    // At start, what a save killed midway in an earlier run left goes.
    removeWriteLeftovers(listFilePath());
    // Read before the list is emptied: a file that cannot be read leaves
    // the list on screen as it was, and no save may replace the file.
    noteListFileLoad(false);
    const LoadedList loaded = loadListFile(listFilePath());
    noteListFileLoad(true);
    noteListFilePositions(loaded.taken);
    clearsnippets();
    const SnippetListBox::Batch batch(listbox);
    for (qsizetype position = 0; position < loaded.snippets.size(); ++position)
        appendsnippet(loaded.snippets.at(position));
}

void TForm1::SaveList1Click(QObject * /*Sender*/) {
    saveList(listbox->lines());
}
