/*
 * Cuts decoded profile text into sections of raw lines, each with the line end it had, and joins
 * them again in content(). Lookups go through two indexes by folded name: one from section names
 * to positions in m_sections, rebuilt whenever a section is inserted or removed, and one in each
 * section from key names to positions in its body. A repeated section stays in the list but out of
 * the index, so lookups pass it by while content() still writes it.
 */
#include "storage/inifile.h"

#include "common/apperror.h"
#include "storage/profiletext.h"

#include <QCoreApplication>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {
constexpr QChar kSectionOpen(u'[');
constexpr QChar kSectionClose(u']');
constexpr QChar kComment(u';');
constexpr QChar kEquals(u'=');
constexpr QChar kLineFeed(u'\n');
constexpr QChar kCarriageReturn(u'\r');
constexpr QChar kByteOrderMark(u'\uFEFF');
constexpr char16_t kFirstNonAscii = 0x80;

// Names match without regard to case or blanks around them. Most names are
// plain lower-case ASCII already, and are used as they stand.
QString folded(const QString &name) {
    // One capital, blank or non-ASCII character anywhere sends the name the long way: " Path"
    // becomes "path", while "path" is returned without being folded.
    const bool plain = std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.unicode() < kFirstNonAscii && !isBlankOrTab(c) && !(c >= u'A' && c <= u'Z');
    });
    return plain ? name : trimBlanks(name).toString().toCaseFolded();
}

// The key a line of a section names, or nothing for a comment or a blank
// line. A line without '=' still names a key, one that has no value.
std::optional<QStringView> keyOf(QStringView line) {
    // " Name = x" gives "Name", "=x" gives an empty key and ";a=b" gives none. The result is a
    // view into the line, so it must not outlive the line's text.
    const QStringView text = trimBlanks(line);
    if (text.isEmpty() || text.front() == kComment)
        return std::nullopt;
    const qsizetype equals = text.indexOf(kEquals);
    return trimBlanks(equals < 0 ? text : text.first(equals));
}

// A byte-order mark left inside a file, as where two files were joined into
// one, is no part of a section header that follows it.
QStringView withoutByteOrderMarks(QStringView line) {
    // Blanks between or after the marks go too, so the header's bracket is at the front whatever
    // the mix.
    while (!line.isEmpty() && (line.front() == kByteOrderMark || isBlankOrTab(line.front())))
        line = line.sliced(1);
    return line;
}

// The first of several equal names is the one that counts.
void addKey(QHash<QString, qsizetype> &index, const QString &name, qsizetype position) {
    // insert() would replace the position of the earlier line with that of the later one.
    if (!index.contains(name))
        index.insert(name, position);
}
} // namespace

IniFile::IniFile(QString fileName, QByteArrayView content)
    : m_fileName(std::move(fileName))
    , m_encoding(profileEncoding(content)) {
    const std::optional<QString> text = decodeProfileText(content);
    if (!text) {
        throw AppError(QCoreApplication::translate(
                           "IniFile", "Unable to read %1: it is UTF-16 with an odd number of bytes")
                           .arg(m_fileName));
    }
    parse(*text);
}

