#pragma once

#include "common/snippetlist.h"

#include <QListView>

class SnippetModel;

// The snippet list box. Like a classic list box it reports a "click" whenever
// the user sets the selection: a press on a line (the selected one included),
// dragging the selection with the button held, and moving it with the keyboard.
// Changes made by code report nothing.
class SnippetListBox : public QListView {
    Q_OBJECT

public:
    static constexpr int kLineHeight = 13;
    explicit SnippetListBox(QWidget *parent = nullptr);

    int count() const;
    // Every line, in order.
    const SnippetList &lines() const;

    // Adds a line at the end. While a batch is alive the line waits, and the
    // batch's lines go in together when it ends: each insertion on its own
    // makes the view catch up with the model, a cost per line that a list
    // file of a million lines multiplies.
    void appendLine(const QString &text);
    // The text of a line, waiting or in the list.
    QString line(qsizetype row) const;
    void removeLine(int row);
    void clear();
    // The selected line, or -1.
    int selectedRow() const;
    int currentRow() const;
    void setCurrentRow(int row);

    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

    class Batch {
    public:
        explicit Batch(SnippetListBox *list);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        SnippetListBox *m_list;
    };

Q_SIGNALS:
    void userSelected();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // QListView lays out every row again after each insertion or removal (a
    // million rows took 50 ms to remove one). Every line here has the same
    // height in one column with no hidden rows, so a line's place follows
    // from its row: these compute it, the same way QListView places rows.
    // They rely on QListView's defaults this class keeps: list mode, top to
    // bottom, no wrapping, no spacing, no grid, no hidden rows.
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected,
                          const QItemSelection &deselected) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    int rows() const;
    int lineHeight() const;
    bool scrollsPerLine() const;
    // The width of every line's rectangle: the view's, or the sample line's if wider.
    int lineWidth() const;
    QSize contents() const;
    // A line's rectangle with the view scrolled to its start.
    QRect lineRect(int row) const;
    // The rows whose lines meet `area` (scrolled to the start), in order.
    QModelIndexList rowsMeeting(const QRect &area) const;
    QModelIndex closestRow(const QRect &target, const QModelIndexList &candidates) const;
    int scrollValueFor(const QModelIndex &index, const QRect &rect, ScrollHint hint) const;
    QModelIndex pageMove(CursorAction action, Qt::KeyboardModifiers modifiers);

    SnippetModel *m_lines;
    int m_batches = 0;
    SnippetList m_waiting;
    // The size every line has, from one sample line at the last layout.
    QSize m_lineSize;
    // The line under the mouse, drawn hovered as QListView draws it.
    QPersistentModelIndex m_hover;
};
