// "Load List" and "Save List": the list file fills the snippet list through
// clearsnippets and appendsnippet, and a save writes the file in one piece.

#include "app/form1.h"
#include "snippets/snippetlistbox.h"
#include "storage/filebytes.h"
#include "storage/listfile.h"
#include "storage/listmerge.h"
#include "storage/listsave.h"
#include "storage/listwatcher.h"
#include "tray/minimizeevent.h"

#include <QApplication>

namespace {
void fill(TForm1 *form, const SnippetList &snippets) {
    form->clearsnippets();
    const SnippetListBox::Batch batch(form->listbox);
    for (qsizetype position = 0; position < snippets.size(); ++position)
        form->appendsnippet(snippets.at(position));
}
} // namespace

void TForm1::LoadList1Click(QObject * /*Sender*/) {
    setMinimizeEvent(this, &TForm1::minimize1);
    // At start, what a save killed midway in an earlier run left goes.
    removeWriteLeftovers(listFilePath());
    // Read before the list is emptied: a file that cannot be read leaves
    // the list on screen as it was, and no save may replace the file.
    fill(this, loadList().snippets);
}

void TForm1::SaveList1Click(QObject * /*Sender*/) {
    const std::optional<SnippetList> merged = saveList(listbox->lines());
    listwatcher->rewatch(); // the save may have made the folder
    if (merged)
        showmergedlist(*merged);
}

void TForm1::listfileChanged() {
    // An open menu would lose its entries under the user's pointer: the
    // list is taken in once it has closed.
    if (QApplication::activePopupWidget()) {
        listwatcher->lookAgainLater();
        return;
    }
    if (const std::optional<SnippetList> list = takeListFileChange(listbox->lines()))
        showmergedlist(*list);
}

void TForm1::showmergedlist(const SnippetList &snippets) {
    const qsizetype row = sameSnippetRow(listbox->lines(), listbox->selectedRow(), snippets);
    fill(this, snippets);
    if (row >= 0)
        listbox->setCurrentRow(int(row));
}
