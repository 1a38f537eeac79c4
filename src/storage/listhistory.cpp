#include "storage/listhistory.h"

#include <QDataStream>
#include <QIODevice>
#include <QRandomGenerator>
#include <algorithm>
#include <utility>

namespace {
constexpr quint32 kMagic = 0x514e4853; // "QNHS"
constexpr quint32 kFormat = 1;
// Guards the bytes against damage, not against their owner.
constexpr quint64 kChecksumKey0 = 0x686973746f727921;
constexpr quint64 kChecksumKey1 = 0x71756c6c6e657374;

quint64 newMachine() {
    quint64 machine = 0;
    while (machine == 0)
        machine = QRandomGenerator::system()->generate64();
    return machine;
}

// `first` and `second` taken in turn, each id once and `without` not at all,
// no more than a record holds: the newest ancestors of both come first.
QList<VersionId> interleaved(const QList<VersionId> &first, const QList<VersionId> &second,
                             VersionId without) {
    QList<VersionId> ids;
    const qsizetype longest = std::max(first.size(), second.size());
    for (qsizetype at = 0; at < longest && ids.size() < kMostAncestors; ++at) {
        for (const QList<VersionId> *side : {&first, &second}) {
            if (at < side->size() && side->at(at) != without && !ids.contains(side->at(at)) &&
                ids.size() < kMostAncestors)
                ids.append(side->at(at));
        }
    }
    return ids;
}

// Each machine's newest save of both: a machine's saves each grew from the
// one before, so the newer holds the older.
QList<SaveMark> newestSaves(const QList<SaveMark> &first, const QList<SaveMark> &second) {
    QList<SaveMark> saves;
    for (const QList<SaveMark> *side : {&first, &second}) {
        for (const SaveMark &mark : *side) {
            const auto same = std::find_if(saves.begin(), saves.end(), [&](const SaveMark &kept) {
                return kept.machine == mark.machine;
            });
            if (same == saves.end() && saves.size() < kMostMachines)
                saves.append(mark);
            else if (same != saves.end() && same->count < mark.count)
                *same = mark;
        }
    }
    return saves;
}

// What grew from both `first` and `second`, `without` not among it.
Lineage joined(const Lineage &first, const Lineage &second, VersionId without) {
    return {interleaved(first.from, second.from, without), newestSaves(first.saves, second.saves)};
}

// Whether the version `newer` grew from the version `older`, as far as
// `newer`'s lineage tells: named among its ancestors, or a save of a machine
// whose same or later save it grew from.
bool versionGrewFrom(const ListHistory::Version &newer, const ListHistory::Version &older) {
    if (newer.lineage.from.contains(older.id))
        return true;
    const auto saveOf = [](const ListHistory::Version &version) {
        const auto mark = std::find_if(
            version.lineage.saves.cbegin(), version.lineage.saves.cend(),
            [&version](const SaveMark &candidate) { return candidate.version == version.id; });
        return mark == version.lineage.saves.cend() ? std::nullopt : std::optional(*mark);
    };
    const std::optional<SaveMark> saved = saveOf(older);
    return std::any_of(
        newer.lineage.saves.cbegin(), newer.lineage.saves.cend(), [&](const SaveMark &mark) {
            return mark.version == older.id ||
                   (saved && mark.machine == saved->machine && mark.count >= saved->count);
        });
}

void writeLineage(QDataStream &out, const Lineage &lineage) {
    out << quint32(lineage.from.size());
    for (const VersionId id : lineage.from)
        out << id.value;
    out << quint32(lineage.saves.size());
    for (const SaveMark &mark : lineage.saves)
        out << mark.machine << mark.count << mark.version.value;
}

std::optional<Lineage> readLineage(QDataStream &in) {
    Lineage lineage;
    quint32 count = 0;
    in >> count;
    if (count > quint32(kMostAncestors))
        return std::nullopt;
    for (quint32 at = 0; at < count && in.status() == QDataStream::Ok; ++at) {
        VersionId id;
        in >> id.value;
        lineage.from.append(id);
    }
    in >> count;
    if (count > quint32(kMostMachines))
        return std::nullopt;
    for (quint32 at = 0; at < count && in.status() == QDataStream::Ok; ++at) {
        SaveMark mark;
        in >> mark.machine >> mark.count >> mark.version.value;
        lineage.saves.append(mark);
    }
    return lineage;
}

// What a version kept here needs of what it grew from: whether another
// version kept here is among it. The newest few ancestors tell that for the
// versions a merge meets, which are near each other, and every machine's
// newest save for the rest; all of them would make the history a kilobyte a
// version.
constexpr qsizetype kKeptAncestors = 16;
Lineage keptOf(Lineage lineage) {
    lineage.from = lineage.from.first(std::min(lineage.from.size(), kKeptAncestors));
    return lineage;
}

quint64 checksumOf(QByteArrayView bytes) {
    return sipHash(kChecksumKey0, kChecksumKey1, bytes);
}
} // namespace

