#include "storage/profilelines.h"

#include "storage/profiletext.h"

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
} // namespace

bool ProfileLines::next() {
    if (m_next >= m_bytes.size())
        return false;
    m_start = m_next;
    const char *begin = m_bytes.data() + m_start;
    const auto left = m_bytes.size() - m_start;
    const auto *lineFeed = static_cast<const char *>(std::memchr(begin, kLineFeed, size_t(left)));
    qsizetype length = lineFeed == nullptr ? left : lineFeed - begin;
    m_next = m_start + length + (lineFeed == nullptr ? 0 : 1);
    if (lineFeed != nullptr && length > 0 && begin[length - 1] == kCarriageReturn)
        --length;
    m_text = QByteArrayView(begin, length);
    return true;
}

QByteArrayView ProfileLines::lineEnd() const {
    const qsizetype endLength = m_next - m_start - m_text.size();
    return endLength == kCrLf.size() ? kCrLf : endLength == kLf.size() ? kLf : QByteArrayView();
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
            return feedLines(withoutByteOrderMark(start), take);
        }
        return feedLines(withoutByteOrderMark(chunk), take);
    }
    return feedLines(chunk, take);
}

bool ChunkedProfileLines::feedLines(QByteArrayView lines, const Take &take) {
    if (!m_carry.isEmpty()) {
        const qsizetype lineFeed = lines.indexOf(kLineFeed);
        if (lineFeed < 0) {
            m_carry += lines;
            return true;
        }
        m_carry += lines.first(lineFeed + 1);
        lines = lines.sliced(lineFeed + 1);
        ProfileLines carried(m_carry);
        carried.next();
        if (!take(carried.text(), carried.lineEnd()))
            return stop();
        m_carry.resize(0); // keeps the room for the next one
    }
    const qsizetype complete = lines.lastIndexOf(kLineFeed) + 1;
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