void IniFile::parse(const QString &text) {
    // The section without a header takes the lines before the first one. It also means
    // m_sections.last() below has something to return, and that named sections start at index 1.
    m_sections = {Section{}};
    const qsizetype size = text.size();
    // Where the next line feed and carriage return are, or the end: each
    // search serves every line up to what it found.
    const auto nextAt = [&text, size](qsizetype from, QChar c) {
        const qsizetype at = text.indexOf(c, from);
        return at < 0 ? size : at;
    };
    // Being below every position, -1 makes the first line search for both characters. Where one is
    // not found its position becomes size, which pos never passes inside the loop, so the text is
    // not searched for it again.
    qsizetype lineFeed = -1;
    qsizetype ret = -1;
    qsizetype pos = 0;
    while (pos < size) {
        Line line;
        // A line ends at a line feed, a carriage return, or the two together.
        if (lineFeed < pos)
            lineFeed = nextAt(pos, kLineFeed);
        if (ret < pos)
            ret = nextAt(pos, kCarriageReturn);
        const qsizetype end = std::min(lineFeed, ret);
        qsizetype next = end;
        if (end < size) {
            // In "a\r\nb" the return is at 1 and the feed at 2, so the line ends in both and the
            // next starts at 3. In "a\r" the missing feed is also given as 2, the size; the check
            // against size keeps that from passing for a pair.
            if (end == lineFeed)
                line.end = LineEnd::Lf;
            else
                line.end = lineFeed == end + 1 && lineFeed < size ? LineEnd::CrLf : LineEnd::Cr;
            next = end + (line.end == LineEnd::CrLf ? 2 : 1);
        }
        // The first line decides for the whole file, since only a last line can be without an end.
        if (m_lineEnd == LineEnd::None)
            m_lineEnd = line.end;
        line.text = text.sliced(pos, end - pos);
        pos = next;

        const QStringView content = trimBlanks(line.text);
        const QStringView header = withoutByteOrderMarks(content);
        if (header.startsWith(kSectionOpen)) {
            // The last bracket closes the name: "[a]b] x" names "a]b", and what follows is kept in
            // the header line only. A line such as "[abc" has no closing bracket and is treated as
            // an ordinary line of the current section.
            if (const qsizetype close = header.lastIndexOf(kSectionClose); close > 0) {
                Section section;
                section.hasHeader = true;
                section.name = trimBlanks(header.sliced(1, close - 1)).toString();
                section.header = std::move(line);
                m_sections.append(std::move(section));
                continue;
            }
        }
        Section &section = m_sections.last();
        // Blank lines wait in trailing until another line follows them. From "a=1", "", "b=2", ""
        // the first three end up in body and the last in trailing, so a key added later lands
        // right under "b=2".
        if (content.isEmpty()) {
            section.trailing.append(std::move(line));
            continue;
        }
        if (!section.trailing.isEmpty()) {
            section.body.append(section.trailing);
            section.trailing.clear();
        }
        section.body.append(std::move(line));
    }
    QSet<QString> seen;
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        Section &section = m_sections[i];
        const QString name = folded(section.name);
        // Worked out once, at parsing. When the first of two equal sections is erased, the second
        // keeps its mark and does not come into view in its place.
        section.repeat = seen.contains(name);
        seen.insert(name);
    }
    indexSections();
}

void IniFile::indexSections() {
    m_sectionByName.clear();
    for (qsizetype i = 1; i < m_sections.size(); ++i) {
        if (!m_sections.at(i).repeat)
            m_sectionByName.insert(folded(m_sections.at(i).name), i);
    }
}

const QHash<QString, qsizetype> &IniFile::Section::keyIndex() const {
    if (!indexed) {
        keys.reserve(body.size());
        // Positions count comments and inner blank lines too, as they index body itself: "; note",
        // "A=1", "a=2" gives "a" at 1.
        for (qsizetype i = 0; i < body.size(); ++i) {
            if (const auto key = keyOf(body.at(i).text))
                addKey(keys, folded(key->toString()), i);
        }
        indexed = true;
    }
    return keys;
}

IniFile::LineEnd IniFile::newLineEnd() const {
    return m_lineEnd == LineEnd::None ? LineEnd::Lf : m_lineEnd;
}

qsizetype IniFile::lineCount() const {
    qsizetype count = 0;
    for (const Section &section : m_sections)
        count += (section.hasHeader ? 1 : 0) + section.body.size() + section.trailing.size();
    return count;
}

// The pointer leads into a section's body, so it holds only until the sections or their lines are
// next changed.
const IniFile::Line *IniFile::findKey(const QString &section, const QString &key) const {
    const auto s = m_sectionByName.constFind(folded(section));
    if (s == m_sectionByName.cend())
        return nullptr;
    const Section &found = m_sections.at(*s);
    const auto &keys = found.keyIndex();
    const auto k = keys.constFind(folded(key));
    return k == keys.cend() ? nullptr : &found.body.at(*k);
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &def) const {
    const Line *line = findKey(section, key);
    if (line == nullptr)
        return def;
    const qsizetype equals = line->text.indexOf(kEquals);
    // A key without '=' reads as missing, but "a=" does not: its empty rest goes to
    // profileValue(). Only the first '=' divides, so "a=b=c" has the value text "b=c".
    if (equals < 0)
        return def;
    return profileValue(QStringView(line->text).sliced(equals + 1));
}

qint32 IniFile::ReadInteger(const QString &section, const QString &key, qint32 def) const {
    return profileInteger(ReadString(section, key, QString())).value_or(def);
}

QStringList IniFile::ReadSection(const QString &section) const {
    QStringList names;
    const auto s = m_sectionByName.constFind(folded(section));
    if (s == m_sectionByName.cend())
        return names;
    // Goes through the lines rather than the index, which would lose the order, the spelling and
    // the repeats: a key that occurs twice is listed twice.
    for (const Line &line : m_sections.at(*s).body) {
        if (const auto key = keyOf(line.text))
            names.append(key->toString());
    }
    return names;
}

// The lines ahead of the first header cannot be erased this way, as their section is never
// indexed.
void IniFile::EraseSection(const QString &section) {
    const QString name = folded(section);
    const auto s = m_sectionByName.constFind(name);
    if (s == m_sectionByName.cend())
        return;
    m_sections.removeAt(*s);
    indexSections();
}

