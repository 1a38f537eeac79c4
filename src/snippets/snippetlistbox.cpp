/*
 * Shows the snippets in one column of equally high lines and finds rows by arithmetic from a
 * single measured line size. doItemsLayout() measures that size, updateGeometries() turns it into
 * scroll bar ranges, and painting, hit testing, selecting and scrolling reach it through
 * lineRect() and rowsMeeting(). Those two work in contents coordinates, so callers add or subtract
 * the scroll offsets to get to and from the viewport. Lines appended while a Batch is open wait
 * outside the model until the outermost Batch ends. The mouse and key handlers let QListView act
 * first, then emit userSelected().
 */
#include "snippets/snippetlistbox.h"

#include "snippets/snippetmodel.h"

#include <QAccessible>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <climits>
#include <utility>

namespace {
// Every line has the list box's line height.
class FixedLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The width stays that of the text, as contents() needs it for the horizontal scroll range.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), SnippetListBox::kLineHeight};
    }
};
} // namespace

SnippetListBox::SnippetListBox(QWidget *parent)
    : QListView(parent)
    , m_lines(new SnippetModel(this)) {
    setModel(m_lines);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true); // keeps long lists cheap to lay out
    // The view does not take ownership of a delegate, so the parent given here is what deletes it.
    setItemDelegate(new FixedLineDelegate(this));
}

// The base class runs first, so listeners find the selection already updated. A press on the line
// already selected emits again; one on the empty space below the lines does not.
void SnippetListBox::mousePressEvent(QMouseEvent *event) {
    QListView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        Q_EMIT userSelected();
}

// During a drag the signal goes out once for each change of row, not for each movement of the
// mouse.
void SnippetListBox::mouseMoveEvent(QMouseEvent *event) {
    const int before = currentRow();
    QListView::mouseMoveEvent(event);
    if ((event->buttons() & Qt::LeftButton) && currentRow() != before)
        Q_EMIT userSelected();
}

void SnippetListBox::keyPressEvent(QKeyEvent *event) {
    const bool wasSelected = selectionModel()->hasSelection();
    // With no line selected, the first Up or Down selects the top line. Qt
    // keeps a current row even then (the first line once the list has focus,
    // the next one after a removal), and would move on from it.
    if (!wasSelected && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down))
        selectionModel()->clearCurrentIndex();
    // Read after the clearing above: the row is then -1, so a first Up or Down counts as a change
    // even when it lands on the row that was current before.
    const int before = currentRow();
    QListView::keyPressEvent(event);
    const bool isSelected = selectionModel()->hasSelection();
    // Down on the last line, already selected, changes neither the row nor the selection and so
    // emits nothing.
    if (isSelected && (currentRow() != before || !wasSelected))
        Q_EMIT userSelected();
}

// Counts the lines in the model only; those waiting for a batch to end are left out.
int SnippetListBox::count() const {
    return m_lines->rowCount();
}

const SnippetList &SnippetListBox::lines() const {
    return m_lines->lines();
}

void SnippetListBox::appendLine(const QString &text) {
    if (m_batches > 0)
        m_waiting.append(text);
    else
        m_lines->append(text);
}

QString SnippetListBox::line(qsizetype row) const {
    if (row < 0)
        return {};
    if (row < count())
        return lines().at(row);
    row -= count();
    return row < m_waiting.size() ? m_waiting.at(row) : QString();
}

void SnippetListBox::removeLine(int row) {
    m_lines->removeAt(row);
}

// Empties the model only: lines waiting in an open batch still arrive when it ends.
void SnippetListBox::clear() {
    m_lines->clear();
}

// The list allows one selection; taking the last of the selected lines keeps
// "the last selected line wins" should that ever change. Asked of the
// selection, not of every line, which would cost a long list dearly.
int SnippetListBox::selectedRow() const {
    // Stays -1 when nothing is selected, which callers test for.
    int row = -1;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        row = std::max(row, index.row());
    return row;
}

int SnippetListBox::currentRow() const {
    return currentIndex().row();
}

void SnippetListBox::setCurrentRow(int row) {
    setCurrentIndex(m_lines->index(row));
}

SnippetListBox::Batch::Batch(SnippetListBox *list)
    : m_list(list) {
    ++m_list->m_batches;
}

// Batches nest, and an inner one ending only lowers the count. std::exchange empties m_waiting
// before append() runs, so code set off by the insertion does not find the same lines both in the
// model and waiting.
SnippetListBox::Batch::~Batch() {
    if (--m_list->m_batches > 0)
        return;
    // One model insertion for every waiting line.
    m_list->m_lines->append(std::exchange(m_list->m_waiting, SnippetList()));
}

