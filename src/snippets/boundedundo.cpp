#include "snippets/boundedundo.h"

#include <QLineEdit>

BoundedUndo::BoundedUndo(QLineEdit *edit, qsizetype limitCommands)
    : QObject(edit)
    , m_edit(edit)
    , m_budget(limitCommands)
    , m_text(edit->text()) {
    connect(edit, &QLineEdit::textChanged, this, &BoundedUndo::textChanged);
    // Emitted after textChanged for the same change, so that textChanged
    // still finds the selection the change replaced.
    connect(edit, &QLineEdit::selectionChanged, this,
            [this] { m_selected = m_edit->selectionLength(); });
}

void BoundedUndo::textChanged(const QString &text) {
    // Where redo is available, the change was an undo (or a redo short of the
    // last), which only moved along the history.
    if (!m_edit->isUndoAvailable() && !m_edit->isRedoAvailable()) {
        m_budget.clear(); // the text was set anew, which empties the history
    } else if (!m_edit->isRedoAvailable() && m_budget.charge(m_text, text, m_selected) &&
               !m_dropQueued) {
        // Emptied once the line edit has finished the change it is telling of.
        m_dropQueued = true;
        QMetaObject::invokeMethod(this, &BoundedUndo::dropHistory, Qt::QueuedConnection);
    }
    m_text = text;
    m_selected = m_edit->selectionLength();
}

void BoundedUndo::dropHistory() {
    m_dropQueued = false;
    const int cursor = m_edit->cursorPosition();
    const int start = m_edit->selectionStart();
    const int length = m_edit->selectionLength();
    // Setting the text is the one way Qt's public API gives to empty the
    // history; the same text is not laid out again, nor told as a change.
    m_edit->setText(m_edit->text());
    if (length == 0)
        m_edit->setCursorPosition(cursor);
    else if (cursor == start)
        m_edit->setSelection(start + length, -length);
    else
        m_edit->setSelection(start, length);
    m_budget.clear();
}
