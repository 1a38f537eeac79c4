#include "snippets/submenuentry.h"

#include <QEvent>
#include <QMenu>

SubmenuEntry::SubmenuEntry(const QString &text, QObject *parent)
    : QAction(text, parent)
    , m_subentries(std::make_unique<QMenu>()) {
    m_subentries->setTitle(text);
    m_subentries->installEventFilter(this);
}

SubmenuEntry::~SubmenuEntry() = default;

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
