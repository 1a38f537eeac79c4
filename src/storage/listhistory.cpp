#include "storage/listhistory.h"

#include <QDataStream>
#include <QIODevice>
#include <algorithm>
#include <utility>

namespace {
constexpr quint32 kMagic = 0x514e4853; // "QNHS"
constexpr quint32 kFormat = 1;
// Guards the bytes against damage, not against their owner.
constexpr quint64 kChecksumKey0 = 0x686973746f727921;
constexpr quint64 kChecksumKey1 = 0x71756c6c6e657374;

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

quint64 checksumOf(QByteArrayView bytes) {
    return sipHash(kChecksumKey0, kChecksumKey1, bytes);
}
} // namespace

ListHistory::ListHistory(Saved saved, TextCounts headCounts)
    : m_versions(std::move(saved.versions))
    , m_headCounts(std::move(headCounts))
    , m_ancestry(std::move(saved.ancestry)) {}

void ListHistory::start(const Fingerprint &version) {
    m_versions = {Version{version.version, {}}};
    m_headCounts = version.counts;
    m_ancestry.clear();
}

void ListHistory::advance(const Fingerprint &version, const QList<VersionId> &itsAncestry) {
    if (isEmpty()) {
        start(version);
        m_ancestry = interleaved(itsAncestry, {}, version.version);
        return;
    }
    const VersionId old = head();
    if (version.version == old) {
        m_ancestry = interleaved(m_ancestry, itsAncestry, old);
        return;
    }
    m_ancestry = interleaved(QList<VersionId>{old} + m_ancestry, itsAncestry, version.version);
    m_versions.back().back = changesBetween(version.counts, m_headCounts);
    m_versions.push_back({version.version, {}});
    m_headCounts = version.counts;
    trim();
}

void ListHistory::noteAncestor(VersionId version, const QList<VersionId> &itsAncestry) {
    if (isEmpty() || version == head())
        return;
    m_ancestry = interleaved(QList<VersionId>{version} + itsAncestry, m_ancestry, head());
}

void ListHistory::trim() {
    qsizetype changes = 0;
    for (const Version &version : m_versions)
        changes += qsizetype(version.back.size());
    size_t drop = 0;
    while (drop + 1 < m_versions.size() &&
           (m_versions.size() - drop > size_t(kMostVersions) || changes > kMostChanges)) {
        changes -= qsizetype(m_versions[drop].back.size());
        ++drop;
    }
    m_versions.erase(m_versions.begin(), m_versions.begin() + qsizetype(drop));
}

std::optional<qsizetype> ListHistory::commonVersion(VersionId version,
                                                    const QList<VersionId> &itsAncestry) const {
    for (auto at = qsizetype(m_versions.size()) - 1; at >= 0; --at) {
        const VersionId kept = m_versions[size_t(at)].id;
        if (kept == version || itsAncestry.contains(kept))
            return at;
    }
    return std::nullopt;
}

bool ListHistory::contains(VersionId version) const {
    return std::any_of(m_versions.cbegin(), m_versions.cend(),
                       [version](const Version &kept) { return kept.id == version; });
}

ChangedCounts ListHistory::countsAt(qsizetype index) const {
    CountChanges back;
    for (auto at = qsizetype(m_versions.size()) - 2; at >= index; --at)
        back = combined(back, m_versions[size_t(at)].back);
    return {m_headCounts, std::move(back)};
}

ListRecord ListHistory::recordFor(VersionId saved) const {
    return {saved, interleaved(QList<VersionId>{head()} + m_ancestry, {}, saved)};
}

QByteArray ListHistory::toBytes(const QString &listFile) const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kMagic << kFormat << listFile << quint32(m_versions.size());
    for (const Version &version : m_versions) {
        out << version.id.value << quint32(version.back.size());
        for (const CountChange &change : version.back)
            out << change.digest << change.change;
    }
    out << quint32(m_ancestry.size());
    for (const VersionId id : m_ancestry)
        out << id.value;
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
    in >> magic >> format >> file >> count;
    if (magic != kMagic || format != kFormat || file != listFile || count == 0 ||
        count > quint32(kMostVersions))
        return std::nullopt;
    Saved saved;
    qsizetype changes = 0;
    for (quint32 v = 0; v < count && in.status() == QDataStream::Ok; ++v) {
        Version version;
        quint32 size = 0;
        in >> version.id.value >> size;
        changes += size;
        if (changes > kMostChanges)
            return std::nullopt;
        version.back.resize(size);
        for (CountChange &change : version.back)
            in >> change.digest >> change.change;
        const bool sorted = std::is_sorted(
            version.back.cbegin(), version.back.cend(),
            [](const CountChange &a, const CountChange &b) { return a.digest < b.digest; });
        if (!sorted)
            return std::nullopt;
        saved.versions.push_back(std::move(version));
    }
    in >> count;
    if (count > quint32(kMostAncestors))
        return std::nullopt;
    for (quint32 a = 0; a < count && in.status() == QDataStream::Ok; ++a) {
        VersionId id;
        in >> id.value;
        saved.ancestry.append(id);
    }
    quint64 checksum = 0;
    in >> checksum;
    if (in.status() != QDataStream::Ok || !in.atEnd() || saved.versions.back().back.size() != 0 ||
        checksum != checksumOf(QByteArrayView(bytes).first(bytes.size() - kChecksumBytes)))
        return std::nullopt;
    return saved;
}
