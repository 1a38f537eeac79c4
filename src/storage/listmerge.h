#pragma once

#include "common/snippetlist.h"
#include "storage/textcounts.h"

#include <QStringList>
#include <memory>

// Lists that two machines changed apart, brought together. A list is taken
// as a multiset of lines: the same text may stand more than once, and what
// a side did to a text is how many of it it added or removed. Both run in
// time linear in the lists' lengths, but for looking each text up in the
// counts of the version both sides started from.

// The three-way merge of two lists, `leading` and `other`, both changed
// from a version they had in common, of which `base` holds the counts. Per
// text, what one side added is kept and what one side removed stays removed;
// where both sides did the same (both added a text, or both removed it), it
// counts once, the larger of the two. The lines of `leading` come first, in
// its order, then those `other` adds, in its.
SnippetList mergeLists(const BaseCounts &base, const SnippetList &leading,
                       const SnippetList &other);

// The same where nothing is known of what they were changed from: each text
// as many times as the side that holds it most. Nothing is removed.
SnippetList unionLists(const SnippetList &leading, const SnippetList &other);

// Versions merged into `ours` one after the other, each into what the one
// before gave leading, as mergeLists() or unionLists() would: ours keeps its
// order, and what each adds follows. But each costs its own length
// (and its base's, for a three-way merge), where those calls cost the list's
// every time: ours is met only by the first merge and by result(). For a
// folder of conflict copies beside a long list. `ours` must outlive it.
class ListMerger {
public:
    explicit ListMerger(const SnippetList &ours);
    ~ListMerger();
    ListMerger(const ListMerger &) = delete;
    ListMerger &operator=(const ListMerger &) = delete;

    // Each gives whether the list changed.
    bool merge(const BaseCounts &base, SnippetList theirs);
    bool unite(SnippetList theirs);
    // A few of the texts the last merge added, and of those it removed: for
    // the sync log.
    const QStringList &lastAdded() const;
    const QStringList &lastRemoved() const;

    SnippetList result() const;

private:
    struct State;
    State &state();

    const SnippetList &m_ours;
    std::unique_ptr<State> m_state;
};

// Where the snippet at `row` of `before` stands in `after`, a merge of it:
// the same text, and the same occurrence of it among equal texts (the
// second "a" stays the second). -1 where `after` holds it fewer times, or
// for a row that is none.
qsizetype sameSnippetRow(const SnippetList &before, qsizetype row, const SnippetList &after);