int SnippetListBox::rows() const {
    return model()->rowCount(rootIndex());
}

// No size is measured before the first layout or while the list is empty. The fallback keeps the
// height usable as a divisor then.
int SnippetListBox::lineHeight() const {
    return m_lineSize.height() > 0 ? m_lineSize.height() : kLineHeight;
}

bool SnippetListBox::scrollsPerLine() const {
    return verticalScrollMode() == ScrollPerItem;
}

// At least as wide as the viewport, so a click to the right of a short text still hits its line.
int SnippetListBox::lineWidth() const {
    return std::max(m_lineSize.width(), viewport()->width());
}

QSize SnippetListBox::contents() const {
    return {m_lineSize.width(), rows() * lineHeight()};
}

QRect SnippetListBox::lineRect(int row) const {
    return {0, row * lineHeight(), lineWidth(), lineHeight()};
}

// Takes an area in contents coordinates and returns the rows in ascending order, so callers can
// use first() and last() as the ends of the range.
QModelIndexList SnippetListBox::rowsMeeting(const QRect &area) const {
    QRect normal = area.normalized();
    // Mirrors the area for a right-to-left layout: in a width of 200, x 10 to 29 becomes 170 to
    // 189.
    if (isRightToLeft())
        normal.moveLeft(std::max(viewport()->width(), contents().width()) - normal.right() - 1);
    const int count = rows();
    QModelIndexList found;
    // Like QListView, a row counts from its top to the next row's top, and
    // the end of the list still meets the last row.
    if (count == 0 || normal.right() < 0 || normal.bottom() < 0 ||
        normal.top() > contents().height())
        return found;
    const int first = std::min(std::max(normal.top(), 0) / lineHeight(), count - 1);
    const int last = std::min(normal.bottom() / lineHeight(), count - 1);
    for (int row = first; row <= last; ++row)
        found.append(model()->index(row, modelColumn(), rootIndex()));
    return found;
}

// In viewport coordinates, so the result can lie partly or wholly outside the visible area. An
// index that is not a line of this list gives an empty rectangle.
QRect SnippetListBox::visualRect(const QModelIndex &index) const {
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn() ||
        index.row() >= rows())
        return {};
    return lineRect(index.row()).translated(-horizontalOffset(), -verticalOffset());
}

QModelIndex SnippetListBox::indexAt(const QPoint &point) const {
    const QModelIndexList found =
        rowsMeeting(QRect(point + QPoint(horizontalOffset(), verticalOffset()), QSize(1, 1)));
    // rowsMeeting() still reports the last row for a point just below it; this test turns such a
    // point into no line.
    if (found.isEmpty() || !visualRect(found.last()).contains(point))
        return {};
    return found.last();
}

int SnippetListBox::horizontalOffset() const {
    const QScrollBar *bar = horizontalScrollBar();
    // Right to left, the bar counts from the other end: at 30 of 100 the offset is 70.
    return isRightToLeft() ? bar->maximum() - bar->value() : bar->value();
}

int SnippetListBox::verticalOffset() const {
    const int value = verticalScrollBar()->value();
    if (!scrollsPerLine())
        return value;
    // Here the bar counts lines, so its value is scaled to pixels. A value beyond the row count,
    // as the bar may hold until its range is updated, counts as the top.
    return value > rows() ? 0 : value * lineHeight();
}

// Compares the vertical centres. On a tie the earlier candidate stays, and with no candidates the
// result is an invalid index.
QModelIndex SnippetListBox::closestRow(const QRect &target,
                                       const QModelIndexList &candidates) const {
    int shortest = INT_MAX;
    QModelIndex closest;
    for (const QModelIndex &candidate : candidates) {
        const int distance = std::abs(lineRect(candidate.row()).center().y() - target.center().y());
        if (distance < shortest) {
            shortest = distance;
            closest = candidate;
        }
    }
    return closest;
}

