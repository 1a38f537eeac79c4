/*
 * Changes the window's capacity, count or offset, then clamps the offset into range.
 */
#include "snippets/listwindow.h"

void ListWindow::setCapacity(qsizetype capacity) {
    m_capacity = std::max<qsizetype>(1, capacity);
    keepInRange();
}

void ListWindow::remove(qsizetype position) {
    if (position < 0 || position >= m_count)
        return;
    --m_count;
    // At offset 5, removing position 2 gives offset 4; removing position 5 keeps 5.
    if (position < m_offset)
        --m_offset;
    keepInRange();
}

bool ListWindow::scrollTo(qsizetype offset) {
    const qsizetype before = m_offset;
    m_offset = offset;
    keepInRange();
    return m_offset != before;
}
