#pragma once

#include "storage/listrecord.h"
#include "storage/textcounts.h"
#include "storage/textdigest.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

// What a merge starts from: the versions of the list that what the window
// shows was made from, as this machine has seen them. Each was loaded, taken
// in from the file, or saved here, in that order, the newest (the head)
// last. Only the head's text counts are kept whole; each older version is
// kept as the changes that turn the counts of the one after it into its own,
// which between versions a few edits apart are a few entries. So a list of
// a million snippets costs eight megabytes here, not a second copy of it.
//
// The merge base is only ever a version this machine really saw: a file's
// record can name which of them it grew from, but never what they held.
class ListHistory {
public:
    // Bounds on what is kept: the oldest versions go first.
    static constexpr qsizetype kMostVersions = 256;
    static constexpr qsizetype kMostChanges = 1'000'000;

    struct Version {
        VersionId id;
        CountChanges back; // turns the next version's counts into this one's
    };
    // What is kept on disk: all but the head's counts, which the list file
    // or the copy of the head's list gives back.
    struct Saved {
        std::vector<Version> versions;
        QList<VersionId> ancestry;
    };

    ListHistory() = default;
    ListHistory(Saved saved, TextCounts headCounts);

    bool isEmpty() const { return m_versions.empty(); }
    VersionId head() const { return m_versions.back().id; }
    const TextCounts &headCounts() const { return m_headCounts; }

    // Forgets everything before this version.
    void start(const Fingerprint &version);
    // What the window shows now grew from `version` too, whose record (if
    // any) names `itsAncestry`: it becomes the head.
    void advance(const Fingerprint &version, const QList<VersionId> &itsAncestry);
    // What the window shows grew from a version known only by its record
    // too: the next save names it among its ancestors.
    void noteAncestor(VersionId version, const QList<VersionId> &itsAncestry);

    // The newest version kept here that is `version` or that its record
    // names among its ancestors: one both sides grew from. None when there
    // is none.
    std::optional<qsizetype> commonVersion(VersionId version,
                                           const QList<VersionId> &itsAncestry) const;
    bool isHead(qsizetype index) const { return index == qsizetype(m_versions.size()) - 1; }
    VersionId versionAt(qsizetype index) const { return m_versions[size_t(index)].id; }
    bool contains(VersionId version) const;
    ChangedCounts countsAt(qsizetype index) const;

    // The record of a save of version `saved`, made from the head.
    ListRecord recordFor(VersionId saved) const;

    QByteArray toBytes(const QString &listFile) const;
    // None where the bytes are damaged or belong to another list file.
    static std::optional<Saved> fromBytes(const QByteArray &bytes, const QString &listFile);

private:
    void trim();

    std::vector<Version> m_versions;
    TextCounts m_headCounts;
    // The versions the head grew from, newest first, as far as known: those
    // kept above, and those that records named.
    QList<VersionId> m_ancestry;
};
