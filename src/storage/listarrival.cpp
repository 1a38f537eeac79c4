#include "storage/listarrival.h"

#include "common/logging.h"
#include "storage/listmerge.h"

#include <QCoreApplication>
#include <QHash>
#include <utility>

namespace {
struct Ancestry {
    // The arriving version: its record's, or its list's fingerprint.
    VersionId version;
    // The versions kept here that both grew from (see commonVersions()).
    QList<qsizetype> common;
    // What the arriving version's record says it grew from, where it can be
    // believed.
    Lineage recorded;
    std::optional<QString> unknownBecause;
};

QString tr(const char *text) {
    return QCoreApplication::translate("ListArrival", text);
}

Ancestry ancestryOf(const ListHistory &history, const FileRecord &file, VersionId list,
                    const QString &fileName) {
    Ancestry ancestry;
    ancestry.version = list;
    switch (file.state) {
    case FileRecord::State::Missing:
        ancestry.unknownBecause =
            tr("%1 holds no record of the versions it grew from (the Windows version or a "
               "text editor wrote it)")
                .arg(fileName);
        break;
    case FileRecord::State::Damaged:
        ancestry.unknownBecause =
            tr("the record of the versions %1 grew from cannot be read").arg(fileName);
        break;
    case FileRecord::State::Read:
        // A program that keeps no record changed the list and left the
        // record as it stood: it tells nothing of this list.
        if (file.record.list == list) {
            ancestry.version = file.record.version;
            ancestry.recorded = file.record.lineage;
        } else {
            ancestry.unknownBecause =
                tr("%1 holds another list than its record describes (the Windows version or a "
                   "text editor changed it)")
                    .arg(fileName);
        }
        break;
    }
    ancestry.common = history.commonVersions(ancestry.version, ancestry.recorded);
    if (ancestry.common.isEmpty() && !ancestry.unknownBecause) {
        ancestry.unknownBecause =
            tr("%1 grew from no version of the list that this machine has kept").arg(fileName);
    }
    return ancestry;
}

// The lines one list holds more often than the other, a few of them: what a
// merge kept or dropped, for the sync log.
QString moreIn(const SnippetList &list, const SnippetList &than) {
    constexpr qsizetype kMostNamed = 12;
    QHash<QByteArrayView, qsizetype> counts;
    for (qsizetype at = 0; at < than.size(); ++at)
        ++counts[than.utf8(at)];
    QStringList named;
    for (qsizetype at = 0; at < list.size() && named.size() < kMostNamed; ++at) {
        if (counts[list.utf8(at)]-- <= 0)
            named.append(list.at(at));
    }
    return named.join(QStringLiteral(" | "));
}

void logChanges(const char *what, const ListHistory &history, VersionId theirs,
                const QList<qsizetype> &common, const QString &kept, const QString &dropped) {
    QStringList bases;
    for (const qsizetype at : common)
        bases.append(history.versionAt(at).toString());
    qCDebug(synclog, "%s %s (head %s), from %s: kept of theirs [%s], dropped of ours [%s]", what,
            qPrintable(theirs.toString()), qPrintable(history.head().toString()),
            bases.isEmpty() ? "nothing known" : qPrintable(bases.join(u',')), qPrintable(kept),
            qPrintable(dropped));
}

void logMerge(const char *what, const ListHistory &history, VersionId theirs,
              const QList<qsizetype> &common, const SnippetList &ours, const SnippetList &merged) {
    if (synclog().isDebugEnabled())
        logChanges(what, history, theirs, common, moreIn(merged, ours), moreIn(ours, merged));
}

QString unionLine(const QString &because) {
    return tr("merged by union, as %1: no line was lost, and lines removed elsewhere "
              "may come back")
        .arg(because);
}
} // namespace

Provenance provenanceOf(const FileRecord &file, VersionId list) {
    if (file.state == FileRecord::State::Read && file.record.list == list)
        return {file.record.version, file.record.lineage};
    return {list, {}};
}

Arrival arriveInFile(ListHistory &history, const SnippetList &ours, LoadedList theirs,
                     const Fingerprint &print, const QString &fileName) {
    const Ancestry ancestry = ancestryOf(history, theirs.record, print.version, fileName);
    Arrival arrival;
    if (ancestry.common.contains(history.headIndex())) {
        // The file grew from what this machine has: its changes stand, and
        // so do those not yet saved here.
        arrival.list = versionOf(ours) == history.headContent()
                           ? std::move(theirs.snippets)
                           : mergeLists(history.countsAt(ancestry.common), theirs.snippets, ours);
    } else if (history.grewFrom(ancestry.version, ancestry.recorded)) {
        // An older version of what this machine has: the file went back,
        // and holds nothing new. What this machine has must go back in.
        arrival.list = ours;
        arrival.mustSave = true;
        logMerge("an older version in the file:", history, ancestry.version, ancestry.common, ours,
                 arrival.list);
        return arrival;
    } else {
        arrival.list = ancestry.common.isEmpty()
                           ? unionLists(theirs.snippets, ours)
                           : mergeLists(history.countsAt(ancestry.common), theirs.snippets, ours);
        // The file lost what this machine had: a winner from another
        // machine, this one's version moved aside or lost.
        arrival.mustSave = arrival.list != theirs.snippets;
        if (ancestry.common.isEmpty())
            arrival.unionBecause = unionLine(*ancestry.unknownBecause);
    }
    arrival.changed = arrival.list != ours;
    logMerge("in the file:", history, ancestry.version, ancestry.common, ours, arrival.list);
    history.advance(print, ancestry.version, ancestry.recorded);
    return arrival;
}

CopyArrival arriveAsCopy(ListHistory &history, ListMerger &ours, LoadedList copy,
                         const Fingerprint &print, const QString &copyName) {
    CopyArrival arrival;
    // A version what the window shows grew from already (a copy taken in
    // before, and brought back by the sync tool from a machine that had not
    // yet removed it).
    const Ancestry ancestry = ancestryOf(history, copy.record, print.version, copyName);
    if (history.grewFrom(ancestry.version, ancestry.recorded)) {
        arrival.grownFrom = true;
        return arrival;
    }
    arrival.changed = ancestry.common.isEmpty()
                          ? ours.unite(std::move(copy.snippets))
                          : ours.merge(history.countsAt(ancestry.common), std::move(copy.snippets));
    if (ancestry.common.isEmpty())
        arrival.unionBecause = unionLine(*ancestry.unknownBecause);
    if (synclog().isDebugEnabled()) {
        const QString separator = QStringLiteral(" | ");
        logChanges("a conflict copy:", history, ancestry.version, ancestry.common,
                   ours.lastAdded().join(separator), ours.lastRemoved().join(separator));
    }
    // Kept as a version what the window grew from: one that grows from it
    // later is merged against it.
    history.advance(print, ancestry.version, ancestry.recorded);
    return arrival;
}