QModelIndex SnippetListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const int count = rows();
    auto enabled = [this](int row) {
        return (model()->flags(model()->index(row, modelColumn(), rootIndex())) &
                Qt::ItemIsEnabled) != 0;
    };
    auto at = [this](int row) {
        return model()->index(row, modelColumn(), rootIndex());
    };
    const QModelIndex current = currentIndex();
    // With no current line, whichever key was pressed goes to the first enabled row.
    // keyPressEvent() relies on this when it clears the current index.
    if (!current.isValid()) {
        int row = 0;
        while (row < count && !enabled(row))
            ++row;
        return row < count ? at(row) : QModelIndex();
    }
    switch (action) {
    case MoveUp:
    case MovePrevious: {
        // Disabled rows are stepped over; if none but those lie above, the current line stays.
        int row = current.row() - 1;
        while (row >= 0 && !enabled(row))
            --row;
        return row >= 0 ? at(row) : current;
    }
    case MoveDown:
    case MoveNext: {
        int row = current.row() + 1;
        while (row < count && !enabled(row))
            ++row;
        return row < count ? at(row) : current;
    }
    case MoveLeft:
    case MoveRight: // one column: nothing beside a line
        return current;
    // A valid current index means the list has at least one row, so both ends exist.
    case MoveHome:
        return at(0);
    case MoveEnd:
        return at(count - 1);
    case MovePageUp:
    case MovePageDown:
        return pageMove(action, modifiers);
    }
    return current;
}

// The page moves of QListView, which settle on the line a page away by
// stepping a pixel at a time over at most a page.
QModelIndex SnippetListBox::pageMove(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    const QRect initial = lineRect(current.row());
    const int page = viewport()->height();
    // A page no taller than one line has no other line to settle on, so the move becomes a single
    // step.
    if (initial.height() >= page)
        return moveCursor(action == MovePageUp ? MoveUp : MoveDown, modifiers);
    QRect rect = initial;
    QModelIndexList meeting;
    if (action == MovePageUp) {
        rect.moveTop(rect.top() - page + 1);
        if (rect.top() < rect.height()) {
            // Near the top a full-height probe could miss the first line, so two pixels at the
            // start of the list serve instead. In the same example, row 4 leads to row 0.
            rect.setTop(0);
            rect.setBottom(1);
        }
        QModelIndex found = current;
        while (meeting.isEmpty() || lineRect(found.row()).top() <= initial.bottom() - page ||
               rect.top() <= 0) {
            rect.translate(0, 1);
            if (rect.bottom() <= 0)
                return current;
            meeting = rowsMeeting(rect);
            found = closestRow(initial, meeting);
        }
        return found;
    }
    const int height = contents().height();
    // The mirror image of the move up: from row 10 in a list of 50 such lines the probe starts at
    // 299, moves to 298 and finds row 14, which ends at 299, just inside the limit of 300.
    rect.moveTop(rect.top() + page - 1);
    if (rect.bottom() > height - rect.height()) {
        // At the end of the list the probe is two pixels again, starting on the lower edge of the
        // contents: from row 48 of those 50 lines, one step up finds row 49.
        rect.setTop(height - 1);
        rect.setBottom(height);
    }
    QModelIndex found = current;
    while (meeting.isEmpty() || lineRect(found.row()).bottom() >= page + initial.top() ||
           rect.bottom() > height) {
        rect.translate(0, -1);
        if (rect.top() >= height)
            return current;
        meeting = rowsMeeting(rect);
        found = closestRow(initial, meeting);
    }
    return found;
}

