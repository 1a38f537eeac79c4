#include "storage/listwriter.h"

#include "storage/listfilenames.h"
#include "storage/profilelines.h"
#include "storage/profiletext.h"

#include <QList>
#include <QSet>
#include <charconv>

namespace {
constexpr char kEquals = '=';
constexpr char kLineFeed = '\n';
constexpr char16_t kFirstNonAscii = 0x80;
constexpr int kLongestNumber = 11;      // "-2147483648"
constexpr qsizetype kLineOverhead = 16; // a key, '=', quotes and a line end
const QByteArrayView kLf("\n");

// A section's lines in the bytes, from its header up to the next header.
struct Section {
    qsizetype begin = 0;
    qsizetype end = 0;
    bool repeat = false; // an earlier section has the same name
    bool erased = false; // the first "numlines" or "text": the save replaces it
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
void appendlist(QByteArray &out, const QStringList &snippets, QByteArrayView lineEnd) {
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
    }
}

qsizetype listsize(const QStringList &snippets) {
    qsizetype size = 0;
    for (const QString &snippet : snippets)
        size += snippet.size() + kLineOverhead;
    return size;
}
} // namespace

std::optional<QByteArray> savedbytesdirect(QByteArrayView file, const QStringList &snippets) {
    const QByteArrayView bytes = withoutbyteordermark(file);
    QList<Section> sections{Section{0, bytes.size()}}; // [0]: the lines before any header
    QSet<QByteArray> names;
    QByteArrayView lineEnd; // for new lines: the file's first, else a line feed
    ProfileLines lines(bytes);
    while (lines.next()) {
        if (lineEnd.isEmpty())
            lineEnd = lines.lineEnd();
        if (startswithbyteordermark(lines.text()))
            return std::nullopt;
        const std::optional<QByteArrayView> name = sectionheadername(lines.text());
        if (!name)
            continue;
        std::optional<QByteArray> folded = foldedasciiname(*name);
        if (!folded)
            return std::nullopt;
        sections.last().end = lines.start();
        Section section{lines.start(), bytes.size()};
        section.repeat = names.contains(*folded);
        section.erased = !section.repeat && (*folded == kCountSection || *folded == kTextSection);
        names.insert(*std::move(folded));
        sections.append(section);
    }
    if (lineEnd.isEmpty())
        lineEnd = kLf;

    QByteArray out;
    out.reserve(bytes.size() + listsize(snippets));
    // A last line without a line end gets one when more follows it.
    const auto endlastline = [&out, lineEnd] {
        if (!out.isEmpty() && !out.endsWith(kLineFeed))
            out += lineEnd;
    };
    bool listWritten = false;
    for (const Section &section : sections) {
        if (section.repeat && !listWritten) {
            endlastline();
            appendlist(out, snippets, lineEnd);
            listWritten = true;
        }
        const QByteArrayView kept = bytes.sliced(section.begin, section.end - section.begin);
        if (section.erased || kept.isEmpty())
            continue;
        // Written back as IniFile writes it: decoded, then encoded as UTF-8.
        if (!decodeutf8(kept))
            return std::nullopt;
        endlastline();
        out += kept;
    }
    if (!listWritten) {
        endlastline();
        appendlist(out, snippets, lineEnd);
    }
    return out;
}