ListHistory::ListHistory(Saved saved, TextCounts headCounts)
    : m_machine(saved.machine)
    , m_versions(std::move(saved.versions))
    , m_headCounts(std::move(headCounts))
    , m_lineage(std::move(saved.lineage)) {}

void ListHistory::start(Fingerprint list, VersionId version, const Lineage &itsLineage) {
    // A machine without its history is a new one to the records: its save
    // counts start again.
    m_machine = newMachine();
    m_lineage = joined(itsLineage, {}, version);
    m_versions = {Version{version, list.version, {}, keptOf(m_lineage), false}};
    m_headCounts = std::move(list.counts);
}

void ListHistory::push(Fingerprint list, VersionId version, const Lineage &itsLineage, bool saved) {
    m_versions.back().back = changesBetween(list.counts, m_headCounts);
    m_versions.push_back({version, list.version, {}, keptOf(itsLineage), saved});
    m_headCounts = std::move(list.counts);
    trim();
}

void ListHistory::advance(Fingerprint list, VersionId version, const Lineage &itsLineage) {
    if (isEmpty()) {
        start(std::move(list), version, itsLineage);
        return;
    }
    const VersionId old = head();
    if (version == old) {
        m_lineage = joined(m_lineage, itsLineage, old);
        return;
    }
    m_lineage =
        joined({QList<VersionId>{old} + m_lineage.from, m_lineage.saves}, itsLineage, version);
    push(std::move(list), version, joined(itsLineage, {}, version), false);
}

void ListHistory::advanceSaved(Fingerprint list, const ListRecord &record) {
    if (isEmpty())
        start(list, record.version);
    m_lineage = record.lineage;
    if (record.version == head()) {
        m_versions.back().lineage = keptOf(m_lineage);
        m_versions.back().saved = true;
        return;
    }
    push(std::move(list), record.version, m_lineage, true);
}

// Versions go from the oldest on, this machine's saves last: between the
// two kept around one that goes, the changes of both together.
void ListHistory::trim() {
    while (qsizetype(m_versions.size()) > kMostVersions) {
        auto going = std::find_if(m_versions.begin(), m_versions.end() - 1,
                                  [](const Version &version) { return !version.saved; });
        if (going == m_versions.end() - 1)
            going = m_versions.begin();
        if (going != m_versions.begin())
            (going - 1)->back = combined(going->back, (going - 1)->back);
        m_versions.erase(going);
    }
    qsizetype changes = 0;
    for (const Version &version : m_versions)
        changes += qsizetype(version.back.size());
    while (changes > kMostChanges && m_versions.size() > 1) {
        changes -= qsizetype(m_versions.front().back.size());
        m_versions.erase(m_versions.begin());
    }
}

QList<qsizetype> ListHistory::commonVersions(VersionId version, const Lineage &itsLineage) const {
    const Version arriving{version, {}, {}, itsLineage, false};
    QList<qsizetype> common;
    for (qsizetype at = 0; at < qsizetype(m_versions.size()); ++at) {
        const Version &kept = m_versions[size_t(at)];
        if (kept.id == version || versionGrewFrom(arriving, kept))
            common.append(at);
    }
    // One that another grew from is older than the merge needs: what was
    // removed since would look added on the side that kept it.
    QList<qsizetype> lowest;
    for (const qsizetype at : common) {
        if (std::none_of(common.cbegin(), common.cend(), [&](qsizetype other) {
                return other != at &&
                       versionGrewFrom(m_versions[size_t(other)], m_versions[size_t(at)]);
            }))
            lowest.append(at);
    }
    return lowest;
}

bool ListHistory::grewFrom(VersionId version, const Lineage &itsLineage) const {
    if (isEmpty())
        return false;
    const bool kept = std::any_of(m_versions.cbegin(), m_versions.cend(),
                                  [version](const Version &one) { return one.id == version; });
    return kept || versionGrewFrom(Version{head(), {}, {}, m_lineage, false},
                                   Version{version, {}, {}, itsLineage, false});
}

