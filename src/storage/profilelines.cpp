#include "storage/profilelines.h"

#include "storage/profiletext.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kSectionOpen = '[';
constexpr char kSectionClose = ']';
constexpr uchar kFirstNonAscii = 0x80;
const QByteArrayView kCrLf("\r\n");
const QByteArrayView kLf("\n");
const QByteArrayView kCr("\r");

// Where the next `c` is at or after `from`, or the end.
qsizetype nextAt(QByteArrayView bytes, qsizetype from, char c) {
    const auto *found =
        static_cast<const char *>(std::memchr(bytes.data() + from, c, size_t(bytes.size() - from)));
    return found == nullptr ? bytes.size() : found - bytes.data();
}

// Where the last `c` is, or -1. Qt 6.8's QByteArrayView::lastIndexOf(char)
// reads one byte past an empty view that points into a buffer (the end of
// a chunk, say); Qt 6.4's does not.
qsizetype lastAt(QByteArrayView bytes, char c) {
    return bytes.isEmpty() ? -1 : bytes.lastIndexOf(c);
}
} // namespace

bool ProfileLines::next() {
    if (m_next >= m_bytes.size())
        return false;
    const qsizetype start = m_next;
    // Each search serves every line up to what it found: a file of one kind
    // of line end is searched once for the other.
    if (m_nextLineFeed < start)
        m_nextLineFeed = nextAt(m_bytes, start, kLineFeed);
    if (m_nextReturn < start)
        m_nextReturn = nextAt(m_bytes, start, kCarriageReturn);
    const qsizetype end = std::min(m_nextLineFeed, m_nextReturn);
    m_text = m_bytes.sliced(start, end - start);
    if (end == m_bytes.size())
        m_end = QByteArrayView();
    else if (end == m_nextLineFeed)
        m_end = kLf;
    else
        m_end = m_nextLineFeed == end + 1 && m_nextLineFeed < m_bytes.size() ? kCrLf : kCr;
    m_next = end + m_end.size();
    return true;
}

bool ChunkedProfileLines::feed(QByteArrayView chunk, const Take &take) {
    if (m_stopped)
        return false;
    if (m_atStart) {
        // Whether the bytes start with a byte-order mark needs its length.
        constexpr qsizetype kMarkLength = 3;
        if (m_carry.size() + chunk.size() < kMarkLength) {
            m_carry += chunk;
            return true;
        }
        m_atStart = false;
        if (!m_carry.isEmpty()) {
            QByteArray start = std::exchange(m_carry, QByteArray());
            start += chunk;
            return feedStart(start, take);
        }
        return feedStart(chunk, take);
    }
    return feedLines(chunk, take);
}

bool ChunkedProfileLines::feedStart(QByteArrayView start, const Take &take) {
    if (profileEncoding(start) != ProfileEncoding::EightBit)
        return stop();
    return feedLines(withoutByteOrderMark(start), take);
}

// How many of the bytes complete the line carried from earlier ones, or -1
// where they all belong to it. A carriage return as the last byte leaves the
// line open: a line feed may follow it in the next chunk.
qsizetype ChunkedProfileLines::carriedLineEnd(QByteArrayView lines) const {
    if (m_carry.back() == kCarriageReturn)
        return !lines.isEmpty() && lines.front() == kLineFeed ? 1 : 0;
    const qsizetype lineFeed = lines.indexOf(kLineFeed);
    const qsizetype ret =
        lines.first(lineFeed < 0 ? lines.size() : lineFeed).indexOf(kCarriageReturn);
    if (ret < 0)
        return lineFeed < 0 ? -1 : lineFeed + 1;
    if (ret + 1 == lines.size())
        return -1;
    return ret + 1 + (lines[ret + 1] == kLineFeed ? 1 : 0);
}

bool ChunkedProfileLines::feedLines(QByteArrayView lines, const Take &take) {
    if (lines.isEmpty())
        return true;
    if (!m_carry.isEmpty()) {
        const qsizetype end = carriedLineEnd(lines);
        if (end < 0) {
            m_carry += lines;
            return true;
        }
        m_carry += lines.first(end);
        lines = lines.sliced(end);
        ProfileLines carried(m_carry);
        carried.next();
        if (!take(carried.text(), carried.lineEnd()))
            return stop();
        m_carry.resize(0); // keeps the room for the next one
    }
    // The whole lines end at the last line feed, or at a carriage return
    // after it that is not the last byte.
    qsizetype complete = lastAt(lines, kLineFeed) + 1;
    const QByteArrayView tail = lines.sliced(complete);
    if (!tail.isEmpty())
        complete += lastAt(tail.first(tail.size() - 1), kCarriageReturn) + 1;
    ProfileLines whole(lines.first(complete));
    while (whole.next()) {
        if (!take(whole.text(), whole.lineEnd()))
            return stop();
    }
    m_carry += lines.sliced(complete);
    return true;
}

bool ChunkedProfileLines::finish(const Take &take) {
    if (m_stopped)
        return false;
    if (m_atStart) {
        m_atStart = false;
        if (profileEncoding(m_carry) != ProfileEncoding::EightBit)
            return stop();
        m_carry = withoutByteOrderMark(m_carry).toByteArray();
    }
    // Bytes too few to have been told from a byte-order mark come here
    // whole, and may hold more than one line.
    ProfileLines rest(m_carry);
    while (rest.next()) {
        if (!take(rest.text(), rest.lineEnd()))
            return stop();
    }
    return true;
}

bool ChunkedProfileLines::stop() {
    m_stopped = true;
    return false;
}

std::optional<QByteArrayView> sectionHeaderName(QByteArrayView line) {
    const QByteArrayView content = trimBlanks(line);
    if (!content.startsWith(kSectionOpen))
        return std::nullopt;
    const qsizetype close = content.lastIndexOf(kSectionClose);
    if (close <= 0)
        return std::nullopt;
    return trimBlanks(content.sliced(1, close - 1));
}

std::optional<QByteArray> foldedAsciiName(QByteArrayView name) {
    QByteArray folded(name.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const auto c = static_cast<uchar>(name[i]);
        if (c >= kFirstNonAscii)
            return std::nullopt;
        folded[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c);
    }
    return folded;
}
