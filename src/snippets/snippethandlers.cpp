// The snippet list and its mirror in the tray submenu. The list box is the one
// store of snippets; the submenu of "Add to Clipboard" shows a window onto it,
// and its sub-entry k stands for line offset + k.

#include "app/form1.h"
#include "common/apperror.h"
#include "common/virtualkey.h"
#include "snippets/caption.h"
#include "snippets/datacontrolclipboard.h"
#include "snippets/pasteintofocus.h"
#include "snippets/snippetlistbox.h"
#include "snippets/submenuentry.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {
constexpr int kAddToClipboardPosition = 1;
const QLatin1StringView kRefusedText(" ");

// The operations reach the tray submenu by its entry's position, as the
// menu's layout is fixed.
SubmenuEntry *traySubmenu(const QMenu *popup) {
    return qobject_cast<SubmenuEntry *>(popup->actions().value(kAddToClipboardPosition));
}

// Where the compositor offers data-control, the clipboard is set through
// it: a copy through the window, hidden while the tray menu is used, could
// be refused there. Where there is a PRIMARY selection (X11), a copied
// snippet is also what a middle click pastes. Nothing else here reads or
// changes it.
void copyToClipboard(DataControlClipboard *datacontrol, const QString &text) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!datacontrol->copy(text))
        clipboard->setText(text, QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

} // namespace

qint32 submenucount = 0;

void TForm1::listboxClick(QObject * /*Sender*/) {
    const int position = listbox->selectedRow();
    if (position < 0)
        return;
    copyToClipboard(datacontrol, listbox->line(position));
}

void TForm1::addbuttonClick(QObject * /*Sender*/) {
    const QString text = toaddedit->text();
    if (text.isEmpty() || text == kRefusedText)
        return;
    appendsnippet(text);
    // Emptied with its undo history: clear() would keep every snippet ever
    // added there, a removed one or a pasted password for Ctrl+Z to bring
    // back, and all of them in memory.
    toaddedit->setText(QString());
}

void TForm1::removebuttonClick(QObject * /*Sender*/) {
    qint32 position = listbox->selectedRow();
    if (position < 0)
        return; // nothing selected: nothing to remove, and no error to show
    listbox->removeLine(position);
    listbox->clearSelection();
    removefrompopupmenu(position);
}

void TForm1::Button1Click(QObject * /*Sender*/) {
    clearsnippets();
}

void TForm1::listboxKeyDown(QObject * /*Sender*/, quint16 &Key, Qt::KeyboardModifiers) {
    if (Key == VK_DELETE)
        removebuttonClick(removebutton);
    // The keyboard's click: copies the selected line again.
    else if (Key == VK_RETURN)
        listboxClick(listbox);
}

void TForm1::toaddeditKeyDown(QObject * /*Sender*/, quint16 &Key, Qt::KeyboardModifiers) {
    if (Key == VK_RETURN)
        addbuttonClick(addbutton);
}

void TForm1::appendsnippet(const QString &text) {
    listbox->appendLine(text);
    QString caption = text;
    addtopopupmenu(caption);
}

void TForm1::clearsnippets() {
    const qint32 n = submenucount;
    listbox->clear();
    if (n > 0 && n == traySubmenu(PopupMenu)->count()) {
        // All of them at once: one at a time would rewrite the captions
        // that move up at each step.
        traySubmenu(PopupMenu)->clearSubentries();
        submenucount -= n;
        return;
    }
    for (qint32 position = n - 1; position >= 0; --position)
        removefrompopupmenu(position);
}

void TForm1::addtopopupmenu(QString &text) {
    text = displayForm(text);
    traySubmenu(PopupMenu)->appendSubentry(menuItemText(text));
    ++submenucount;
}

void TForm1::removefrompopupmenu(qint32 &position) {
    if (position < 0 || position >= traySubmenu(PopupMenu)->count())
        throw AppError(QCoreApplication::translate("TForm1", "Menu index out of range"));
    traySubmenu(PopupMenu)->removeSubentry(position);
    --submenucount;
}

void TForm1::submenuclickhandler(QObject *Sender) {
    auto *item = qobject_cast<QAction *>(Sender);
    const auto position = static_cast<int>(traySubmenu(PopupMenu)->positionOf(item));
    if (position < 0 || position >= listbox->count())
        throw AppError(
            QCoreApplication::translate("TForm1", "List index out of bounds (%1)").arg(position));
    copyToClipboard(datacontrol, listbox->line(position));
    // Typed where the focus was, when the menu came from quillnest --paste.
    pastetofocus->copied();
}
