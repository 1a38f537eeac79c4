#include "storage/listwriter.h"

#include "storage/listfilenames.h"
#include "storage/profilelines.h"
#include "storage/profiletext.h"

#include <QSet>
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

void appendnumber(QByteArray &out, qsizetype number) {
    char digits[kLongestNumber];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, result.ptr - digits);
}

// As QString::toUtf8() encodes it, without a buffer of its own for the
// common snippet that is all ASCII.
void appendutf8(QByteArray &out, const QString &text) {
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

void appendheader(QByteArray &out, const char *name, QByteArrayView lineEnd) {
    out += '[';
    out += name;
    out += ']';
    out += lineEnd;
}

// The two sections as writesnippets() adds them to a file without them.
void appendlist(Pieces &pieces, const QStringList &snippets, QByteArrayView lineEnd) {
    QByteArray &out = pieces.buffer();
    appendheader(out, kCountSection, lineEnd);
    out += kCountKey;
    out += kEquals;
    appendnumber(out, snippets.size() - 1);
    out += lineEnd;
    if (snippets.isEmpty())
        return;
    appendheader(out, kTextSection, lineEnd);
    for (qsizetype position = 0; position < snippets.size(); ++position) {
        appendnumber(out, position);
        out += kEquals;
        appendutf8(out, profilevaluetext(snippets.at(position)));
        out += lineEnd;
        pieces.pass();
    }
}
} // namespace

std::optional<DirectSave> plansavedirect(QByteArrayView file) {
    const QByteArrayView bytes = withoutbyteordermark(file);
    DirectSave plan;
    QSet<QByteArray> names;
    bool repeatSeen = false;
    qsizetype sectionStart = 0;
    bool sectionKept = true; // the lines before any header
    const auto endsection = [&](qsizetype end) {
        const QByteArrayView lines = bytes.sliced(sectionStart, end - sectionStart);
        if (sectionKept && !lines.isEmpty())
            (repeatSeen ? plan.after : plan.before).append(lines);
    };
    ProfileLines lines(bytes);
    while (lines.next()) {
        if (plan.lineEnd.isEmpty())
            plan.lineEnd = lines.lineEnd();
        if (startswithbyteordermark(lines.text()))
            return std::nullopt;
        const std::optional<QByteArrayView> name = sectionheadername(lines.text());
        if (!name)
            continue;
        std::optional<QByteArray> folded = foldedasciiname(*name);
        if (!folded)
            return std::nullopt;
        endsection(lines.start());
        const bool repeat = names.contains(*folded);
        repeatSeen = repeatSeen || repeat;
        sectionStart = lines.start();
        sectionKept = repeat || (*folded != kCountSection && *folded != kTextSection);
        names.insert(*std::move(folded));
    }
    endsection(bytes.size());
    if (plan.lineEnd.isEmpty())
        plan.lineEnd = kLf;
    // Written back as IniFile writes it: decoded, then encoded as UTF-8.
    for (const QList<QByteArrayView> *kept : {&plan.before, &plan.after}) {
        for (const QByteArrayView part : *kept) {
            if (!decodeutf8(part))
                return std::nullopt;
        }
    }
    return plan;
}

void writesavedirect(const DirectSave &plan, const QStringList &snippets, const ByteSink &write) {
    Pieces pieces(write);
    // A last line without a line end gets one when more follows it.
    const auto endline = [&] {
        if (pieces.lineopen())
            pieces.buffer() += plan.lineEnd;
    };
    const auto keep = [&](QByteArrayView part) {
        endline();
        if (part.size() >= kPiece) {
            pieces.writewhole(part);
            return;
        }
        pieces.buffer() += part;
        pieces.pass();
    };
    for (const QByteArrayView part : plan.before)
        keep(part);
    endline();
    appendlist(pieces, snippets, plan.lineEnd);
    for (const QByteArrayView part : plan.after)
        keep(part);
    pieces.flush();
}

std::optional<QByteArray> savedbytesdirect(QByteArrayView file, const QStringList &snippets) {
    const std::optional<DirectSave> plan = plansavedirect(file);
    if (!plan)
        return std::nullopt;
    QByteArray bytes;
    writesavedirect(*plan, snippets, [&bytes](QByteArrayView piece) { bytes += piece; });
    return bytes;
}
