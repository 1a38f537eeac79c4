#include "storage/listrecord.h"

#include "storage/inifile.h"
#include "storage/listfilenames.h"

#include <utility>

namespace {
const QString kSection = QString::fromLatin1(kRecordSection);
const QString kListKey = QString::fromLatin1(kRecordListKey);
const QString kFromKey = QString::fromLatin1(kRecordFromKey);
constexpr QChar kSeparator(u',');
constexpr char kEquals = '=';

QString joined(const QList<VersionId> &versions) {
    QStringList ids;
    ids.reserve(versions.size());
    for (const VersionId version : versions)
        ids.append(version.toString());
    return ids.join(kSeparator);
}
} // namespace

FileRecord readRecord(const IniFile &ini) {
    if (ini.ReadSection(kSection).isEmpty())
        return {};
    const FileRecord damaged{FileRecord::State::Damaged, {}};
    const std::optional<VersionId> list =
        VersionId::fromString(ini.ReadString(kSection, kListKey, {}));
    const QString from = ini.ReadString(kSection, kFromKey, {});
    // A longer one is none of ours, and is not split up to find out.
    if (!list || from.size() > kMostAncestors * (VersionId::kDigits + 1))
        return damaged;
    FileRecord read{FileRecord::State::Read, {*list, {}}};
    if (from.isEmpty())
        return read;
    for (const QStringView id : QStringView(from).split(kSeparator)) {
        const std::optional<VersionId> version = VersionId::fromString(id);
        if (!version)
            return damaged;
        read.record.from.append(*version);
    }
    return read;
}

FileRecord readRecordLines(QByteArrayView lines) {
    QByteArray file = '[' + QByteArray(kRecordSection) + "]\n";
    file += lines;
    return readRecord(IniFile(QString(), file));
}

void writeRecord(IniFile &ini, const ListRecord *record) {
    ini.EraseSection(kSection);
    if (!record)
        return;
    ini.WriteString(kSection, kListKey, record->list.toString());
    ini.WriteString(kSection, kFromKey, joined(record->from));
}

QByteArray recordLines(const ListRecord &record, QByteArrayView lineEnd) {
    QByteArray lines = '[' + QByteArray(kRecordSection) + ']';
    lines += lineEnd;
    for (const auto &[key, value] : {std::pair{kRecordListKey, record.list.toString()},
                                     std::pair{kRecordFromKey, joined(record.from)}}) {
        lines += key;
        lines += kEquals;
        lines += value.toLatin1();
        lines += lineEnd;
    }
    return lines;
}
