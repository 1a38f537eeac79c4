#pragma once

#include "snippets/undobudget.h"

#include <QObject>
#include <QString>

class QLineEdit;

// Keeps a line edit's undo history within UndoBudget's limit: once the edits
// since it was last emptied pass it, the history is emptied, and the text,
// the cursor and the selection stay as they are. Ctrl+Z then undoes what
// came after. An undo adds nothing to the history, and is not charged.
class BoundedUndo : public QObject {
    Q_OBJECT

public:
    explicit BoundedUndo(QLineEdit *edit, qsizetype limitCommands = UndoBudget::kLimitCommands);

private:
    void textChanged(const QString &text);
    void dropHistory();

    QLineEdit *m_edit;
    UndoBudget m_budget;
    // The text and its selection as the last change left them: the line edit
    // tells what a change made, not what it started from.
    QString m_text;
    qsizetype m_selected = 0;
    bool m_dropQueued = false;
};
