#pragma once

#include "storage/listrecord.h"
#include "storage/textcounts.h"
#include "storage/textdigest.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

// What a merge starts from: the versions of the list that what the window
// shows grew from, as this machine has seen them. Each was loaded, taken in
// from the file, or saved here, in that order, the newest (the head) last.
// Only the head's text counts are kept whole; each older version is kept as
// the changes that turn the counts of the one after it into its own, which
// between versions a few edits apart are a few entries. So a list of a
// million snippets costs eight megabytes here, not a second copy of it.
//
// The merge base is only ever a version this machine really saw: a file's
// record can name which of them it grew from, but never what they held.
class ListHistory {
public:
    // Bounds on what is kept. Past them, the oldest versions that this
    // machine did not save go first: its own saves are what a machine that
    // comes back after weeks names among what it grew from.
    static constexpr qsizetype kMostVersions = 512;
    static constexpr qsizetype kMostChanges = 1'000'000;

    struct Version {
        VersionId id;      // the version, as records name it
        VersionId content; // the fingerprint of its list
        CountChanges back; // turns the next version's counts into this one's
        // What it grew from, as far as known (its newest ancestors only):
        // tells which of two versions kept here grew from the other.
        Lineage lineage;
        bool saved = false; // by this machine
    };
    // What is kept on disk: all but the head's counts, which the list file
    // or the copy of the head's list gives back.
    struct Saved {
        quint64 machine = 0;
        std::vector<Version> versions;
        Lineage lineage;
    };

    ListHistory() = default;
    ListHistory(Saved saved, TextCounts headCounts);

    bool isEmpty() const { return m_versions.empty(); }
    VersionId head() const { return m_versions.back().id; }
    VersionId headContent() const { return m_versions.back().content; }
    const TextCounts &headCounts() const { return m_headCounts; }

    // Forgets every version, and starts anew from `version`, of the list of
    // fingerprint `list`, which grew from `itsLineage` as far as known.
    void start(Fingerprint list, VersionId version, const Lineage &itsLineage = {});
    // What the window shows now grew from `version` too: it becomes the head.
    void advance(Fingerprint list, VersionId version, const Lineage &itsLineage);
    // The same for a version this machine saved, as recordFor() recorded it.
    void advanceSaved(Fingerprint list, const ListRecord &record);

    // The versions kept here that both sides grew from: those that are
    // `version` or that its lineage names, but for any that another of them
    // grew from. Mostly one; several where the two sides each merged what
    // the other had. None where there is none.
    QList<qsizetype> commonVersions(VersionId version, const Lineage &itsLineage) const;
    qsizetype headIndex() const { return qsizetype(m_versions.size()) - 1; }
    VersionId versionAt(qsizetype index) const { return m_versions[size_t(index)].id; }
    // Whether what the window shows grew from `version`, which grew from
    // `itsLineage`: a version kept here or named by a record taken in, or
    // a save of a machine whose same or later save it grew from.
    bool grewFrom(VersionId version, const Lineage &itsLineage) const;
    // What a merge starts from when both sides grew from these versions.
    BaseCounts countsAt(const QList<qsizetype> &indices) const;

    // The record of a save of the list of fingerprint `list`, made from what
    // the window shows: this machine's next save, a version of its own.
    ListRecord recordFor(VersionId list) const;

    QByteArray toBytes(const QString &listFile) const;
    // None where the bytes are damaged or belong to another list file.
    static std::optional<Saved> fromBytes(const QByteArray &bytes, const QString &listFile);

private:
    void push(Fingerprint list, VersionId version, const Lineage &itsLineage, bool saved);
    void trim();

    // Which machine this is, to its records: drawn anew with each history.
    quint64 m_machine = 0;
    std::vector<Version> m_versions;
    TextCounts m_headCounts;
    // What the window shows grew from: the versions kept above, and those
    // that records named.
    Lineage m_lineage;
};
