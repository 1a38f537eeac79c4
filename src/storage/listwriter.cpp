#include "storage/listwriter.h"

#include "storage/listfilenames.h"
#include "storage/profilelines.h"
#include "storage/profiletext.h"

#include <charconv>

namespace {
constexpr char kEquals = '=';
constexpr char kLineFeed = '\n';
constexpr char16_t kFirstNonAscii = 0x80;
constexpr int kLongestNumber = 11; // "-2147483648"
// Large enough that the writes cost little more than one, small enough that
// a long list is never built in memory whole.
constexpr qsizetype kPiece = qsizetype(1) << 20;
const QByteArrayView kLf("\n");

// Collects small appends into pieces for the sink.
class Pieces {
public:
    explicit Pieces(const ByteSink &write)
        : m_write(write) {
        m_buffer.reserve(kPiece + kPiece / 2);
    }
    Pieces(const Pieces &) = delete;
    Pieces &operator=(const Pieces &) = delete;

    QByteArray &buffer() { return m_buffer; }
    // After each line or kept part: hands a full piece on.
    void pass() {
        if (m_buffer.size() >= kPiece)
            flush();
    }
    void flush() {
        if (m_buffer.isEmpty())
            return;
        m_write(m_buffer);
        m_openLine = m_buffer.back() != kLineFeed;
        m_buffer.resize(0); // keeps the room
    }
    // A part too large to copy goes to the sink as it is.
    void writewhole(QByteArrayView part) {
        flush();
        m_write(part);
        m_openLine = part.back() != kLineFeed;
    }
    // Whether what was written so far ends without a line end, as only the
    // old file's last line can.
    bool lineopen() const { return m_buffer.isEmpty() ? m_openLine : m_buffer.back() != kLineFeed; }

private:
    const ByteSink &m_write;
    QByteArray m_buffer;
    bool m_openLine = false;
};

void appendNumber(QByteArray &out, qsizetype number) {
    char digits[kLongestNumber];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr - digits);
}

// As QString::toUtf8() encodes it.
void appendUtf8(QByteArray &out, QStringView text) {
    char16_t any = 0;
    for (const QChar c : text)
        any |= c.unicode();
    if (any >= kFirstNonAscii) {
        out += text.toUtf8();
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char *to = out.data() + at;
    for (const QChar c : text)
        *to++ = static_cast<char>(c.unicode());
}

// As profileValueText() writes it, without a string of its own for the
// common snippet that it leaves as it is.
void appendValue(QByteArray &out, QStringView snippet) {
    if (writtenAsItStands(snippet))
        appendUtf8(out, snippet);
    else
        appendUtf8(out, profileValueText(snippet.toString()));
}

void appendHeader(QByteArray &out, const char *name, QByteArrayView lineEnd) {
    out += '[';
    out += name;
    out += ']';
    out += lineEnd;
}

// The two sections as writeSnippets() adds them to a file without them.
void appendList(Pieces &pieces, const SnippetList &snippets, QByteArrayView lineEnd) {
    QByteArray &out = pieces.buffer();
    appendHeader(out, kCountSection, lineEnd);
    out += kCountKey;
    out += kEquals;
    appendNumber(out, snippets.size() - 1);
    out += lineEnd;
    if (snippets.isEmpty())
        return;
    appendHeader(out, kTextSection, lineEnd);
    for (qsizetype position = 0; position < snippets.size(); ++position) {
        appendNumber(out, position);
        out += kEquals;
        appendValue(out, snippets.at(position));
        out += lineEnd;
        pieces.pass();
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
    if (startsWithByteOrderMark(line))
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
            pieces.buffer() += plan.lineEnd;
    };
    const auto keep = [&](QByteArrayView part) {
        if (part.isEmpty())
            return;
        endline();
        if (part.size() >= kPiece) {
            pieces.writewhole(part);
            return;
        }
        pieces.buffer() += part;
        pieces.pass();
    };
    keep(plan.before);
    endline();
    appendList(pieces, snippets, plan.lineEnd);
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
