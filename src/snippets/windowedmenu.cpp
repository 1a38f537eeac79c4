/*
 * Shows a list of any length through a limited number of menu entries. m_window tracks which
 * stretch of the list shows, and sync() makes the entries match it, asking m_captions for their
 * texts. Opening the menu sets the window's capacity and returns it to the top; adding, removing
 * and clearing lines change the window first and sync afterwards. Keys, the wheel and the
 * auto-scroll timer move it through scrollTo(), which changes captions and leaves the entry
 * objects in place.
 */
#include "snippets/windowedmenu.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QWheelEvent>

namespace {
// What a wheel reports for one notch.
constexpr int kWheelNotch = 120;
} // namespace

WindowedMenu::WindowedMenu(QWidget *parent)
    : QMenu(parent) {
    m_autoScroll.setInterval(kAutoScrollMs);
    connect(&m_autoScroll, &QTimer::timeout, this, &WindowedMenu::autoScroll);
    // Sized for the screen each time it opens: the menu may open on another
    // screen, and Qt sizes it right after this signal.
    connect(this, &QMenu::aboutToShow, this, &WindowedMenu::refresh);
    // Not measured here: the style and font work it takes would be paid at
    // the program's start, for a menu that an empty list never fills. The
    // window's capacity matters from the first line on.
}

bool WindowedMenu::exported() const {
    // QMenu::platformMenu() is not a const method, hence the cast.
    return const_cast<WindowedMenu *>(this)->platformMenu() != nullptr;
}

qsizetype WindowedMenu::positionOf(const QAction *entry) const {
    const qsizetype row = m_entries.indexOf(entry);
    // With the window at offset 40, the third entry has row 2 and stands for position 42.
    return row < 0 ? -1 : m_window.offset() + row;
}

int WindowedMenu::scrollerHeight() const {
    return style()->pixelMetric(QStyle::PM_MenuScrollerHeight, nullptr, this);
}

// Measures once, when first needed, on the primary screen, since the menu may not have opened yet.
// refresh() replaces the figure when a menu that is not exported opens.
qsizetype WindowedMenu::onScreen() {
    if (!m_measured) {
        m_onScreen = fittingEntries(QGuiApplication::primaryScreen());
        m_measured = true;
    }
    return m_onScreen;
}

qsizetype WindowedMenu::fittingEntries(const QScreen *screen) const {
    if (!screen)
        return m_onScreen;
    // An entry's height as QMenu lays it out; a real entry, where there is
    // one, settles any difference the style makes.
    QStyleOptionMenuItem option;
    QAction probe(QStringLiteral("Xg"));
    initStyleOption(&option, &probe);
    const QSize text(fontMetrics().horizontalAdvance(probe.text()), fontMetrics().height());
    int entryHeight = style()->sizeFromContents(QStyle::CT_MenuItem, &option, text, this).height();
    if (!m_entries.isEmpty())
        entryHeight = std::max(entryHeight, actionGeometry(m_entries.first()).height());
    const int frame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this) +
                      style()->pixelMetric(QStyle::PM_MenuVMargin, nullptr, this) +
                      style()->pixelMetric(QStyle::PM_MenuDesktopFrameWidth, nullptr, this);
    // Both scroll areas are reserved whether or not they show. With 1080 pixels available, a frame
    // of 4, scrollers of 10 and entries of 25, 1052 pixels remain and 42 entries fit. The result
    // is at least 1, however small the screen.
    const int room = screen->availableGeometry().height() - 2 * frame - 2 * scrollerHeight();
    return std::max(1, room / std::max(1, entryHeight));
}

void WindowedMenu::refresh() {
    // Each opening starts at the top of the list, as a menu does.
    m_window.scrollTo(0);
    if (exported()) {
        m_window.setCapacity(kExportedEntries);
    } else {
        // screenAt() gives null where no screen holds the pointer; the menu's own screen serves
        // then.
        const QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        m_onScreen = fittingEntries(screen ? screen : this->screen());
        m_measured = true;
        m_window.setCapacity(m_onScreen);
    }
    sync(0);
}

