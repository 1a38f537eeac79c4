#include "snippets/snippetlistbox.h"

#include "common/firstcharacters.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {
// Lays out and draws at most the first kShownCharacters of a line: a line
// shows only its start anyway, and laying out a snippet of megabytes at each
// repaint froze the window. The item keeps the whole snippet.
class FixedLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), SnippetListBox::kLineHeight};
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->text.size() > SnippetListBox::kShownCharacters)
            option->text = firstCharacters(option->text, SnippetListBox::kShownCharacters);
    }
};
} // namespace

SnippetListBox::SnippetListBox(QWidget *parent)
    : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true); // keeps long lists cheap to lay out
    setItemDelegate(new FixedLineDelegate(this));
}

void SnippetListBox::mousePressEvent(QMouseEvent *event) {
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr)
        Q_EMIT userSelected();
}

void SnippetListBox::mouseMoveEvent(QMouseEvent *event) {
    const int before = currentRow();
    QListWidget::mouseMoveEvent(event);
    if ((event->buttons() & Qt::LeftButton) && currentRow() != before)
        Q_EMIT userSelected();
}

void SnippetListBox::keyPressEvent(QKeyEvent *event) {
    const bool wasSelected = !selectedItems().isEmpty();
    // With no line selected, the first Up or Down selects the top line. Qt
    // keeps a current row even then (the first line once the list has focus,
    // the next one after a removal), and would move on from it.
    if (!wasSelected && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down))
        selectionModel()->clearCurrentIndex();
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    const bool isSelected = !selectedItems().isEmpty();
    if (isSelected && (currentRow() != before || !wasSelected))
        Q_EMIT userSelected();
}

void SnippetListBox::appendLine(const QString &text) {
    if (m_batches > 0)
        m_waiting.append(text);
    else
        addItem(text);
}

QString SnippetListBox::line(qsizetype row) const {
    if (row >= count())
        return m_waiting.value(row - count());
    const QListWidgetItem *entry = item(int(row));
    return entry ? entry->text() : QString();
}

SnippetListBox::Batch::Batch(SnippetListBox *list)
    : m_list(list) {
    ++m_list->m_batches;
}

SnippetListBox::Batch::~Batch() {
    if (--m_list->m_batches > 0)
        return;
    // One model insertion for every waiting line.
    m_list->addItems(m_list->m_waiting);
    m_list->m_waiting.clear();
}
