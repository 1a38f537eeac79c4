#pragma once

#include <QAction>
#include <QList>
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
    // Sub-entries belong to it: removing one destroys it.
    QMenu *subentries() const { return m_subentries.get(); }

    void appendSubentry(QAction *item);
    // Destroys every sub-entry at once. Removing them one by one would cost
    // time in proportion to the square of their number.
    void clearSubentries();

    // While a batch is alive, appended sub-entries wait and go into the
    // submenu together when it ends. QWidget scans its whole list of actions
    // on every insertion at the end, so appending many one by one is
    // quadratic; inserting them back to front, each before the one after it,
    // halves that work.
    class Batch {
    public:
        explicit Batch(SubmenuEntry *entry);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        SubmenuEntry *m_entry;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSubmenuWhenFilled();
    void insertWaiting();
    std::unique_ptr<QMenu> makeSubmenu();

    std::unique_ptr<QMenu> m_subentries;
    int m_batches = 0;
    QList<QAction *> m_waiting;
};