QAction *WindowedMenu::makeEntry(const QString &caption) {
    auto *entry = new QAction(caption, this);
    // The signal carries the entry and not a position, because scrolling changes which line an
    // entry stands for; positionOf() tells it at the time of the call.
    connect(entry, &QAction::triggered, this, [this, entry] { Q_EMIT entryTriggered(entry); });
    return entry;
}

// Makes the entries match the window: surplus ones go from the end, captions are read again from
// firstRow on, and missing entries are added. Rows before firstRow must already have the right
// captions; passing m_entries.size() leaves all existing captions alone.
void WindowedMenu::sync(qsizetype firstRow) {
    const qsizetype wanted = m_window.shown();
    // Deleting a QAction also takes it out of the menu.
    while (m_entries.size() > wanted)
        delete m_entries.takeLast();
    for (qsizetype row = firstRow; row < m_entries.size(); ++row)
        m_entries.at(row)->setText(m_captions(m_window.offset() + row));
    while (m_entries.size() < wanted) {
        QAction *entry = makeEntry(m_captions(m_window.offset() + m_entries.size()));
        m_entries.append(entry);
        addAction(entry);
    }
    // The margins keep the entries clear of the scroll areas, which are drawn over the menu's top
    // and bottom.
    const int margin = scrollArea(true).isEmpty() ? 0 : scrollerHeight();
    if (contentsMargins().top() != margin)
        setContentsMargins(0, margin, 0, margin);
    update();
}

void WindowedMenu::append(const QString &caption) {
    const qsizetype capacity = exported() ? kExportedEntries : onScreen();
    if (capacity != m_window.capacity())
        m_window.setCapacity(capacity);
    m_window.append();
    // Appending one by one adds at most one entry; the caption of a line
    // that shows comes along, as the list may not hold it yet.
    if (m_entries.size() + 1 == m_window.shown()) {
        QAction *entry = makeEntry(caption);
        m_entries.append(entry);
        addAction(entry);
    }
    // Existing captions stay as they are, but the line that makes the list outgrow the window also
    // brings the scroll areas, whose margins are set here.
    sync(m_entries.size());
}

void WindowedMenu::remove(qsizetype position) {
    const qsizetype before = m_window.offset();
    m_window.remove(position);
    // With the offset still at 10, removing position 12 leaves rows 0 and 1 right, so captions are
    // read again from row 2.
    if (m_window.offset() == before)
        sync(std::max<qsizetype>(0, position - before));
    else if (position < before && m_window.offset() == before - 1)
        sync(m_entries.size()); // the same lines still show, one position up
    else
        sync(0);
}

void WindowedMenu::clear() {
    m_autoScroll.stop();
    m_window.clear();
    sync(0);
}

void WindowedMenu::scrollTo(qsizetype offset) {
    if (m_window.scrollTo(offset))
        sync(0);
}

// Gives an empty rectangle when there is nothing to scroll or the desktop draws the menu. Hit
// tests, margins and painting all rely on that to leave the scroll areas out.
QRect WindowedMenu::scrollArea(bool top) const {
    if (!m_window.scrollable() || exported())
        return {};
    const int frame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
    const int height = scrollerHeight();
    const int y = top ? frame : this->height() - frame - height;
    return {frame, y, width() - 2 * frame, height};
}

// The highlight belongs to an entry object, so it stays on its row while the lines move beneath
// it.
void WindowedMenu::scrollKeepingRow(qsizetype delta) {
    scrollTo(m_window.offset() + delta);
}

