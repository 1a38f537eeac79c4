#pragma once

#include "common/snippetlist.h"
#include "storage/listfile.h"
#include "storage/listhistory.h"
#include "storage/listmerge.h"
#include "storage/textcounts.h"

#include <QString>
#include <optional>

// What to make of a version of the list that comes from elsewhere, given
// what the window shows (`ours`) and the versions this machine has seen
// (`history`). Where the arriving version's record names a version kept here
// that both grew from, the two are merged three ways against it: what either
// side removed stays removed, what either side added stays. Where nothing is
// known of what they grew from, they are merged by union: nothing is lost,
// and a line removed on one side may come back.

struct Arrival {
    SnippetList list;     // what to show
    bool changed = false; // whether it differs from ours
    // Whether the arriving version lacks what only this machine has, a
    // version saved here among it, so that it must be saved again.
    bool mustSave = false;
    // Where the union was taken, why: for a line on stderr.
    std::optional<QString> unionBecause;
};

// What a file's list, of fingerprint `list`, is to this machine: the version
// its record names, and what that grew from; where the record is missing,
// damaged, or describes another list, a version known by its list alone.
struct Provenance {
    VersionId version;
    Lineage lineage;
};
Provenance provenanceOf(const FileRecord &file, VersionId list);

// A version that another machine put in place of the list file: `theirs`,
// read from `fileName`, of fingerprint `print`, not the head of `history`.
// It becomes the head. The file's order comes first, then what ours adds.
Arrival arriveInFile(ListHistory &history, const SnippetList &ours, LoadedList theirs,
                     const Fingerprint &print, const QString &fileName);

// What a conflict copy did to the list the window is to show.
struct CopyArrival {
    bool changed = false;
    // Whether ours grew from it already: it brings nothing.
    bool grownFrom = false;
    std::optional<QString> unionBecause;
};

// A version that a sync tool left beside the list as a conflict copy,
// merged into `ours`: ours keeps its order, and what the copy adds follows.
// What the window shows grows from it from now on: it becomes the head, and
// a save names it.
CopyArrival arriveAsCopy(ListHistory &history, ListMerger &ours, LoadedList copy,
                         const Fingerprint &print, const QString &copyName);
