#pragma once

#include <QtGlobal>
#include <algorithm>

// Which stretch of a long list a menu shows: at most `capacity` consecutive
// positions from `offset` on. Everything here is constant time, whatever the
// length of the list.
class ListWindow {
public:
    qsizetype count() const { return m_count; }
    qsizetype offset() const { return m_offset; }
    qsizetype capacity() const { return m_capacity; }
    // How many positions show: the capacity, or fewer near the end.
    qsizetype shown() const { return std::min(m_capacity, m_count - m_offset); }
    // More positions than show at once.
    bool scrollable() const { return m_count > m_capacity; }
    qsizetype lastOffset() const { return std::max<qsizetype>(0, m_count - m_capacity); }

    // At least one position always shows while there is one.
    void setCapacity(qsizetype capacity);
    void append() { ++m_count; }
    // Positions before the window move up with the lines they stand for, so
    // the entries on screen keep showing the same lines.
    void remove(qsizetype position);
    void clear() { m_count = m_offset = 0; }
    // Kept within [0, lastOffset()]. Whether the window moved.
    bool scrollTo(qsizetype offset);

private:
    void keepInRange() { m_offset = std::clamp<qsizetype>(m_offset, 0, lastOffset()); }

    qsizetype m_count = 0;
    qsizetype m_offset = 0;
    qsizetype m_capacity = 1;
};