BaseCounts ListHistory::countsAt(const QList<qsizetype> &indices) const {
    std::vector<CountChanges> versions;
    for (const qsizetype index : indices) {
        CountChanges back;
        for (auto at = qsizetype(m_versions.size()) - 2; at >= index; --at)
            back = combined(back, m_versions[size_t(at)].back);
        versions.push_back(std::move(back));
    }
    return {m_headCounts, std::move(versions)};
}

ListRecord ListHistory::recordFor(VersionId list) const {
    // The list as it stands: the version it is, saved again.
    if (!isEmpty() && list == headContent())
        return {list, head(), m_lineage};
    const auto own =
        std::find_if(m_lineage.saves.cbegin(), m_lineage.saves.cend(),
                     [this](const SaveMark &mark) { return mark.machine == m_machine; });
    const quint32 count = own == m_lineage.saves.cend() ? 1 : own->count + 1;
    // A version is named by its list, so that two machines that merged the
    // same versions alike know each other's merge for their own. A list
    // this machine had before, further back, is named anew: another machine
    // may have grown from the earlier one, and a merge must not take the
    // one for the other, or what was removed between them would look added.
    const bool again = std::any_of(m_versions.cbegin(), m_versions.cend(),
                                   [list](const Version &kept) { return kept.content == list; });
    const QByteArray made = QByteArray::number(list.value) + ':' + QByteArray::number(m_machine) +
                            ':' + QByteArray::number(count);
    const VersionId version = again ? VersionId{textDigest(made)} : list;
    const QList<VersionId> from =
        isEmpty() ? m_lineage.from : QList<VersionId>{head()} + m_lineage.from;
    const QList<SaveMark> ownSave =
        m_machine == 0 ? QList<SaveMark>() : QList<SaveMark>{SaveMark{m_machine, count, version}};
    return {list, version, {interleaved(from, {}, version), newestSaves(ownSave, m_lineage.saves)}};
}

QByteArray ListHistory::toBytes(const QString &listFile) const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kMagic << kFormat << listFile << m_machine << quint32(m_versions.size());
    for (const Version &version : m_versions) {
        out << version.id.value << version.content.value << version.saved
            << quint32(version.back.size());
        for (const CountChange &change : version.back)
            out << change.digest << change.change;
        writeLineage(out, version.lineage);
    }
    writeLineage(out, m_lineage);
    out << checksumOf(bytes);
    return bytes;
}

std::optional<ListHistory::Saved> ListHistory::fromBytes(const QByteArray &bytes,
                                                         const QString &listFile) {
    constexpr qsizetype kChecksumBytes = sizeof(quint64);
    if (bytes.size() < kChecksumBytes)
        return std::nullopt;
    QDataStream in(bytes);
    quint32 magic = 0;
    quint32 format = 0;
    QString file;
    quint32 count = 0;
    Saved saved;
    in >> magic >> format >> file >> saved.machine >> count;
    if (magic != kMagic || format != kFormat || file != listFile || count == 0 ||
        count > quint32(kMostVersions))
        return std::nullopt;
    qsizetype changes = 0;
    for (quint32 v = 0; v < count && in.status() == QDataStream::Ok; ++v) {
        Version version;
        quint32 size = 0;
        in >> version.id.value >> version.content.value >> version.saved >> size;
        changes += size;
        if (changes > kMostChanges)
            return std::nullopt;
        version.back.resize(size);
        for (CountChange &change : version.back)
            in >> change.digest >> change.change;
        const bool sorted = std::is_sorted(
            version.back.cbegin(), version.back.cend(),
            [](const CountChange &a, const CountChange &b) { return a.digest < b.digest; });
        std::optional<Lineage> lineage = readLineage(in);
        if (!sorted || !lineage)
            return std::nullopt;
        version.lineage = *std::move(lineage);
        saved.versions.push_back(std::move(version));
    }
    std::optional<Lineage> lineage = readLineage(in);
    quint64 checksum = 0;
    in >> checksum;
    if (!lineage || in.status() != QDataStream::Ok || !in.atEnd() ||
        !saved.versions.back().back.empty() ||
        checksum != checksumOf(QByteArrayView(bytes).first(bytes.size() - kChecksumBytes)))
        return std::nullopt;
    saved.lineage = *std::move(lineage);
    return saved;
}