void WindowedMenu::keyPressEvent(QKeyEvent *event) {
    const qsizetype last = m_entries.size() - 1;
    const qsizetype row = m_entries.indexOf(activeAction());
    // A list that fits is left to QMenu. The check on last also protects the first() and last()
    // calls below from an empty list.
    if (!m_window.scrollable() || last < 0)
        return QMenu::keyPressEvent(event);
    const bool atTop = m_window.offset() == 0;
    const bool atBottom = m_window.offset() == m_window.lastOffset();
    switch (event->key()) {
    case Qt::Key_Down:
        // Within the window QMenu moves the highlight itself; only a step off the last row has to
        // scroll.
        if (row != last)
            break;
        // Past the end the menu wraps round to the top, as a menu does.
        if (atBottom) {
            scrollTo(0);
            setActiveAction(m_entries.first());
        } else {
            scrollKeepingRow(1);
        }
        return;
    case Qt::Key_Up:
        if (row != 0)
            break;
        if (atTop) {
            scrollTo(m_window.lastOffset());
            setActiveAction(m_entries.last());
        } else {
            scrollKeepingRow(-1);
        }
        return;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        // A page is one less than the entries shown: with 20 of them it moves 19 lines, so one
        // line stays in view.
        const qsizetype page = event->key() == Qt::Key_PageDown ? last : -last;
        const bool moved = !(page > 0 ? atBottom : atTop);
        scrollKeepingRow(page);
        // At the edge already, the highlight goes to the edge's entry.
        if (!moved || row < 0)
            setActiveAction(page > 0 ? m_entries.last() : m_entries.first());
        return;
    }
    case Qt::Key_Home:
        scrollTo(0);
        setActiveAction(m_entries.first());
        return;
    case Qt::Key_End:
        scrollTo(m_window.lastOffset());
        setActiveAction(m_entries.last());
        return;
    default:
        break;
    }
    QMenu::keyPressEvent(event);
}

void WindowedMenu::wheelEvent(QWheelEvent *event) {
    if (!m_window.scrollable())
        return QMenu::wheelEvent(event);
    // Fine-grained wheels report parts of a notch, so the remainder is kept: three turns of 50
    // make 150, which scrolls one line and leaves 30. A positive angle means up, towards smaller
    // offsets, hence the minus sign below.
    m_wheelAngle += event->angleDelta().y();
    const int notches = m_wheelAngle / kWheelNotch;
    m_wheelAngle -= notches * kWheelNotch;
    scrollKeepingRow(-notches);
    event->accept();
}

void WindowedMenu::mouseMoveEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    if (scrollArea(true).contains(at))
        m_autoScrollStep = -1;
    else if (scrollArea(false).contains(at))
        m_autoScrollStep = 1;
    else
        m_autoScrollStep = 0;
    // The timer keeps scrolling while the pointer rests on a scroll area, where no further move
    // events come. A running timer is not restarted, as that would put off its next step with each
    // move.
    if (m_autoScrollStep == 0)
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start();
    QMenu::mouseMoveEvent(event);
}

void WindowedMenu::mousePressEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    // A click on a scroll area neither chooses nor closes.
    if (scrollArea(true).contains(at) || scrollArea(false).contains(at))
        return event->accept();
    QMenu::mousePressEvent(event);
}

void WindowedMenu::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    // Also catches a button pressed on an entry and let go over a scroll area.
    if (scrollArea(true).contains(at) || scrollArea(false).contains(at))
        return event->accept();
    QMenu::mouseReleaseEvent(event);
}

void WindowedMenu::leaveEvent(QEvent *event) {
    // Outside the menu no move event may come to stop the timer.
    m_autoScroll.stop();
    QMenu::leaveEvent(event);
}

void WindowedMenu::hideEvent(QHideEvent *event) {
    m_autoScroll.stop();
    QMenu::hideEvent(event);
}

void WindowedMenu::autoScroll() {
    const qsizetype before = m_window.offset();
    scrollKeepingRow(m_autoScrollStep);
    // An offset that did not change means the list's edge is reached.
    if (m_window.offset() == before)
        m_autoScroll.stop();
}

void WindowedMenu::paintEvent(QPaintEvent *event) {
    QMenu::paintEvent(event);
    for (const bool top : {true, false}) {
        const QRect area = scrollArea(top);
        if (area.isEmpty())
            continue;
        QPainter painter(this);
        // QMenu has painted already, so the background covers whatever it drew here before the
        // arrow goes on top.
        painter.fillRect(area, palette().window());
        QStyleOptionMenuItem option;
        option.initFrom(this);
        option.menuItemType = QStyleOptionMenuItem::Scroller;
        option.checkType = QStyleOptionMenuItem::NotCheckable;
        option.menuRect = rect();
        option.rect = area;
        option.state = QStyle::State_Enabled;
        // The same style element draws both arrows; this state flag selects the downward one.
        if (!top)
            option.state |= QStyle::State_DownArrow;
        style()->drawControl(QStyle::CE_MenuScroller, &option, &painter, this);
    }
}
