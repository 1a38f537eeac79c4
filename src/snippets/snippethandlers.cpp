// The snippet list and its mirror in the tray submenu. The list box is the one
// store of snippets; sub-entry k of "Add to Clipboard" always shows line k.

#include "app/form1.h"
#include "common/apperror.h"
#include "common/virtualkey.h"
#include "snippets/caption.h"
#include "snippets/snippetlistbox.h"
#include "snippets/submenuentry.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

namespace {
constexpr int kAddToClipboardPosition = 1;
const QLatin1StringView kRefusedText(" ");

// The operations reach the tray submenu by its entry's position, as the
// menu's layout is fixed.
SubmenuEntry *traysubmenuentry(const QMenu *popup) {
    return qobject_cast<SubmenuEntry *>(popup->actions().value(kAddToClipboardPosition));
}

QMenu *traysubmenu(const QMenu *popup) {
    return traysubmenuentry(popup)->subentries();
}

// Where there is a PRIMARY selection (X11), a copied snippet is also what a
// middle click pastes. Nothing else here reads or changes it.
void copytoclipboard(const QString &text) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

// The selected line, or -1. The list allows one selection; taking the last
// of the selected lines keeps "the last selected line wins" should that ever
// change. Asked of the selection, not of every line: after a removal each
// line's cached row is stale, and asking each one would cost the square of
// the list's length.
int selectedposition(const QListWidget *list) {
    int position = -1;
    for (const QModelIndex &index : list->selectionModel()->selectedIndexes())
        position = std::max(position, index.row());
    return position;
}
} // namespace

qint32 submenucount = 0;

void TForm1::listboxClick(QObject * /*Sender*/) {
    const int position = selectedposition(listbox);
    if (position < 0)
        return;
    copytoclipboard(listbox->item(position)->text());
}

void TForm1::addbuttonClick(QObject * /*Sender*/) {
    const QString text = toaddedit->text();
    if (text.isEmpty() || text == kRefusedText)
        return;
    appendsnippet(text);
    toaddedit->clear();
}

void TForm1::removebuttonClick(QObject * /*Sender*/) {
    qint32 position = selectedposition(listbox);
    if (position < 0)
        return; // nothing selected: nothing to remove, and no error to show
    delete listbox->takeItem(position);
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
    listbox->addItem(text);
    QString caption = text;
    addtopopupmenu(caption);
}

void TForm1::clearsnippets() {
    const qint32 n = submenucount;
    listbox->clear();
    if (n > 0 && n == traysubmenu(PopupMenu)->actions().size()) {
        // All of them, last first, comes down to this; one at a time would be
        // quadratic in the length of the list.
        traysubmenuentry(PopupMenu)->clearSubentries();
        submenucount -= n;
        return;
    }
    for (qint32 position = n - 1; position >= 0; --position)
        removefrompopupmenu(position);
}

void TForm1::addtopopupmenu(QString &text) {
    auto *item = new QAction(this); // until the submenu takes it
    text = displayform(text);
    item->setText(menuitemtext(text));
    connect(item, &QAction::triggered, this,
            [this, item] { TForm1::guard([&] { submenuclickhandler(item); }); });
    traysubmenuentry(PopupMenu)->appendSubentry(item);
    ++submenucount;
}

void TForm1::removefrompopupmenu(qint32 &position) {
    const QList<QAction *> items = traysubmenu(PopupMenu)->actions();
    if (position < 0 || position >= items.size())
        throw AppError(QCoreApplication::translate("TForm1", "Menu index out of range"));
    delete items.at(position);
    --submenucount;
}

void TForm1::submenuclickhandler(QObject *Sender) {
    auto *item = qobject_cast<QAction *>(Sender);
    const auto position = static_cast<int>(traysubmenu(PopupMenu)->actions().indexOf(item));
    if (position < 0 || position >= listbox->count())
        throw AppError(
            QCoreApplication::translate("TForm1", "List index out of bounds (%1)").arg(position));
    copytoclipboard(listbox->item(position)->text());
}
