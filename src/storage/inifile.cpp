#include "storage/inifile.h"

#include "common/apperror.h"
#include "storage/filebytes.h"
#include "storage/profiletext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {
constexpr QChar kSectionOpen(u'[');
constexpr QChar kSectionClose(u']');
constexpr QChar kComment(u';');
constexpr QChar kEquals(u'=');
constexpr QChar kLineFeed(u'\n');
constexpr QChar kCarriageReturn(u'\r');
constexpr char16_t kFirstNonAscii = 0x80;

// Names match without regard to case or blanks around them. Most names are
// plain lower-case ASCII already, and are used as they stand.
QString folded(const QString &name) {
    const bool plain = std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.unicode() < kFirstNonAscii && !isBlankOrTab(c) && !(c >= u'A' && c <= u'Z');
    });
    return plain ? name : trimBlanks(name).toString().toCaseFolded();
}

// The key a line of a section names, or nothing for a comment or a blank
// line. A line without '=' still names a key, one that has no value.
std::optional<QStringView> keyOf(QStringView line) {
    const QStringView text = trimBlanks(line);
    if (text.isEmpty() || text.front() == kComment)
        return std::nullopt;
    const qsizetype equals = text.indexOf(kEquals);
    return trimBlanks(equals < 0 ? text : text.first(equals));
}

// False when the folder's entries may not have reached the disk. A file
// system that cannot sync a folder (EINVAL) has nothing more to do.
bool syncFolder(const QString &folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

// The first of several equal names is the one that counts.
void addKey(QHash<QString, qsizetype> &index, const QString &name, qsizetype position) {
    if (!index.contains(name))
        index.insert(name, position);
}
} // namespace

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName)) {
    parse(decodeProfileText(readFileBytes(m_fileName)));
}

IniFile::IniFile(QString fileName, QByteArrayView content)
    : m_fileName(std::move(fileName)) {
    parse(decodeProfileText(content));
}

void IniFile::parse(const QString &text) {
    m_sections = {Section{}};
    qsizetype pos = 0;
    while (pos < text.size()) {
        Line line;
        qsizetype next = text.indexOf(kLineFeed, pos);
        qsizetype end = next;
        if (next < 0) {
            end = next = text.size();
        } else {
            const bool crlf = end > pos && text[end - 1] == kCarriageReturn;
            if (crlf)
                --end;
            line.end = crlf ? LineEnd::CrLf : LineEnd::Lf;
            ++next;
            if (m_lineEnd == LineEnd::None)
                m_lineEnd = line.end;
        }
        line.text = text.sliced(pos, end - pos);
        pos = next;

        const QStringView content = trimBlanks(line.text);
        if (content.startsWith(kSectionOpen)) {
            if (const qsizetype close = content.lastIndexOf(kSectionClose); close > 0) {
                Section section;
                section.hasHeader = true;
                section.name = trimBlanks(content.sliced(1, close - 1)).toString();
                section.header = std::move(line);
                m_sections.append(std::move(section));
                continue;
            }
        }
        Section &section = m_sections.last();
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
    for (const Line &line : m_sections.at(*s).body) {
        if (const auto key = keyOf(line.text))
            names.append(key->toString());
    }
    return names;
}

void IniFile::EraseSection(const QString &section) {
    const QString name = folded(section);
    const auto s = m_sectionByName.constFind(name);
    if (s == m_sectionByName.cend())
        return;
    m_sections.removeAt(*s);
    indexSections();
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value) {
    const QString text = profileValueText(value);
    const QString sectionName = folded(section);
    auto s = m_sectionByName.constFind(sectionName);
    if (s == m_sectionByName.cend()) {
        Section added;
        added.hasHeader = true;
        added.name = section;
        added.header = {kSectionOpen + section + kSectionClose, newLineEnd()};
        added.indexed = true;
        const auto firstRepeat = std::find_if(m_sections.cbegin(), m_sections.cend(),
                                              [](const Section &other) { return other.repeat; });
        const qsizetype at = firstRepeat - m_sections.cbegin();
        m_sections.insert(at, std::move(added));
        indexSections();
        s = m_sectionByName.constFind(sectionName);
    }
    Section &target = m_sections[*s];
    const QString keyName = folded(key);
    const auto &keys = target.keyIndex();
    if (const auto k = keys.constFind(keyName); k != keys.cend()) {
        Line &line = target.body[*k];
        line.text = keyOf(line.text)->toString() + kEquals + text; // keeps the key's own spelling
        return;
    }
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
    forEachLine([&size](const Line &line) { size += line.text.size() + 2; });

    // A line that had no end gets one when another follows it.
    const auto endOf = [this](const Line &line, bool last) {
        const LineEnd end = line.end == LineEnd::None && !last ? newLineEnd() : line.end;
        if (end == LineEnd::None)
            return QLatin1StringView();
        return end == LineEnd::CrLf ? QLatin1StringView("\r\n") : QLatin1StringView("\n");
    };
    QString out;
    out.reserve(size);
    const Line *previous = nullptr;
    forEachLine([&](const Line &line) {
        if (previous != nullptr)
            out += endOf(*previous, false);
        out += line.text;
        previous = &line;
    });
    if (previous != nullptr)
        out += endOf(*previous, true);
    return out.toUtf8();
}

void IniFile::commit() const {
    const auto fail = [this] {
        throw AppError(
            QCoreApplication::translate("IniFile", "Unable to write to %1").arg(m_fileName));
    };
    if (!QDir().mkpath(QFileInfo(m_fileName).absolutePath()))
        fail();
    QSaveFile file(m_fileName);
    // Unbuffered, so that a short write (a full disk) shows in write()'s
    // result: commit() flushes a buffer without noticing one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail();
    const QByteArray bytes = content();
    if (file.write(bytes) != bytes.size())
        fail();
    if (!file.commit())
        fail();
    // The rename that put the file in place is an entry of the folder: until
    // the folder is synced, a power cut can bring back the old list, or no
    // file at all after a first save.
    if (!syncFolder(QFileInfo(m_fileName).absolutePath()))
        fail();
}
