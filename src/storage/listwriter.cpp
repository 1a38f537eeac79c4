#include "storage/listwriter.h"

#include "storage/listfilenames.h"
#include "storage/profilelines.h"
#include "storage/profiletext.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {
constexpr char kEquals = '=';
constexpr char kComment = ';';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr int kLongestNumber = 20;   // the digits of any number a save writes
constexpr int kLongestPosition = 10; // the digits of any position a load reads
constexpr int kDecimal = 10;
// Large enough that the writes cost little more than one, small enough that
// a long list is never built in memory whole.
constexpr qsizetype kPiece = qsizetype(1) << 20;
const QByteArrayView kLf("\n");

bool endsLine(char c) {
    return c == kLineFeed || c == kCarriageReturn;
}

// Collects small appends into pieces for the sink. A std::string, as
// appending to it costs a fraction of what it costs on a QByteArray, and
// this runs several times for every line of a long list.
class Pieces {
public:
    explicit Pieces(const ByteSink &write)
        : m_write(write) {
        m_buffer.reserve(size_t(kPiece + kPiece / 2));
    }
    Pieces(const Pieces &) = delete;
    Pieces &operator=(const Pieces &) = delete;

    void add(QByteArrayView bytes) { m_buffer.append(bytes.data(), size_t(bytes.size())); }
    void add(char byte) { m_buffer.push_back(byte); }
    // After each line or kept part: hands a full piece on.
    void pass() {
        if (qsizetype(m_buffer.size()) >= kPiece)
            flush();
    }
    void flush() {
        if (m_buffer.empty())
            return;
        m_write(QByteArrayView(m_buffer.data(), qsizetype(m_buffer.size())));
        m_openLine = !endsLine(m_buffer.back());
        m_buffer.clear(); // keeps the room
    }
    // A part too large to copy goes to the sink as it is.
    void writewhole(QByteArrayView part) {
        flush();
        m_write(part);
        m_openLine = !endsLine(part.back());
    }
    // Whether what was written so far ends without a line end, as only the
    // old file's last line can.
    bool lineopen() const { return m_buffer.empty() ? m_openLine : !endsLine(m_buffer.back()); }

private:
    const ByteSink &m_write;
    std::string m_buffer;
    bool m_openLine = false;
};

void addNumber(Pieces &out, qsizetype number) {
    char digits[kLongestNumber];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.add(QByteArrayView(digits, result.ptr - digits));
}

// As profileValueText() writes it, in UTF-8: the snippet's own bytes
// wherever it leaves them as they are.
void addValue(Pieces &out, const SnippetList &snippets, qsizetype position) {
    const QByteArrayView snippet = snippets.utf8(position);
    if (writtenAsItStands(snippet))
        out.add(snippet);
    else
        out.add(profileValueText(snippets.at(position)).toUtf8());
}

void addHeader(Pieces &out, const char *name, QByteArrayView lineEnd) {
    out.add('[');
    out.add(name);
    out.add(']');
    out.add(lineEnd);
}