void SnippetListBox::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) {
    if (selectionModel() == nullptr)
        return;
    // The rectangle comes in viewport coordinates, while rowsMeeting() expects contents
    // coordinates.
    const QPoint offset(horizontalOffset(), verticalOffset());
    QItemSelection selection;
    // One pixel means a single line, as for a click. A drag takes the whole range it covers, and
    // any other rectangle takes the range between the lines at its two corners.
    if (rect.width() == 1 && rect.height() == 1) {
        const QModelIndexList found = rowsMeeting(rect.translated(offset));
        if (!found.isEmpty() && (model()->flags(found.last()) & Qt::ItemIsEnabled))
            selection.select(found.last(), found.last());
    } else if (state() == DragSelectingState) {
        const QModelIndexList found = rowsMeeting(rect.translated(offset));
        if (!found.isEmpty())
            selection.select(found.first(), found.last());
    } else {
        const QModelIndexList top = rowsMeeting(QRect(rect.topLeft() + offset, QSize(1, 1)));
        const QModelIndexList bottom = rowsMeeting(QRect(rect.bottomRight() + offset, QSize(1, 1)));
        if (!top.isEmpty() && !bottom.isEmpty() &&
            (model()->flags(top.last()) & Qt::ItemIsEnabled) &&
            (model()->flags(bottom.last()) & Qt::ItemIsEnabled)) {
            // The corners may come in either order, while a selection range has to run from the
            // upper row to the lower.
            const auto [first, last] = std::minmax(
                top.last(), bottom.last(),
                [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
            selection.select(first, last);
        }
    }
    // Also called with an empty selection, so a command that clears still drops the old selection
    // when no line was hit.
    selectionModel()->select(selection, command);
}

// Gives the bar's new value in its own unit: pixels, or lines when scrolling per line. `rect` is
// the line in viewport coordinates, so in pixels it is already the distance to scroll.
int SnippetListBox::scrollValueFor(const QModelIndex &index, const QRect &rect,
                                   ScrollHint hint) const {
    const QRect area = viewport()->rect();
    const bool above = hint == EnsureVisible && rect.top() < area.top();
    const bool below = hint == EnsureVisible && rect.bottom() > area.bottom();
    const int value = verticalScrollBar()->value();
    if (!scrollsPerLine()) {
        if (hint == PositionAtTop || above)
            return value + rect.top();
        // In a viewport 100 high, a line at 110 to 129 needs 30 more pixels to end at 99. The
        // minimum matters for a line taller than the viewport: its top is shown rather than its
        // end.
        if (hint == PositionAtBottom || below)
            return value + std::min(rect.top(), rect.bottom() - area.height() + 1);
        if (hint == PositionAtCenter)
            return value + rect.top() - (area.height() - rect.height()) / 2;
        return value;
    }
    // A line partly or wholly outside moves to the edge it lies beyond, which is the shortest
    // scroll that shows it.
    if (above)
        hint = PositionAtTop;
    else if (below)
        hint = PositionAtBottom;
    const int row = index.row();
    // How many lines end on the page that ends with `row`.
    int top = row;
    while (top > 0 && (row - top + 2) * lineHeight() <= area.height())
        --top;
    const int shown = row - top + 1;
    switch (hint) {
    case PositionAtTop:
        return row;
    case PositionAtBottom:
        return row - shown + 1;
    case PositionAtCenter:
        return row - shown / 2;
    case EnsureVisible:
        break;
    }
    return std::clamp(value, 0, rows());
}

void SnippetListBox::scrollTo(const QModelIndex &index, ScrollHint hint) {
    if (index.parent() != rootIndex() || index.column() != modelColumn())
        return;
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    // A line already in full view is only repainted, so selecting it does not shift the list.
    if (hint == EnsureVisible && viewport()->rect().contains(rect)) {
        viewport()->update(rect);
        return;
    }
    verticalScrollBar()->setValue(scrollValueFor(index, rect, hint));
}

void SnippetListBox::doItemsLayout() {
    // Showing or hiding a scroll bar resizes the view; that must not lay out again.
    const State before = state();
    setState(ExpandingState);
    // Reset first, so that an emptied list does not keep the width of a line that is gone.
    m_lineSize = QSize();
    if (const int count = rows(); count > 0) {
        // QListView measures the last line and gives every line its size.
        const QModelIndex sample = model()->index(count - 1, modelColumn(), rootIndex());
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        if (const QAbstractItemDelegate *delegate = itemDelegateForIndex(sample))
            m_lineSize = delegate->sizeHint(option, sample);
    }
    // Comes after the measuring, since the base class calls updateGeometries(), which reads
    // m_lineSize.
    QAbstractItemView::doItemsLayout();
    viewport()->update();
    setState(before);
}

void SnippetListBox::updateGeometries() {
    QScrollBar *across = horizontalScrollBar();
    QScrollBar *down = verticalScrollBar();
    if (geometry().isEmpty() || rows() <= 0) {
        across->setRange(0, 0);
        down->setRange(0, 0);
    } else {
        const QSize size = contents();
        // The room there would be without scroll bars, so the choices below do not depend on which
        // bars happen to show now.
        const QSize shown = contentsRect().marginsRemoved(viewportMargins()).size();
        const bool bothAsNeeded = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                                  horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
        across->setSingleStep(m_lineSize.width());
        across->setPageStep(viewport()->width());
        const bool downWanted = size.height() > shown.height();
        // A vertical bar takes its width from the lines: text 195 wide fits in 200, but not beside
        // a bar 15 wide.
        const bool acrossWanted = size.width() > shown.width() - (downWanted ? down->width() : 0);
        if (bothAsNeeded && !acrossWanted)
            across->setRange(0, 0);
        else
            across->setRange(0, size.width() - viewport()->width());

        if (scrollsPerLine()) {
            const int page = size.height() <= viewport()->height()
                                 ? rows() + 1
                                 : viewport()->height() / lineHeight();
            down->setSingleStep(1);
            down->setPageStep(page);
            down->setRange(0, rows() - page);
        } else {
            down->setSingleStep(lineHeight());
            down->setPageStep(viewport()->height());
            const bool acrossShown = size.width() > shown.width();
            const bool wanted =
                size.height() > shown.height() - (acrossShown ? across->height() : 0);
            if (bothAsNeeded && !wanted)
                down->setRange(0, 0);
            else
                down->setRange(0, size.height() - viewport()->height());
        }
    }
    QAbstractItemView::updateGeometries();
    // Fit the viewport to the scroll bars now rather than at the next event,
    // as QListView does.
    setViewportMargins(viewportMargins());
    // With an empty range, a view whose horizontal bar is switched off cannot be moved sideways by
    // other means either.
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        across->setRange(0, 0);
}

void SnippetListBox::scrollContentsBy(int dx, int dy) {
    const int count = rows();
    if (count == 0)
        return;
    if (scrollsPerLine() && dy != 0) {
        // Per line, `dy` is the old bar value minus the new one, in lines. Going from 3 to 5 gives
        // -2, so the old value is 3 and the pixels move up by 40 at a line height of 20.
        const int now = std::clamp(verticalScrollBar()->value(), 0, count);
        const int before = std::clamp(now + dy, 0, count);
        dy = (before - now) * lineHeight();
    }
    if (isRightToLeft())
        dx = -dx;
    // Fits the regions still waiting for a repaint to the scroll before the pixels themselves
    // move.
    scrollDirtyRegion(dx, dy);
    viewport()->scroll(dx, dy);
}

// The layout is only scheduled, so several insertions in a row share one.
void SnippetListBox::rowsInserted(const QModelIndex &parent, int start, int end) {
    scheduleDelayedItemsLayout();
    QAbstractItemView::rowsInserted(parent, start, end);
}

void SnippetListBox::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) {
    // The base class moves the current index off the doomed rows while they still exist. The
    // delayed layout runs once they are gone.
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    scheduleDelayedItemsLayout();
}

void SnippetListBox::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QAbstractItemView::currentChanged(current, previous);
    // Focus is reported to assistive tools only while the list has it, so a change made by the
    // program elsewhere does not draw them here.
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
}

