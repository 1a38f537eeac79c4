// "Load List" and "Save List": the list file fills the snippet list through
// clearsnippets and appendsnippet, and a save writes the file in one piece.

#include "app/form1.h"
#include "common/apperror.h"
#include "snippets/snippetlistbox.h"
#include "storage/filebytes.h"
#include "storage/listfile.h"
#include "storage/listfilestate.h"
#include "storage/listmerge.h"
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

// The sync tools' conflict copies of the list join it. The copies taken go
// once the list holding them is saved, or at once where they changed nothing.
void takeConflictCopies(TForm1 *form) {
    ListFileState::Copies copies = form->listfile->takeCopies(form->listbox->lines());
    if (copies.change.shown)
        form->showmergedlist(*copies.change.shown);
    if (copies.change.mustSave)
        form->SaveList1Click(form);
    if (copies.more)
        form->listwatcher->lookAgainLater();
    QStringList errors = copies.unreadable + form->listfile->removeCopies(copies.taken);
    if (!errors.isEmpty())
        throw AppError(errors.join(u'\n'));
}

// What the list file holds now, in place of the list shown: saved at once
// where it lacks lines only this machine has.
void takeIn(TForm1 *form, const ListFileState::Change &change) {
    if (change.shown)
        form->showmergedlist(*change.shown);
    if (change.mustSave)
        form->SaveList1Click(form);
}
} // namespace

void TForm1::LoadList1Click(QObject * /*Sender*/) {
    setMinimizeEvent(this, &TForm1::minimize1);
    // At start, what a save killed midway in an earlier run left goes.
    removeWriteLeftovers(listfile->fileName());
    // Read before the list is emptied: a file that cannot be read leaves
    // the list on screen as it was, and no save may replace the file.
    const ListFileState::Loaded loaded = listfile->load();
    fill(this, loaded.list);
    if (loaded.mustSave)
        SaveList1Click(this);
}

void TForm1::SaveList1Click(QObject * /*Sender*/) {
    const std::optional<SnippetList> merged = listfile->save(listbox->lines());
    listwatcher->rewatch(); // the save may have made the folder
    if (merged)
        showmergedlist(*merged);
}

void TForm1::listfileChanged() {
    // An open menu would lose its entries under the user's pointer, and a
    // look from inside a box (an error's, the About box) could open another
    // box inside it: the list is taken in once they have closed.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) {
        listwatcher->lookAgainLater();
        return;
    }
    takeIn(this, listfile->takeChange(listbox->lines()));
    takeConflictCopies(this);
}

void TForm1::showmergedlist(const SnippetList &snippets) {
    const qsizetype row = sameSnippetRow(listbox->lines(), listbox->selectedRow(), snippets);
    fill(this, snippets);
    if (row >= 0)
        listbox->setCurrentRow(int(row));
}
