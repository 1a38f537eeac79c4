#include "snippets/submenuentry.h"

#include <QMenu>

SubmenuEntry::SubmenuEntry(const QString &text, QObject *parent)
    : QAction(text, parent)
    , m_subentries(std::make_unique<WindowedMenu>()) {
    m_subentries->setTitle(text);
    connect(m_subentries.get(), &WindowedMenu::entryTriggered, this,
            &SubmenuEntry::subentryTriggered);
    // Whether the submenu is drawn by us or exported to a desktop can change
    // while it is closed; each opening of the menu above settles it.
    if (auto *above = qobject_cast<QMenu *>(parent))
        connect(above, &QMenu::aboutToShow, m_subentries.get(), &WindowedMenu::refresh);
}

SubmenuEntry::~SubmenuEntry() = default;

void SubmenuEntry::setCaptions(WindowedMenu::Captions captions) {
    m_subentries->setCaptions(std::move(captions));
}

void SubmenuEntry::showSubmenuWhenFilled() {
    WindowedMenu *wanted = m_subentries->count() == 0 ? nullptr : m_subentries.get();
    if (menu() != wanted)
        setMenu(wanted);
}

void SubmenuEntry::refresh() {
    m_subentries->refresh();
}

void SubmenuEntry::appendSubentry(const QString &caption) {
    m_subentries->append(caption);
    showSubmenuWhenFilled();
}

void SubmenuEntry::removeSubentry(qsizetype position) {
    m_subentries->remove(position);
    showSubmenuWhenFilled();
}

void SubmenuEntry::clearSubentries() {
    m_subentries->clear();
    showSubmenuWhenFilled();
}
