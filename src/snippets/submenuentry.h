#pragma once

#include "snippets/windowedmenu.h"

#include <QAction>
#include <memory>

// A menu entry that holds sub-entries, one for each line of a list of any
// length. While it holds none it is a plain entry: it opens no (empty)
// submenu, and choosing it does nothing.
class SubmenuEntry : public QAction {
    Q_OBJECT

public:
    SubmenuEntry(const QString &text, QObject *parent);
    ~SubmenuEntry() override;

    // The submenu, whether or not it is showing just now. It holds entries
    // for the lines that show, not one for each line.
    WindowedMenu *subentries() const { return m_subentries.get(); }
    void setCaptions(WindowedMenu::Captions captions);

    qsizetype count() const { return m_subentries->count(); }
    // The list position a chosen sub-entry stands for, or -1.
    qsizetype positionOf(const QAction *item) const { return m_subentries->positionOf(item); }

    void appendSubentry(const QString &caption);
    void removeSubentry(qsizetype position);
    void clearSubentries();
    // Sizes the submenu for the way it shows now: drawn by us, or exported
    // to a desktop that draws it.
    void refresh();

Q_SIGNALS:
    void subentryTriggered(QAction *item);

private:
    void showSubmenuWhenFilled();

    std::unique_ptr<WindowedMenu> m_subentries;
};
