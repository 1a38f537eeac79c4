/*
 * Estimates the undo commands an edit adds by comparing the text before and after it, and sums
 * them against a limit.
 */
#include "snippets/undobudget.h"

#include <algorithm>

qsizetype undoCommandsFor(QStringView before, QStringView after, qsizetype selected) {
    const qsizetype shorter = std::min(before.size(), after.size());
    const qsizetype prefix =
        std::mismatch(before.begin(), before.begin() + shorter, after.begin()).first -
        before.begin();
    // Stops short of the prefix, so no character counts twice: "aa" to "aaa" gives prefix 2,
    // suffix 0.
    const qsizetype suffix =
        std::mismatch(before.rbegin(), before.rbegin() + (shorter - prefix), after.rbegin()).first -
        before.rbegin();
    const qsizetype removed = std::max(before.size() - prefix - suffix,
                                       std::clamp<qsizetype>(selected, 0, before.size()));
    // "abcd" to "abXd" with all 4 selected: 4 out, 4 in and 2 markers make 10.
    const qsizetype inserted = after.size() - before.size() + removed;
    return removed + inserted + UndoBudget::kMarkersPerChange;
}

bool UndoBudget::charge(QStringView before, QStringView after, qsizetype selected) {
    m_commands += undoCommandsFor(before, after, selected);
    return m_commands > m_limitCommands;
}
