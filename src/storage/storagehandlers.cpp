// "Load List" and "Save List": the list file fills the snippet list through
// clearsnippets and appendsnippet, and a save writes the file in one piece.

#include "app/form1.h"
#include "common/apperror.h"
#include "snippets/snippetlistbox.h"
#include "storage/conflictcopies.h"
#include "storage/filebytes.h"
#include "storage/listfile.h"
#include "storage/listmerge.h"
#include "storage/listsave.h"
#include "storage/listwatcher.h"
#include "tray/minimizeevent.h"

#include <QApplication>
#include <QFile>
#include <QHash>

namespace {
void fill(TForm1 *form, const SnippetList &snippets) {
    form->clearsnippets();
    const SnippetListBox::Batch batch(form->listbox);
    for (qsizetype position = 0; position < snippets.size(); ++position)
        form->appendsnippet(snippets.at(position));
}

// Conflict copies that could not be read, each with its stamp then: one is
// named again only once it has changed, not at every look.
QHash<QString, std::optional<FileStamp>> g_namedCopies;

// The sync tools' conflict copies of the list join it: their base is not
// known, so nothing of the list goes, and each line of a copy the list lacks
// comes in. A copy goes once the list holding it is saved; one that cannot
// be read stays, and is named.
void takeConflictCopies(TForm1 *form) {
    // A sync tool that keeps a conflict copy moves the list file aside under
    // the copy's name, then renames the winning version into its place: in
    // between, a save would be replaced, and the copy it took in removed.
    if (!fileStamp(listFilePath()))
        return;
    const QStringList copies = conflictCopiesOf(listFilePath());
    if (copies.isEmpty())
        return;
    SnippetList list = form->listbox->lines();
    QStringList taken;
    QStringList unreadable;
    for (const QString &copy : copies) {
        try {
            list = unionLists(list, loadListFile(copy).snippets);
            taken.append(copy);
        } catch (const AppError &error) {
            const std::optional<FileStamp> stamp = fileStamp(copy);
            if (!g_namedCopies.contains(copy) || g_namedCopies.value(copy) != stamp) {
                g_namedCopies.insert(copy, stamp);
                unreadable.append(error.message());
            }
        }
    }
    if (!taken.isEmpty()) {
        if (list != form->listbox->lines())
            form->showmergedlist(list);
        form->SaveList1Click(form);
        for (const QString &copy : taken)
            QFile::remove(copy);
    }
    if (!unreadable.isEmpty())
        throw AppError(unreadable.join(u'\n'));
}
} // namespace

void TForm1::LoadList1Click(QObject * /*Sender*/) {
    setMinimizeEvent(this, &TForm1::minimize1);
    // At start, what a save killed midway in an earlier run left goes.
    removeWriteLeftovers(listFilePath());
    // Read before the list is emptied: a file that cannot be read leaves
    // the list on screen as it was, and no save may replace the file.
    fill(this, loadList());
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
    takeConflictCopies(this);
}

void TForm1::showmergedlist(const SnippetList &snippets) {
    const qsizetype row = sameSnippetRow(listbox->lines(), listbox->selectedRow(), snippets);
    fill(this, snippets);
    if (row >= 0)
        listbox->setCurrentRow(int(row));
}
