/*
 * Turns the ancestry record into INI text and back, in two pairs that must agree on keys and
 * format. writeRecord() and readRecord() go through an IniFile; recordLines() makes the same lines
 * as bytes, and readRecordLines() wraps such lines in a header so that readRecord() judges them
 * too. Lists are joined with commas and the parts of a save mark with colons, and reading is
 * strict: one bad item makes the whole record Damaged.
 */
#include "storage/listrecord.h"

#include "storage/inifile.h"
#include "storage/listfilenames.h"

#include <optional>
#include <utility>

namespace {
const QString kSection = QString::fromLatin1(kRecordSection);
const QString kListKey = QString::fromLatin1(kRecordListKey);
const QString kVersionKey = QString::fromLatin1(kRecordVersionKey);
const QString kFromKey = QString::fromLatin1(kRecordFromKey);
const QString kSavesKey = QString::fromLatin1(kRecordSavesKey);
constexpr QChar kSeparator(u',');
constexpr QChar kPartSeparator(u':');
constexpr int kDecimal = 10;
// The longest a save mark's text may be: a machine, a count, a version.
constexpr qsizetype kLongestMark = 2 * VersionId::kDigits + 10 + 2;
constexpr char kEquals = '=';

// Keeps the order given, newest first, and cuts nothing: the caller must keep to kMostAncestors,
// since itemsOf() refuses a longer list when it is read back.
QString joined(const QList<VersionId> &versions) {
    QStringList ids;
    ids.reserve(versions.size());
    for (const VersionId version : versions)
        ids.append(version.toString());
    return ids.join(kSeparator);
}

QString joined(const QList<SaveMark> &saves) {
    QStringList marks;
    marks.reserve(saves.size());
    for (const SaveMark &mark : saves) {
        // Machine 5e884898da280471 with 12 saves, the last of version 9f86d081884c7d65, gives
        // "5e884898da280471:12:9f86d081884c7d65".
        marks.append(VersionId{mark.machine}.toString() + kPartSeparator +
                     QString::number(mark.count) + kPartSeparator + mark.version.toString());
    }
    return marks.join(kSeparator);
}

// The items of a list the record wrote, at most `most` of them, each as
// `parse` reads it; none for anything else.
template <typename Item, typename Parse>
std::optional<QList<Item>> itemsOf(const QString &value, qsizetype most, qsizetype longest,
                                   Parse parse) {
    QList<Item> items;
    // An empty lineage is written as an empty value, so this is a valid list of none; split()
    // would give one empty item instead.
    if (value.isEmpty())
        return items;
    // A longer one is none of ours, and is not split up to find out.
    if (value.size() > most * (longest + 1))
        return std::nullopt;
    for (const QStringView text : QStringView(value).split(kSeparator)) {
        const std::optional<Item> item = parse(text);
        // The length test above only bounds the work; this is the exact limit. With `most` at 64,
        // the 65th item refuses the list rather than being dropped.
        if (!item || items.size() == most)
            return std::nullopt;
        items.append(*item);
    }
    return items;
}

std::optional<SaveMark> markOf(QStringView text) {
    const QList<QStringView> parts = text.split(kPartSeparator);
    if (parts.size() != 3)
        return std::nullopt;
    const std::optional<VersionId> machine = VersionId::fromString(parts.at(0));
    const std::optional<VersionId> version = VersionId::fromString(parts.at(2));
    bool counted = false;
    const uint count = parts.at(1).toUInt(&counted, kDecimal);
    // Only the spelling joined() writes is taken: "012" parses as 12, but 12 is written back as
    // "12", so the mark is refused.
    if (!machine || !version || !counted || QString::number(count) != parts.at(1))
        return std::nullopt;
    return SaveMark{machine->value, count, *version};
}
} // namespace

FileRecord readRecord(const IniFile &ini) {
    // No entries means Missing, which is kept apart from Damaged: a file without a record is an
    // ordinary case.
    if (ini.ReadSection(kSection).isEmpty())
        return {};
    const FileRecord damaged{FileRecord::State::Damaged, {}};
    const std::optional<VersionId> list =
        VersionId::fromString(ini.ReadString(kSection, kListKey, {}));
    const std::optional<VersionId> version =
        VersionId::fromString(ini.ReadString(kSection, kVersionKey, {}));
    const std::optional<QList<VersionId>> from = itemsOf<VersionId>(
        ini.ReadString(kSection, kFromKey, {}), kMostAncestors, VersionId::kDigits,
        [](QStringView text) { return VersionId::fromString(text); });
    const std::optional<QList<SaveMark>> saves = itemsOf<SaveMark>(
        ini.ReadString(kSection, kSavesKey, {}), kMostMachines, kLongestMark, markOf);
    if (!list || !version || !from || !saves)
        return damaged;
    return {FileRecord::State::Read, {*list, *version, {*from, *saves}}};
}

FileRecord readRecordLines(QByteArrayView lines) {
    QByteArray file = '[' + QByteArray(kRecordSection) + "]\n";
    file += lines;
    return readRecord(IniFile(QString(), file));
}

void writeRecord(IniFile &ini, const ListRecord *record) {
    // Erased before the null check, so that a null record leaves no old section behind, and no old
    // key outlasts a new record.
    ini.EraseSection(kSection);
    if (!record)
        return;
    ini.WriteString(kSection, kListKey, record->list.toString());
    ini.WriteString(kSection, kVersionKey, record->version.toString());
    ini.WriteString(kSection, kFromKey, joined(record->lineage.from));
    ini.WriteString(kSection, kSavesKey, joined(record->lineage.saves));
}

QByteArray recordLines(const ListRecord &record, QByteArrayView lineEnd) {
    QByteArray lines = '[' + QByteArray(kRecordSection) + ']';
    lines += lineEnd;
    // The same keys in the same order as writeRecord(); a change to one must be made in both.
    for (const auto &[key, value] : {std::pair{kRecordListKey, record.list.toString()},
                                     std::pair{kRecordVersionKey, record.version.toString()},
                                     std::pair{kRecordFromKey, joined(record.lineage.from)},
                                     std::pair{kRecordSavesKey, joined(record.lineage.saves)}}) {
        lines += key;
        lines += kEquals;
        // Nothing is lost in Latin-1: the values hold only ids, decimal counts, commas and colons.
        lines += value.toLatin1();
        lines += lineEnd;
    }
    return lines;
}