void SnippetListBox::selectionChanged(const QItemSelection &selected,
                                      const QItemSelection &deselected) {
    if (QAccessible::isActive()) {
        // value(0) gives an invalid index for an empty list, so a change that only adds or only
        // removes sends one event. In single selection, one line each way is enough.
        if (const QModelIndex added = selected.indexes().value(0); added.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionAdd);
            event.setChild(added.row());
            QAccessible::updateAccessibility(&event);
        }
        if (const QModelIndex removed = deselected.indexes().value(0); removed.isValid()) {
            QAccessibleEvent event(this, QAccessible::SelectionRemove);
            event.setChild(removed.row());
            QAccessible::updateAccessibility(&event);
        }
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

bool SnippetListBox::viewportEvent(QEvent *event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // Over empty space this becomes an invalid index, which matches no row when paintEvent()
        // compares.
        m_hover = indexAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        m_hover = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void SnippetListBox::paintEvent(QPaintEvent *event) {
    if (itemDelegate() == nullptr)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QStylePainter painter(viewport());
    // Only rows that meet the area to repaint are drawn, so the cost follows what is visible and
    // not the length of the list.
    const QModelIndexList shown =
        rowsMeeting(event->rect().translated(horizontalOffset(), verticalOffset()));
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QStyle::State state = option.state;
    const bool enabled = (state & QStyle::State_Enabled) != 0;
    const int widest = std::max(viewport()->width(), contents().width());
    for (const QModelIndex &index : shown) {
        option.rect = visualRect(index);
        option.rect.setWidth(std::min(widest, option.rect.width()));
        // One option object serves all rows, so each starts from the saved state; otherwise the
        // flags of one row would carry over to the next.
        option.state = state;
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled) {
            QPalette::ColorGroup group = QPalette::Normal;
            if ((model()->flags(index) & Qt::ItemIsEnabled) == 0) {
                option.state &= ~QStyle::State_Enabled;
                group = QPalette::Disabled;
            }
            // Set for enabled rows as well, since a disabled row before them leaves its colour
            // group in the shared palette.
            option.palette.setCurrentColorGroup(group);
        }
        if (focus && current == index) {
            option.state |= QStyle::State_HasFocus;
            if (this->state() == EditingState)
                option.state |= QStyle::State_Editing;
        }
        option.state.setFlag(QStyle::State_MouseOver, index == m_hover);
        if (alternatingRowColors()) {
            option.features.setFlag(QStyleOptionViewItem::Alternate, (index.row() & 1) != 0);
            const QStyle::State kept = option.state;
            // The row's background is drawn as unselected, and the flag comes back afterwards so
            // the delegate can paint the selection over it.
            option.state &= ~QStyle::State_Selected;
            painter.drawPrimitive(QStyle::PE_PanelItemViewRow, option);
            option.state = kept;
        }
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}