// The two sections as writeSnippets() adds them to a file without them, but
// for the keys of "text" that stay.
void addList(Pieces &out, const SnippetList &snippets, QByteArrayView lineEnd, bool keysStay) {
    addHeader(out, kCountSection, lineEnd);
    out.add(kCountKey);
    out.add(kEquals);
    addNumber(out, snippets.size() - 1);
    out.add(lineEnd);
    if (snippets.isEmpty() && !keysStay)
        return;
    addHeader(out, kTextSection, lineEnd);
    for (qsizetype position = 0; position < snippets.size(); ++position) {
        addNumber(out, position);
        out.add(kEquals);
        addValue(out, snippets, position);
        out.add(lineEnd);
        out.pass();
    }
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The position a key line names, as IniFile names the key of a line (the
// text before '=', without blanks at its ends) and readSnippets() asks for
// it: the number as QString::number() writes it. Nothing for any other key,
// a number of `bound` or more, or a line that is no key.
std::optional<qsizetype> positionOf(QByteArrayView line, qsizetype bound) {
    // Nearly every key line: the number, then '='.
    qsizetype digits = 0;
    while (digits < line.size() && digits <= kLongestPosition && isDigit(line[digits]))
        ++digits;
    QByteArrayView name = line.first(digits);
    if (digits == 0 || digits == line.size() || line[digits] != kEquals) {
        const QByteArrayView content = trimBlanks(line);
        const qsizetype equals = content.indexOf(kEquals);
        name = trimBlanks(equals < 0 ? content : content.first(equals));
    }
    if (name.isEmpty() || name.size() > kLongestPosition ||
        (name.front() == '0' && name.size() > 1) || !std::all_of(name.begin(), name.end(), isDigit))
        return std::nullopt;
    qsizetype number = 0;
    for (const char c : name)
        number = number * kDecimal + (c - '0');
    if (number >= bound)
        return std::nullopt;
    return number;
}
} // namespace

bool DirectSavePlanner::feed(QByteArrayView chunk) {
    return m_lines.feed(
        chunk, [this](QByteArrayView line, QByteArrayView lineEnd) { return take(line, lineEnd); });
}

bool DirectSavePlanner::take(QByteArrayView line, QByteArrayView lineEnd) {
    if (m_plan.lineEnd.isEmpty())
        m_plan.lineEnd = lineEnd.toByteArray();
    // Nearly every line: a key of "text", which starts with a digit, so it
    // is neither a header nor blank nor marked.
    if (m_in == In::Text && !line.isEmpty() && line.front() >= '0' && line.front() <= '9')
        return takeKey(line, lineEnd);
    // Decoding drops a byte-order mark at the start of a line in some files
    // and not in others, and a header may follow one.
    if (startsWithByteOrderMark(trimBlanks(line)))
        return false;
    if (const std::optional<QByteArrayView> name = sectionHeaderName(line)) {
        std::optional<QByteArray> folded = foldedAsciiName(*name);
        if (!folded)
            return false;
        const bool repeat = m_names.contains(*folded);
        m_repeatSeen = m_repeatSeen || repeat;
        m_in = In::Kept;
        if (!repeat && *folded == kCountSection)
            m_in = In::Count;
        else if (!repeat && *folded == kTextSection)
            m_in = In::Text;
        else if (!repeat && *folded == kRecordSection)
            m_in = In::Record;
        m_names.insert(*std::move(folded));
        if (m_in != In::Kept)
            return true;
    }
    switch (m_in) {
    case In::Kept: {
        QByteArray &side = m_repeatSeen ? m_plan.after : m_plan.before;
        side += line;
        side += lineEnd;
        return true;
    }
    case In::Count:
    case In::Record:
        return true;
    case In::Text:
        return takeKey(line, lineEnd);
    }
    return true;
}

// A line of the first "text" section. As writeSnippets() has it: the first
// key of a taken position goes, and so do blank lines and comments, which
// are no keys; every other key stays.
bool DirectSavePlanner::takeKey(QByteArrayView line, QByteArrayView lineEnd) {
    if (const std::optional<qsizetype> position = positionOf(line, m_taken)) {
        if (m_read.empty())
            m_read.resize(size_t(m_taken));
        if (!m_read[size_t(*position)]) {
            m_read[size_t(*position)] = true;
            return true;
        }
    } else if (const QByteArrayView content = trimBlanks(line);
               content.isEmpty() || content.front() == kComment) {
        return true;
    }
    m_plan.unreadKeys += line;
    m_plan.unreadKeys += lineEnd;
    return true;
}

std::optional<DirectSave> DirectSavePlanner::finish() {
    if (!m_lines.finish(
            [this](QByteArrayView line, QByteArrayView lineEnd) { return take(line, lineEnd); }))
        return std::nullopt;
    if (m_plan.lineEnd.isEmpty())
        m_plan.lineEnd = kLf.toByteArray();
    // Written back as IniFile writes it: decoded, then encoded as UTF-8.
    if (!decodeUtf8(m_plan.before) || !decodeUtf8(m_plan.unreadKeys) || !decodeUtf8(m_plan.after))
        return std::nullopt;
    return std::move(m_plan);
}

void writeSaveDirect(const DirectSave &plan, const SnippetList &snippets,
                     const RecordSource &record, const ByteSink &write) {
    Pieces pieces(write);
    // A last line without a line end gets one when more follows it.
    const auto endline = [&] {
        if (pieces.lineopen())
            pieces.add(plan.lineEnd);
    };
    const auto keep = [&](QByteArrayView part) {
        if (part.isEmpty())
            return;
        endline();
        if (part.size() >= kPiece) {
            pieces.writewhole(part);
            return;
        }
        pieces.add(part);
        pieces.pass();
    };
    keep(plan.before);
    endline();
    addList(pieces, snippets, plan.lineEnd, !plan.unreadKeys.isEmpty());
    keep(plan.unreadKeys);
    if (const ListRecord *recorded = record())
        keep(recordLines(*recorded, plan.lineEnd));
    keep(plan.after);
    pieces.flush();
}

std::optional<QByteArray> savedBytesDirect(QByteArrayView file, const SnippetList &snippets,
                                           qsizetype taken, const ListRecord *record) {
    DirectSavePlanner planner(taken);
    planner.feed(file);
    const std::optional<DirectSave> plan = planner.finish();
    if (!plan)
        return std::nullopt;
    QByteArray bytes;
    writeSaveDirect(
        *plan, snippets, [record] { return record; },
        [&bytes](QByteArrayView piece) { bytes += piece; });
    return bytes;
}
