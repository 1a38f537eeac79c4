#pragma once

#include "common/snippetlist.h"
#include "storage/textdigest.h"

#include <QtGlobal>
#include <vector>

// A version of the list as what a merge needs of it when it is the version
// both sides started from: how many times each text stands in it. Kept as
// the sorted digests of its texts (see textdigest.h), eight bytes a snippet
// where a copy of the list would cost its whole text.
class TextCounts {
public:
    TextCounts() = default;
    // Takes the digests in any order.
    explicit TextCounts(std::vector<quint64> digests);

    qsizetype size() const { return qsizetype(m_digests.size()); }
    qsizetype countOf(quint64 digest) const;
    const std::vector<quint64> &digests() const { return m_digests; }

    friend bool operator==(const TextCounts &, const TextCounts &) = default;

private:
    std::vector<quint64> m_digests; // sorted
};

// A list's fingerprint and its counts, from one pass over its texts.
struct Fingerprint {
    VersionId version;
    TextCounts counts;
};
Fingerprint fingerprintOf(const SnippetList &snippets);

// How the counts of one version turn into those of another: for each text
// whose count differs, by how much. Sorted by digest. Between two versions a
// few edits apart this is a few entries, whatever the list's length.
struct CountChange {
    quint64 digest = 0;
    qint32 change = 0;

    friend bool operator==(const CountChange &, const CountChange &) = default;
};
using CountChanges = std::vector<CountChange>;

CountChanges changesBetween(const TextCounts &from, const TextCounts &to);
// The changes of `first`, then those of `second`, as one.
CountChanges combined(const CountChanges &first, const CountChanges &second);

// What a merge starts from: the counts of the version both sides grew from,
// known as those of another version changed by `changes`, without building
// them anew, for a merge asks for the few texts it meets. Where both grew
// from several versions, none grown from another (each merged what the other
// had), each text counts as in the one that holds it most.
class BaseCounts {
public:
    BaseCounts(const TextCounts &counts, std::vector<CountChanges> versions)
        : m_counts(&counts)
        , m_versions(std::move(versions)) {}
    qsizetype countOf(quint64 digest) const;
    // The counts of many texts at once, in the order asked.
    std::vector<qsizetype> countsOf(const std::vector<quint64> &digests) const;
    // Every text it holds, with its count, in the order of their digests.
    struct Held {
        quint64 digest = 0;
        qsizetype count = 0;
    };
    std::vector<Held> held() const;

private:
    qint32 mostChange(quint64 digest) const;

    const TextCounts *m_counts;
    std::vector<CountChanges> m_versions; // each as changes to m_counts
};
