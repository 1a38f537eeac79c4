#pragma once

#include <QAction>
#include <memory>

class QMenu;

// A menu entry that holds sub-entries. While it holds none it is a plain
// entry: it opens no (empty) submenu, and choosing it does nothing.
class SubmenuEntry : public QAction {
    Q_OBJECT

public:
    SubmenuEntry(const QString &text, QObject *parent);
    ~SubmenuEntry() override;

    // The sub-entries, whether or not they are showing as a submenu just now.
    QMenu *subentries() const { return m_subentries.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSubmenuWhenFilled();

    std::unique_ptr<QMenu> m_subentries;
};
