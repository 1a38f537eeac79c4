/*
 * Counts the texts of a list by their digests and works out how those counts differ between
 * versions. fingerprintOf() digests a list, changesBetween() compares two sets of counts,
 * combined() chains such changes, and BaseCounts applies them to counts it does not own, which
 * must outlive it. Everything rests on sorted order: the comparisons walk two sorted sequences
 * side by side and the look-ups search by halves, so an unsorted vector would give wrong counts
 * without any error.
 */
#include "storage/textcounts.h"

#include <algorithm>

namespace {
// Sorted eleven bits at a time, lowest first: six passes over a million
// digests cost a fraction of std::sort, which a save pays for every list.
constexpr int kRadixBits = 11;
constexpr quint64 kRadixMask = (quint64(1) << kRadixBits) - 1;
constexpr int kDigestBits = 64;

// `items` in the order of their 64-bit `key`.
template <typename Item, typename Key> void radixSort(std::vector<Item> &items, Key key) {
    std::vector<Item> other(items.size());
    for (int shift = 0; shift < kDigestBits; shift += kRadixBits) {
        // Each count goes one slot above its digit, so that after the running sum starts[d] is the
        // number of items with a smaller digit, the place of the first d. Digits 3, 1, 3 give
        // starts[1] = 0 and starts[3] = 1.
        std::vector<size_t> starts(kRadixMask + 2);
        for (const Item &item : items)
            ++starts[((key(item) >> shift) & kRadixMask) + 1];
        for (size_t bucket = 1; bucket < starts.size(); ++bucket)
            starts[bucket] += starts[bucket - 1];
        // Items are placed in their present order, so equal digits keep the order of the passes
        // before. Without that, the lower bits' sorting would be lost.
        for (const Item &item : items)
            other[starts[(key(item) >> shift) & kRadixMask]++] = item;
        items.swap(other);
    }
}

qsizetype countIn(const std::vector<quint64> &sorted, quint64 digest) {
    const auto [first, last] = std::equal_range(sorted.cbegin(), sorted.cend(), digest);
    return last - first;
}
} // namespace

TextCounts::TextCounts(std::vector<quint64> digests)
    : m_digests(std::move(digests)) {
    // Copies of a text stay as equal neighbours, one entry each. Sorting also makes two lists with
    // the same texts in different order compare equal.
    radixSort(m_digests, [](quint64 digest) { return digest; });
}

qsizetype TextCounts::countOf(quint64 digest) const {
    return countIn(m_digests, digest);
}

Fingerprint fingerprintOf(const SnippetList &snippets) {
    std::vector<quint64> digests(size_t(snippets.size()));
    ListDigest version;
    for (qsizetype position = 0; position < snippets.size(); ++position) {
        const quint64 digest = textDigest(snippets.utf8(position));
        digests[size_t(position)] = digest;
        version.add(digest);
    }
    return {version.finish(), TextCounts(std::move(digests))};
}

CountChanges changesBetween(const TextCounts &from, const TextCounts &to) {
    CountChanges changes;
    const std::vector<quint64> &a = from.digests();
    const std::vector<quint64> &b = to.digests();
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() || j < b.size()) {
        // The smaller of the two heads comes next, or the one left when a side has run out. From
        // {5, 5, 9} to {5, 7} this gives 5: -1, 7: +1, 9: -1.
        const quint64 digest = j == b.size() || (i < a.size() && a[i] < b[j]) ? a[i] : b[j];
        qint32 change = 0;
        for (; i < a.size() && a[i] == digest; ++i)
            --change;
        for (; j < b.size() && b[j] == digest; ++j)
            ++change;
        if (change != 0)
            changes.push_back({digest, change});
    }
    return changes;
}

CountChanges combined(const CountChanges &first, const CountChanges &second) {
    CountChanges sum;
    sum.reserve(first.size() + second.size());
    auto a = first.cbegin();
    auto b = second.cbegin();
    while (a != first.cend() || b != second.cend()) {
        CountChange next;
        if (b == second.cend() || (a != first.cend() && a->digest < b->digest)) {
            next = *a++;
        } else if (a == first.cend() || b->digest < a->digest) {
            next = *b++;
        } else {
            next = {a->digest, a->change + b->change};
            ++a;
            ++b;
        }
        // Changes that cancel out, such as +1 and then -1, leave no entry, as in changesBetween().
        if (next.change != 0)
            sum.push_back(next);
    }
    return sum;
}

qint32 BaseCounts::mostChange(quint64 digest) const {
    qint32 most = 0;
    for (size_t at = 0; at < m_versions.size(); ++at) {
        const CountChanges &changes = m_versions[at];
        const auto change = std::lower_bound(
            changes.cbegin(), changes.cend(), digest,
            [](const CountChange &entry, quint64 wanted) { return entry.digest < wanted; });
        const qint32 changed =
            change != changes.cend() && change->digest == digest ? change->change : 0;
        // The first version sets the value even when negative; starting the maximum from 0 would
        // turn -2 and -1 into 0 instead of -1. A version without an entry counts as 0.
        most = at == 0 ? changed : std::max(most, changed);
    }
    return most;
}

qsizetype BaseCounts::countOf(quint64 digest) const {
    return m_counts->countOf(digest) + mostChange(digest);
}

std::vector<qsizetype> BaseCounts::countsOf(const std::vector<quint64> &digests) const {
    // In the order of the digests, side by side with the sorted counts: a
    // look-up each would miss the cache at every step of its search.
    struct Asked {
        quint64 digest;
        size_t at;
    };
    std::vector<Asked> asked(digests.size());
    for (size_t at = 0; at < digests.size(); ++at)
        asked[at] = {digests[at], at};
    radixSort(asked, [](const Asked &one) { return one.digest; });
    std::vector<qsizetype> counts(digests.size());
    const std::vector<quint64> &held = m_counts->digests();
    auto next = held.cbegin();
    for (const Asked &one : asked) {
        // The search goes on from the last place found, which the sorted order allows. next stays
        // on the first equal digest, so a text asked for twice is counted in full both times.
        next = std::lower_bound(next, held.cend(), one.digest);
        qsizetype count = 0;
        for (auto same = next; same != held.cend() && *same == one.digest; ++same)
            ++count;
        counts[one.at] = count + mostChange(one.digest);
    }
    return counts;
}

std::vector<BaseCounts::Held> BaseCounts::held() const {
    // Those the counts hold, and those the changes may add.
    std::vector<quint64> texts = m_counts->digests();
    // unique() drops neighbours alone, which suffices as the digests are sorted.
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    for (const CountChanges &changes : m_versions) {
        std::vector<quint64> more;
        more.reserve(texts.size() + changes.size());
        auto change = changes.cbegin();
        for (const quint64 text : texts) {
            // Merges the version's digests into texts, in order and each once, as the next
            // version's round and the result rely on.
            for (; change != changes.cend() && change->digest < text; ++change)
                more.push_back(change->digest);
            if (change != changes.cend() && change->digest == text)
                ++change;
            more.push_back(text);
        }
        for (; change != changes.cend(); ++change)
            more.push_back(change->digest);
        texts = std::move(more);
    }
    const std::vector<qsizetype> counts = countsOf(texts);
    std::vector<Held> held;
    held.reserve(texts.size());
    for (size_t at = 0; at < texts.size(); ++at) {
        // A text whose copies are gone in every version comes to 0 and is left out; if one version
        // kept a copy, it stays.
        if (counts[at] > 0)
            held.push_back({texts[at], counts[at]});
    }
    return held;
}
