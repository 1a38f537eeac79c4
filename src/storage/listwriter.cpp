#include "storage/listwriter.h"

#include "storage/listfilenames.h"
#include "storage/profilelines.h"
#include "storage/profiletext.h"

#include <charconv>
#include <string>

namespace {
constexpr char kEquals = '=';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr int kLongestNumber = 20; // the digits of any position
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

// The two sections as writeSnippets() adds them to a file without them.
void addList(Pieces &out, const SnippetList &snippets, QByteArrayView lineEnd) {
    addHeader(out, kCountSection, lineEnd);
    out.add(kCountKey);
    out.add(kEquals);
    addNumber(out, snippets.size() - 1);
    out.add(lineEnd);
    if (snippets.isEmpty())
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
} // namespace

bool DirectSavePlanner::feed(QByteArrayView chunk) {
    return m_lines.feed(
        chunk, [this](QByteArrayView line, QByteArrayView lineEnd) { return take(line, lineEnd); });
}

bool DirectSavePlanner::take(QByteArrayView line, QByteArrayView lineEnd) {
    if (m_plan.lineEnd.isEmpty())
        m_plan.lineEnd = lineEnd.toByteArray();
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
        m_kept = repeat || (*folded != kCountSection && *folded != kTextSection);
        m_names.insert(*std::move(folded));
    }
    if (m_kept) {
        QByteArray &side = m_repeatSeen ? m_plan.after : m_plan.before;
        side += line;
        side += lineEnd;
    }
    return true;
}

std::optional<DirectSave> DirectSavePlanner::finish() {
    if (!m_lines.finish(
            [this](QByteArrayView line, QByteArrayView lineEnd) { return take(line, lineEnd); }))
        return std::nullopt;
    if (m_plan.lineEnd.isEmpty())
        m_plan.lineEnd = kLf.toByteArray();
    // Written back as IniFile writes it: decoded, then encoded as UTF-8.
    if (!decodeUtf8(m_plan.before) || !decodeUtf8(m_plan.after))
        return std::nullopt;
    return std::move(m_plan);
}

void writeSaveDirect(const DirectSave &plan, const SnippetList &snippets, const ByteSink &write) {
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
    addList(pieces, snippets, plan.lineEnd);
    keep(plan.after);
    pieces.flush();
}

std::optional<QByteArray> savedBytesDirect(QByteArrayView file, const SnippetList &snippets) {
    DirectSavePlanner planner;
    planner.feed(file);
    const std::optional<DirectSave> plan = planner.finish();
    if (!plan)
        return std::nullopt;
    QByteArray bytes;
    writeSaveDirect(*plan, snippets, [&bytes](QByteArrayView piece) { bytes += piece; });
    return bytes;
}
