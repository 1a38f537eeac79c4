#include "storage/listfile.h"

#include "storage/filebytes.h"
#include "storage/inifile.h"
#include "storage/listfilenames.h"
#include "storage/listreader.h"
#include "storage/listwriter.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {
const QString kFileName = QStringLiteral("Quillnest.ini");
const QString kCount = QString::fromLatin1(kCountSection);
const QString kCountValue = QString::fromLatin1(kCountKey);
const QString kText = QString::fromLatin1(kTextSection);
constexpr qint32 kNoCount = 0;
constexpr qint32 kEmptyList = -1;

// The highest position up to `bound` that has a key of its own under
// "text", or -1.
qint32 lastKeyedPosition(const IniFile &ini, qsizetype bound) {
    qint32 last = kEmptyList;
    for (const QString &key : ini.ReadSection(kText)) {
        bool ok = false;
        const qint32 position = key.toInt(&ok);
        if (ok && position >= 0 && position <= bound && QString::number(position) == key)
            last = std::max(last, position);
    }
    return last;
}
} // namespace

QString listFilePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(folder).filePath(kFileName);
}

SnippetList readSnippets(const IniFile &ini) {
    qint32 last = ini.ReadInteger(kCount, kCountValue, kNoCount);
    // No save writes a count above the number of lines in its file. A large
    // count above it is damaged, and believing it could mean billions of
    // empty snippets: the list then ends at the last snippet the file holds,
    // and is never longer than the file has lines.
    if (last > std::max<qsizetype>(ini.lineCount(), kCountTakenAtItsWord))
        last = lastKeyedPosition(ini, ini.lineCount());

    SnippetList snippets;
    if (last < 0)
        return snippets;
    snippets.reserve(qsizetype(last) + 1, 0);
    for (qint32 position = 0; position <= last; ++position)
        snippets.append(ini.ReadString(kText, QString::number(position), QString()));
    return snippets;
}

void writeSnippets(IniFile &ini, const SnippetList &snippets) {
    ini.EraseSection(kCount);
    ini.EraseSection(kText);
    const auto last = static_cast<qint32>(snippets.size() - 1);
    ini.WriteInteger(kCount, kCountValue, last);
    for (qint32 position = 0; position <= last; ++position)
        ini.WriteString(kText, QString::number(position), snippets.at(position));
}

SnippetList parseSnippets(QByteArrayView file) {
    if (std::optional<SnippetList> snippets = readSnippetsDirect(file))
        return *std::move(snippets);
    return readSnippets(IniFile(QString(), file));
}

QByteArray savedBytes(QByteArrayView file, const SnippetList &snippets) {
    if (std::optional<QByteArray> bytes = savedBytesDirect(file, snippets))
        return *std::move(bytes);
    IniFile ini(QString(), file);
    writeSnippets(ini, snippets);
    return ini.content();
}

SnippetList loadListFile(const QString &fileName) {
    // In chunks, so that the common file is never in memory whole; any
    // other goes to the INI layer, read anew.
    DirectListReader direct(QFileInfo(fileName).size());
    if (readFileChunks(fileName, [&direct](QByteArrayView chunk) { return direct.feed(chunk); })) {
        if (std::optional<SnippetList> snippets = direct.finish())
            return *std::move(snippets);
    }
    return readSnippets(IniFile(fileName, readFileBytes(fileName)));
}

void saveListFile(const QString &fileName, const SnippetList &snippets) {
    // The old file in chunks, keeping only what stays of it; no file at all
    // is an empty one. Any file of another shape is read anew for the INI layer.
    DirectSavePlanner planner;
    readFileChunks(fileName, [&planner](QByteArrayView chunk) { return planner.feed(chunk); });
    if (const std::optional<DirectSave> plan = planner.finish()) {
        writeFileBytes(fileName,
                       [&](const ByteSink &write) { writeSaveDirect(*plan, snippets, write); });
        return;
    }
    IniFile ini(fileName, readFileBytes(fileName));
    writeSnippets(ini, snippets);
    writeFileBytes(fileName, ini.content());
}
