#pragma once

#include "common/snippetlist.h"

// Lists that two machines changed apart, brought together. A list is taken
// as a multiset of lines: the same text may stand more than once, and what
// a side did to a text is how many of it it added or removed. Both run in
// time linear in the lists' lengths.

// The three-way merge of `ours` and `theirs`, both changed from `base`, the
// list they last had in common. Per text, what one side added is kept and
// what one side removed stays removed; where both sides did the same (both
// added a text, or both removed it), it counts once, the larger of the two.
// The order is that of `theirs` (the file), then the lines of `ours` that it
// lacks, in their order.
SnippetList mergeLists(const SnippetList &base, const SnippetList &ours, const SnippetList &theirs);

// `ours` with the lines of `copy`, a copy whose history is unknown, that
// `ours` lacks: each text as many times as the side that holds it most.
// Nothing is removed. The order is that of `ours`, then the copy's lines it
// lacks, in their order.
SnippetList unionLists(const SnippetList &ours, const SnippetList &copy);

// Where the snippet at `row` of `before` stands in `after`, a merge of it:
// the same text, and the same occurrence of it among equal texts (the
// second "a" stays the second). -1 where `after` holds it fewer times, or
// for a row that is none.
qsizetype sameSnippetRow(const SnippetList &before, qsizetype row, const SnippetList &after);
