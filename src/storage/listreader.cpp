#include "storage/listreader.h"

#include "storage/listfile.h"
#include "storage/listfilenames.h"
#include "storage/profilelines.h"
#include "storage/profiletext.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char kEquals = '=';
constexpr qsizetype kShortestKeyLine = 3; // "0=" and a line feed
constexpr int kLongestNumber = 18;        // more digits than any position has
const QByteArray kCountLineStart = QByteArray(kCountKey) + kEquals;
constexpr qsizetype kLongestRecord = 64 * 1024;

// Eight bytes at a time: this runs over every byte of a list file.
bool isAscii(QByteArrayView bytes) {
    constexpr quint64 kHighBits = 0x8080'8080'8080'8080;
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    quint64 any = 0;
    for (; end - at >= qsizetype(sizeof any); at += sizeof any) {
        quint64 eight = 0;
        std::memcpy(&eight, at, sizeof eight);
        any |= eight;
    }
    for (; at != end; ++at)
        any |= static_cast<uchar>(*at);
    return (any & kHighBits) == 0;
}

// Blanks, tabs and quotes at an end are what profileValue() changes.
bool changedByReading(char c) {
    return c == ' ' || c == '\t' || c == '"' || c == '\'';
}

// The last position as ReadInteger() reads it: a count that is no number is
// 0. Nothing for a count with other than ASCII in it.
std::optional<qint32> readCount(QByteArrayView value) {
    constexpr qint32 kNoCount = 0;
    if (!isAscii(value))
        return std::nullopt;
    return profileInteger(profileValue(QString::fromLatin1(value))).value_or(kNoCount);
}

// Appends the snippet a value reads as; false where the value may read
// otherwise in the whole file than alone: a byte-order mark at its start
// stays in the line, but would be dropped here; and a line that is not UTF-8
// is read in another encoding.
bool appendValue(SnippetList &snippets, QByteArrayView value) {
    const bool changed =
        !value.isEmpty() && (changedByReading(value.front()) || changedByReading(value.back()));
    // Nearly every snippet: the file's bytes are the list's.
    if (isAscii(value)) {
        if (changed)
            snippets.append(profileValue(QString::fromLatin1(value)));
        else
            snippets.appendUtf8(value);
        return true;
    }
    if (startsWithByteOrderMark(value))
        return false;
    const std::optional<QString> text = decodeUtf8(value);
    if (!text)
        return false;
    if (changed)
        snippets.append(profileValue(*text));
    else
        snippets.appendUtf8(value);
    return true;
}

// The value of a line "<position>=<value>", for exactly the position's
// number as QString::number() writes it: no sign, no leading zero.
std::optional<QByteArrayView> valueAt(QByteArrayView line, qsizetype position) {
    constexpr int kDecimal = 10;
    qsizetype number = 0;
    qsizetype digits = 0;
    for (; digits < line.size() && digits < kLongestNumber; ++digits) {
        const char c = line[digits];
        if (c < '0' || c > '9')
            break;
        number = number * kDecimal + (c - '0');
    }
    const bool leadingZero = digits > 1 && line.front() == '0';
    if (digits == 0 || digits == kLongestNumber || leadingZero || number != position ||
        digits == line.size() || line[digits] != kEquals)
        return std::nullopt;
    return line.sliced(digits + 1);
}

bool isBlankLine(QByteArrayView line) {
    return trimBlanks(line).isEmpty();
}
} // namespace

bool DirectListReader::feed(QByteArrayView chunk) {
    return m_lines.feed(
        chunk, [this](QByteArrayView line, QByteArrayView /*lineEnd*/) { return take(line); });
}

bool DirectListReader::take(QByteArrayView line) {
    ++m_lineCount;
    // Nearly every line: a snippet's, which starts with a digit, so it is
    // neither a header nor blank nor marked.
    if (m_in == In::TextSection && !line.isEmpty() && line.front() >= '0' && line.front() <= '9')
        return takeSnippet(line);
    // Decoding drops a byte-order mark at the start of a line in some files
    // and not in others, and a header may follow one: such a line is
    // IniFile's to read.
    if (startsWithByteOrderMark(trimBlanks(line)))
        return false;
    if (const std::optional<QByteArrayView> name = sectionHeaderName(line)) {
        const std::optional<QByteArray> folded = foldedAsciiName(*name);
        if (!folded)
            return false;
        // Reads see the first section of a name only; a repeat is another
        // section.
        m_in = In::OtherSection;
        if (*folded == kRecordSection && !m_recordSection) {
            m_recordSection = true;
            m_in = In::RecordSection;
        } else if (*folded == kCountSection && !m_countSection) {
            m_countSection = true;
            m_in = In::CountSection;
        } else if (*folded == kTextSection && !m_textSection) {
            m_textSection = true;
            m_in = In::TextSection;
            // No more snippets than the file has room for, whatever the
            // count says.
            if (m_last && *m_last >= 0) {
                m_snippets.reserve(
                    std::min(qsizetype(*m_last) + 1, m_sizeHint / kShortestKeyLine + 1),
                    m_sizeHint);
            }
        }
        return true;
    }
    if (m_in == In::RecordSection) {
        // A record is a few lines; a section far longer is no record of ours,
        // and is not kept in memory to find out.
        if (m_recordLines.size() + line.size() > kLongestRecord) {
            m_recordTooLong = true;
        } else {
            m_recordLines += line;
            m_recordLines += '\n';
        }
        return true;
    }
    if (m_in == In::OtherSection || isBlankLine(line))
        return true;
    if (m_in == In::CountSection) {
        if (m_last || !line.startsWith(kCountLineStart))
            return false;
        m_last = readCount(line.sliced(kCountLineStart.size()));
        return m_last.has_value();
    }
    return takeSnippet(line);
}

bool DirectListReader::takeSnippet(QByteArrayView line) {
    const std::optional<QByteArrayView> value = valueAt(line, m_snippets.size());
    if (!value)
        return false;
    return appendValue(m_snippets, *value);
}

std::optional<SnippetList> DirectListReader::finish() {
    if (!m_lines.finish(
            [this](QByteArrayView line, QByteArrayView /*lineEnd*/) { return take(line); }) ||
        !m_last)
        return std::nullopt;
    // As readSnippets() bounds a damaged count: the list ends at the last
    // snippet the file holds.
    qint32 end = *m_last;
    if (end > std::max<qsizetype>(m_lineCount, kCountTakenAtItsWord))
        end = static_cast<qint32>(m_snippets.size() - 1);
    m_snippets.resize(std::max<qsizetype>(qsizetype(end) + 1, 0));
    return std::move(m_snippets);
}

FileRecord DirectListReader::record() const {
    if (m_recordTooLong)
        return {FileRecord::State::Damaged, {}};
    return m_recordSection ? readRecordLines(m_recordLines) : FileRecord{};
}

std::optional<SnippetList> readSnippetsDirect(QByteArrayView file) {
    DirectListReader reader(file.size());
    if (!reader.feed(file))
        return std::nullopt;
    return reader.finish();
}
