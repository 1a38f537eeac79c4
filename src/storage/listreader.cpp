#include "storage/listreader.h"

#include "storage/listfile.h"
#include "storage/listfilenames.h"
#include "storage/profilelines.h"
#include "storage/profiletext.h"

#include <algorithm>
#include <charconv>

namespace {
enum class In { OtherSection, CountSection, TextSection };

constexpr char kEquals = '=';
constexpr uchar kFirstNonAscii = 0x80;
constexpr qsizetype kShortestKeyLine = 3; // "0=" and a line feed
constexpr int kLongestNumber = 12;        // "-2147483648" and '='
const QByteArray kCountLineStart = QByteArray(kCountKey) + kEquals;

bool isascii(QByteArrayView bytes) {
    uchar any = 0;
    for (const char c : bytes)
        any |= static_cast<uchar>(c);
    return any < kFirstNonAscii;
}

// Blanks, tabs and quotes at an end are what profilevalue() changes.
bool changedbyreading(char c) {
    return c == ' ' || c == '\t' || c == '"' || c == '\'';
}

// The last position as ReadInteger() reads it: a count that is no number is
// 0. Nothing for a count with other than ASCII in it.
std::optional<qint32> readcount(QByteArrayView value) {
    constexpr qint32 kNoCount = 0;
    if (!isascii(value))
        return std::nullopt;
    return profileinteger(profilevalue(QString::fromLatin1(value))).value_or(kNoCount);
}

// The snippet a value reads as, or nothing where the value may read
// otherwise in the whole file than alone: a byte-order mark at its start
// stays in the line, but would be dropped here; and a line that is not UTF-8
// is read in another encoding.
std::optional<QString> readvalue(QByteArrayView value) {
    QString text;
    if (isascii(value)) {
        text = QString::fromLatin1(value);
    } else if (startswithbyteordermark(value)) {
        return std::nullopt;
    } else if (std::optional<QString> utf8 = decodeutf8(value)) {
        text = *std::move(utf8);
    } else {
        return std::nullopt;
    }
    if (!value.isEmpty() && (changedbyreading(value.front()) || changedbyreading(value.back())))
        return profilevalue(text);
    return text;
}

// The value of a line "<position>=<value>", for exactly the position's
// number as QString::number() writes it.
std::optional<QByteArrayView> valueat(QByteArrayView line, qsizetype position) {
    char number[kLongestNumber];
    const auto [end, error] = std::to_chars(number, number + sizeof number, position);
    if (error != std::errc())
        return std::nullopt;
    const QByteArrayView key(number, end - number);
    if (line.size() <= key.size() || !line.startsWith(key) || line[key.size()] != kEquals)
        return std::nullopt;
    return line.sliced(key.size() + 1);
}

bool isblankline(QByteArrayView line) {
    return trimblankbytes(line).isEmpty();
}
} // namespace

std::optional<QStringList> readsnippetsdirect(QByteArrayView file) {
    const QByteArrayView bytes = withoutbyteordermark(file);
    ProfileLines lines(bytes);
    In in = In::OtherSection;
    bool countSection = false;
    bool textSection = false;
    std::optional<qint32> last;
    QStringList snippets;
    qsizetype lineCount = 0;
    while (lines.next()) {
        ++lineCount;
        const QByteArrayView line = lines.text();
        // Decoding drops a byte-order mark at the start of a line in some
        // files and not in others: such a line is IniFile's to read.
        if (startswithbyteordermark(line))
            return std::nullopt;
        if (const std::optional<QByteArrayView> name = sectionheadername(line)) {
            const std::optional<QByteArray> folded = foldedasciiname(*name);
            if (!folded)
                return std::nullopt;
            // Reads see the first section of a name only; a repeat is
            // another section.
            in = In::OtherSection;
            if (*folded == kCountSection && !countSection) {
                countSection = true;
                in = In::CountSection;
            } else if (*folded == kTextSection && !textSection) {
                textSection = true;
                in = In::TextSection;
                if (last && *last >= 0) {
                    const qsizetype linesLeft = (bytes.size() - lines.start()) / kShortestKeyLine;
                    snippets.reserve(std::min<qsizetype>(qsizetype(*last) + 1, linesLeft));
                }
            }
            continue;
        }
        if (in == In::OtherSection || isblankline(line))
            continue;
        if (in == In::CountSection) {
            if (last || !line.startsWith(kCountLineStart))
                return std::nullopt;
            last = readcount(line.sliced(kCountLineStart.size()));
            if (!last)
                return std::nullopt;
            continue;
        }
        const std::optional<QByteArrayView> value = valueat(line, snippets.size());
        if (!value)
            return std::nullopt;
        std::optional<QString> snippet = readvalue(*value);
        if (!snippet)
            return std::nullopt;
        snippets.append(*std::move(snippet));
    }
    if (!last)
        return std::nullopt;
    // As readsnippets() bounds a damaged count: the list ends at the last
    // snippet the file holds.
    qint32 end = *last;
    if (end > std::max<qsizetype>(lineCount, kCountTakenAtItsWord))
        end = static_cast<qint32>(snippets.size() - 1);
    snippets.resize(std::max<qsizetype>(qsizetype(end) + 1, 0));
    return snippets;
}
