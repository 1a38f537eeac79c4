#include "storage/listfile.h"

#include "storage/inifile.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>

namespace {
const QString kFileName = QStringLiteral("Quillnest.ini");
const QString kCountSection = QStringLiteral("numlines");
const QString kCountKey = QStringLiteral("value");
const QString kTextSection = QStringLiteral("text");
constexpr qint32 kNoCount = 0;
constexpr qint32 kEmptyList = -1;

// The highest position up to `bound` that has a key of its own under
// "text", or -1.
qint32 lastKeyedPosition(const IniFile &ini, qsizetype bound) {
    qint32 last = kEmptyList;
    for (const QString &key : ini.ReadSection(kTextSection)) {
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

QStringList readSnippets(const IniFile &ini) {
    qint32 last = ini.ReadInteger(kCountSection, kCountKey, kNoCount);
    // No save writes a count above the number of lines in its file. A large
    // count above it is damaged, and believing it could mean billions of
    // empty snippets: the list then ends at the last snippet the file holds,
    // and is never longer than the file has lines.
    if (last > std::max<qsizetype>(ini.lineCount(), kCountTakenAtItsWord))
        last = lastKeyedPosition(ini, ini.lineCount());

    QStringList snippets;
    if (last < 0)
        return snippets;
    snippets.reserve(qsizetype(last) + 1);
    for (qint32 position = 0; position <= last; ++position)
        snippets.append(ini.ReadString(kTextSection, QString::number(position), QString()));
    return snippets;
}

void writeSnippets(IniFile &ini, const QStringList &snippets) {
    ini.EraseSection(kCountSection);
    ini.EraseSection(kTextSection);
    const auto last = static_cast<qint32>(snippets.size() - 1);
    ini.WriteInteger(kCountSection, kCountKey, last);
    for (qint32 position = 0; position <= last; ++position)
        ini.WriteString(kTextSection, QString::number(position), snippets.at(position));
}