QList<IniFile::Line> IniFile::takeSection(const QString &section, const KeyFilter &keep) {
    QList<Line> kept;
    const auto s = m_sectionByName.constFind(folded(section));
    if (s == m_sectionByName.cend())
        return kept;
    const Section &taken = m_sections.at(*s);
    const auto &keys = taken.keyIndex();
    for (qsizetype i = 0; i < taken.body.size(); ++i) {
        if (const auto key = keyOf(taken.body.at(i).text)) {
            const QString name = folded(key->toString());
            // For "A=1", "B=2", "a=3" the filter is asked about "a" as first, "b" as first, then
            // "a" as not first. Comments and blank lines are not offered to it and go with the
            // section.
            if (keep(name, keys.value(name) == i))
                kept.append(taken.body.at(i));
        }
    }
    // Comes last because taken and keys refer into the section that goes; the kept lines are
    // copies.
    EraseSection(section);
    return kept;
}

void IniFile::appendLines(const QString &section, const QList<Line> &lines) {
    Section &target = sectionToWrite(section);
    target.body.append(lines);
    // The new lines may name keys the index lacks, so it is dropped and built again at the next
    // lookup.
    target.keys.clear();
    target.indexed = false;
}

IniFile::Section &IniFile::sectionToWrite(const QString &section) {
    const QString sectionName = folded(section);
    auto s = m_sectionByName.constFind(sectionName);
    if (s == m_sectionByName.cend()) {
        Section added;
        added.hasHeader = true;
        added.name = section;
        added.header = {kSectionOpen + section + kSectionClose, newLineEnd()};
        added.indexed = true;
        // With sections A, B and a second A, a new C goes in third place. Had the first A been
        // erased and were A now written at the end, the next parse would take the old repeat as
        // the first. With no repeat, the position is the end of the list.
        const auto firstRepeat = std::find_if(m_sections.cbegin(), m_sections.cend(),
                                              [](const Section &other) { return other.repeat; });
        const qsizetype at = firstRepeat - m_sections.cbegin();
        m_sections.insert(at, std::move(added));
        indexSections();
        // The rebuild cleared the hash, so the earlier iterator can no longer be used.
        s = m_sectionByName.constFind(sectionName);
    }
    return m_sections[*s];
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value) {
    const QString text = profileValueText(value);
    Section &target = sectionToWrite(section);
    const QString keyName = folded(key);
    const auto &keys = target.keyIndex();
    if (const auto k = keys.constFind(keyName); k != keys.cend()) {
        Line &line = target.body[*k];
        // Blanks around the key and the '=' are not kept: "  Name = 1" given the text "2" becomes
        // "Name=2". The line's end stays as it was.
        line.text = keyOf(line.text)->toString() + kEquals + text; // keeps the key's own spelling
        return;
    }
    // Must come before the append, while the size of body is still the position the new line will
    // get.
    target.keys.insert(keyName, target.body.size());
    target.body.append({key + kEquals + text, newLineEnd()});
}

void IniFile::WriteInteger(const QString &section, const QString &key, qint32 value) {
    WriteString(section, key, QString::number(value));
}

QByteArray IniFile::content() const {
    const auto forEachLine = [this](auto &&visit) {
        for (const Section &section : m_sections) {
            if (section.hasHeader)
                visit(section.header);
            for (const Line &line : section.body)
                visit(line);
            for (const Line &line : section.trailing)
                visit(line);
        }
    };
    qsizetype size = 0;
    // Two characters a line allow for the longest end, CR and LF, so the reserved text need not
    // grow.
    forEachLine([&size](const Line &line) { size += line.text.size() + 2; });

    // A line that had no end gets one when another follows it.
    const auto endOf = [this](const Line &line, bool last) {
        switch (line.end == LineEnd::None && !last ? newLineEnd() : line.end) {
        case LineEnd::None:
            return QLatin1StringView();
        case LineEnd::Lf:
            return QLatin1StringView("\n");
        case LineEnd::CrLf:
            return QLatin1StringView("\r\n");
        case LineEnd::Cr:
            return QLatin1StringView("\r");
        }
        return QLatin1StringView();
    };
    QString out;
    out.reserve(size);
    const Line *previous = nullptr;
    forEachLine([&](const Line &line) {
        // A line's end is written only once the next line turns up, since until then it may be the
        // last. A final "a=1" without an end, followed by an added "b=2", thus gives "a=1\nb=2\n"
        // in a file that had no line end to copy.
        if (previous != nullptr)
            out += endOf(*previous, false);
        out += line.text;
        previous = &line;
    });
    if (previous != nullptr)
        out += endOf(*previous, true);
    return encodeProfileText(out, m_encoding);
}

