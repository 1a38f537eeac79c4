#include "snippets/submenuentry.h"

#include <QEvent>
#include <QMenu>

SubmenuEntry::SubmenuEntry(const QString &text, QObject *parent)
    : QAction(text, parent)
    , m_subentries(makeSubmenu()) {}

SubmenuEntry::~SubmenuEntry() = default;

std::unique_ptr<QMenu> SubmenuEntry::makeSubmenu() {
    auto submenu = std::make_unique<QMenu>();
    submenu->setTitle(text());
    submenu->installEventFilter(this);
    return submenu;
}

bool SubmenuEntry::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved)
        showSubmenuWhenFilled();
    return QAction::eventFilter(watched, event);
}

void SubmenuEntry::showSubmenuWhenFilled() {
    QMenu *wanted = m_subentries->actions().isEmpty() ? nullptr : m_subentries.get();
    if (menu() != wanted)
        setMenu(wanted);
}

void SubmenuEntry::appendSubentry(QAction *item) {
    item->setParent(m_subentries.get());
    if (m_batches > 0)
        m_waiting.append(item);
    else
        m_subentries->addAction(item);
}

void SubmenuEntry::clearSubentries() {
    setMenu(nullptr);
    m_waiting.clear();
    // A widget being destroyed lets go of its actions and children in one
    // pass; the old submenu takes its sub-entries with it.
    m_subentries = makeSubmenu();
}

void SubmenuEntry::insertWaiting() {
    QAction *before = nullptr;
    for (auto item = m_waiting.crbegin(); item != m_waiting.crend(); ++item) {
        m_subentries->insertAction(before, *item);
        before = *item;
    }
    m_waiting.clear();
}

SubmenuEntry::Batch::Batch(SubmenuEntry *entry)
    : m_entry(entry) {
    ++m_entry->m_batches;
}

SubmenuEntry::Batch::~Batch() {
    if (--m_entry->m_batches == 0)
        m_entry->insertWaiting();
}
