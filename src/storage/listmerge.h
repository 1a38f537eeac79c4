#pragma once

#include "common/snippetlist.h"
#include "storage/textcounts.h"

// Lists that two machines changed apart, brought together. A list is taken
// as a multiset of lines: the same text may stand more than once, and what
// a side did to a text is how many of it it added or removed. Both run in
// time linear in the lists' lengths, but for looking each text up in the
// counts of the version both sides started from.

// Which side's order a merge keeps: the lines of the leading side come
// first, in its order, then those the other side adds, in theirs.
enum class Lead { Ours, Theirs };

// The three-way merge of `ours` and `theirs`, both changed from a version
// they had in common, of which `base` holds the counts. Per text, what one
// side added is kept and what one side removed stays removed; where both
// sides did the same (both added a text, or both removed it), it counts once,
// the larger of the two.
SnippetList mergeLists(const BaseCounts &base, const SnippetList &ours, const SnippetList &theirs,
                       Lead lead);

// `ours` and `theirs` where nothing is known of what they were changed from:
// each text as many times as the side that holds it most. Nothing is removed.
SnippetList unionLists(const SnippetList &ours, const SnippetList &theirs, Lead lead);

// Where the snippet at `row` of `before` stands in `after`, a merge of it:
// the same text, and the same occurrence of it among equal texts (the
// second "a" stays the second). -1 where `after` holds it fewer times, or
// for a row that is none.
qsizetype sameSnippetRow(const SnippetList &before, qsizetype row, const SnippetList &after);
