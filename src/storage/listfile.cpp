#include "storage/listfile.h"

#include "common/apperror.h"
#include "storage/filebytes.h"
#include "storage/inifile.h"
#include "storage/listfilenames.h"
#include "storage/listreader.h"
#include "storage/listwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>

namespace {
const QString kFileName = QStringLiteral("Quillnest.ini");
const QString kCount = QString::fromLatin1(kCountSection);
const QString kCountValue = QString::fromLatin1(kCountKey);
const QString kText = QString::fromLatin1(kTextSection);
constexpr qint32 kNoCount = 0;
constexpr qint32 kEmptyList = -1;

struct KeyedPositions {
    qint32 last = kEmptyList;
    qsizetype count = 0;
};

// The positions up to `bound` that have a key of their own under "text".
KeyedPositions keyedPositions(const IniFile &ini, qint32 bound) {
    QSet<qint32> keyed;
    for (const QString &key : ini.ReadSection(kText)) {
        if (const std::optional<qint32> position = positionOf(key); position && *position <= bound)
            keyed.insert(*position);
    }
    KeyedPositions found;
    found.count = keyed.size();
    if (!keyed.isEmpty())
        found.last = *std::max_element(keyed.cbegin(), keyed.cend());
    return found;
}

QString unreadable(const QString &fileName) {
    return QCoreApplication::translate("IniFile",
                                       "Unable to read %1: its keys under [text] would leave more "
                                       "than %2 empty snippets between them")
        .arg(fileName)
        .arg(kMostEmptySnippets);
}
} // namespace

std::optional<qint32> positionOf(const QString &key) {
    bool ok = false;
    const qint32 position = key.toInt(&ok);
    if (!ok || position < 0 || QString::number(position) != key)
        return std::nullopt;
    return position;
}

QString listFilePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(folder).filePath(kFileName);
}

std::optional<SnippetList> readSnippets(const IniFile &ini) {
    qint32 last = ini.ReadInteger(kCount, kCountValue, kNoCount);
    // No save writes a count above the number of lines in its file. A large
    // count above it is damaged, and believing it could mean billions of
    // empty snippets: the list then ends at the last key the file holds
    // within the count. Every key within the count still loads, unless the
    // empty snippets between the keys would be too many to hold.
    if (last > std::max<qsizetype>(ini.lineCount(), kCountTakenAtItsWord)) {
        const KeyedPositions keyed = keyedPositions(ini, last);
        if (qsizetype(keyed.last) + 1 - keyed.count > kMostEmptySnippets)
            return std::nullopt;
        last = keyed.last;
    }

    SnippetList snippets;
    if (last < 0)
        return snippets;
    snippets.reserve(qsizetype(last) + 1, 0);
    for (qint32 position = 0; position <= last; ++position)
        snippets.append(ini.ReadString(kText, QString::number(position), QString()));
    return snippets;
}

void writeSnippets(IniFile &ini, const SnippetList &snippets, qsizetype taken,
                   const ListRecord *record) {
    ini.EraseSection(kCount);
    // The first key of a taken position is the one its load read: the list
    // in memory stands for it. Any other key (a position past them, a name
    // that is no position, a repeat) was never shown, and stays.
    const QList<IniFile::Line> unread =
        ini.takeSection(kText, [taken](const QString &key, bool first) {
            const std::optional<qint32> position = positionOf(key);
            return !first || !position || *position >= taken;
        });
    const auto last = static_cast<qint32>(snippets.size() - 1);
    ini.WriteInteger(kCount, kCountValue, last);
    for (qint32 position = 0; position <= last; ++position)
        ini.WriteString(kText, QString::number(position), snippets.at(position));
    if (!unread.isEmpty())
        ini.appendLines(kText, unread);
    writeRecord(ini, record);
}

std::optional<SnippetList> parseSnippets(QByteArrayView file) {
    if (std::optional<SnippetList> snippets = readSnippetsDirect(file))
        return snippets;
    return readSnippets(IniFile(QString(), file));
}

QByteArray savedBytes(QByteArrayView file, const SnippetList &snippets, qsizetype taken,
                      const ListRecord *record) {
    if (std::optional<QByteArray> bytes = savedBytesDirect(file, snippets, taken, record))
        return *std::move(bytes);
    IniFile ini(QString(), file);
    writeSnippets(ini, snippets, taken, record);
    return ini.content();
}

LoadedList loadListFile(const QString &fileName, LastLink link) {
    // In chunks, so that the common file is never in memory whole; any
    // other goes to the INI layer, read anew.
    DirectListReader direct(QFileInfo(fileName).size());
    const bool found =
        readFileChunks(fileName, [&direct](QByteArrayView chunk) { return direct.feed(chunk); }, link);
    // No file is an empty list, not the one empty snippet that a count of
    // 0 reads as: a first start would show a line that copies nothing.
    if (!found)
        return {};
    if (std::optional<SnippetList> snippets = direct.finish()) {
        const qsizetype taken = snippets->size();
        return {*std::move(snippets), taken, direct.record(), true};
    }
    const QByteArray bytes = readFileBytes(fileName, link);
    // A file that has gone since the chunks were read is as no file.
    if (bytes.isNull())
        return {};
    const IniFile ini(fileName, bytes);
    std::optional<SnippetList> snippets = readSnippets(ini);
    if (!snippets)
        throw AppError(unreadable(fileName));
    const qsizetype taken = snippets->size();
    return {*std::move(snippets), taken, readRecord(ini), true};
}

std::optional<FileStamp> saveListFile(const QString &fileName, const SnippetList &snippets,
                                      qsizetype taken, const RecordSource &record,
                                      const std::function<bool()> &mayReplace) {
    // The old file in chunks, keeping only what stays of it; no file at all
    // is an empty one. Any file of another shape is read anew for the INI layer.
    DirectSavePlanner planner(taken);
    readFileChunks(fileName, [&planner](QByteArrayView chunk) { return planner.feed(chunk); });
    if (const std::optional<DirectSave> plan = planner.finish()) {
        return writeFileBytes(
            fileName,
            [&](const ByteSink &write) { writeSaveDirect(*plan, snippets, record, write); },
            mayReplace);
    }
    IniFile ini(fileName, readFileBytes(fileName));
    writeSnippets(ini, snippets, taken, record());
    const QByteArray bytes = ini.content();
    return writeFileBytes(
        fileName, [&bytes](const ByteSink &write) { write(bytes); }, mayReplace);
}
