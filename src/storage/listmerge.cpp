#include "storage/listmerge.h"

#include "common/hugepages.h"
#include "storage/textdigest.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

namespace {
// Numbers each distinct text of the lists, 0 up, by its bytes, which stay
// put while the lists are not changed: no text is copied. Open addressing in
// one flat array: with a million lines, the cost is the memory touched, and
// a map of nodes touches several times as much.
class TextNumbers {
public:
    explicit TextNumbers(qsizetype lines) {
        // Faulted in huge pages where the kernel has them: the table is met
        // at random, and a million snippets' table in 4 KiB pages costs a
        // fault a slot where faults are dear.
        const size_t slotCount = std::bit_ceil(size_t(std::max<qsizetype>(lines, 8)) * 2);
        m_slots.reserve(slotCount);
        adviseHugePages(m_slots.data(), qsizetype(slotCount * sizeof(Slot)));
        m_slots.resize(slotCount);
        m_texts.reserve(size_t(lines));
        m_digests.reserve(size_t(lines));
    }

    // The text's number; `digest` is its textDigest(), a hash good enough for
    // the table and kept for what the base counts.
    quint32 numberOf(QByteArrayView text, quint64 digest) {
        // The tag from the digest's high half, the slot from its low one:
        // on a 32-bit machine size_t holds only the low half.
        const auto tag = quint32(digest >> 32) | 1U; // 0 marks a free slot
        const size_t mask = m_slots.size() - 1;
        for (size_t at = size_t(digest) & mask;; at = (at + 1) & mask) {
            Slot &slot = m_slots[at];
            if (slot.tag == 0) {
                slot = {tag, quint32(m_texts.size())};
                m_texts.push_back(text);
                m_digests.push_back(digest);
                return slot.number;
            }
            if (slot.tag == tag && m_texts[slot.number] == text)
                return slot.number;
        }
    }
    size_t count() const { return m_texts.size(); }
    // Each text's digest, by its number.
    const std::vector<quint64> &digests() const { return m_digests; }

private:
    struct Slot {
        quint32 tag = 0;
        quint32 number = 0;
    };
    std::vector<Slot> m_slots;
    std::vector<QByteArrayView> m_texts;
    std::vector<quint64> m_digests;
};

struct Counts {
    qsizetype base = 0;
    qsizetype ours = 0;
    qsizetype theirs = 0;
};

// Each line's text number, counted into `field` of its text's counts.
std::vector<quint32> numbered(TextNumbers &numbers, std::vector<Counts> &counts,
                              const SnippetList &list, qsizetype Counts::*field) {
    std::vector<quint32> lines(size_t(list.size()));
    for (qsizetype position = 0; position < list.size(); ++position) {
        const QByteArrayView text = list.utf8(position);
        const quint32 number = numbers.numberOf(text, textDigest(text));
        if (number == counts.size())
            counts.emplace_back();
        ++(counts[number].*field);
        lines[size_t(position)] = number;
    }
    return lines;
}

// How many times a text stands after both sides' changes.
qsizetype merged(const Counts &counts) {
    const qsizetype ours = counts.ours - counts.base;
    const qsizetype theirs = counts.theirs - counts.base;
    if (ours >= 0 && theirs >= 0)
        return counts.base + std::max(ours, theirs);
    if (ours <= 0 && theirs <= 0)
        return std::max<qsizetype>(0, counts.base + std::min(ours, theirs));
    return counts.base + ours + theirs;
}

// Lays out the lines of `first`, then those of `second`, each while its text
// still has room.
struct Side {
    const SnippetList &list;
    const std::vector<quint32> &numbers;
};
SnippetList laidOut(Side first, Side second, std::vector<qsizetype> room) {
    // Which lines go, first, so that the result's room is taken at once:
    // growing a long list step by step copies it again and again.
    std::vector<bool> kept[2];
    qsizetype lines = 0;
    qsizetype bytes = 0;
    for (int at = 0; at < 2; ++at) {
        const Side &side = at == 0 ? first : second;
        kept[at].resize(side.numbers.size());
        for (size_t position = 0; position < side.numbers.size(); ++position) {
            qsizetype &left = room[side.numbers[position]];
            if (left > 0) {
                --left;
                kept[at][position] = true;
                ++lines;
                bytes += side.list.utf8(qsizetype(position)).size();
            }
        }
    }
    SnippetList result;
    result.reserve(lines, bytes);
    for (int at = 0; at < 2; ++at) {
        const Side &side = at == 0 ? first : second;
        for (size_t position = 0; position < kept[at].size(); ++position) {
            if (kept[at][position])
                result.appendUtf8(side.list.utf8(qsizetype(position)));
        }
    }
    return result;
}

// Both lists laid out in `lead`'s order, each text as many times as `roomOf`
// says from the counts and digests of all texts, by their numbers.
template <typename RoomOf>
SnippetList combined(const SnippetList &ours, const SnippetList &theirs, Lead lead, RoomOf roomOf) {
    TextNumbers numbers(std::max(ours.size(), theirs.size()));
    std::vector<Counts> counts;
    const std::vector<quint32> ourLines = numbered(numbers, counts, ours, &Counts::ours);
    const std::vector<quint32> theirLines = numbered(numbers, counts, theirs, &Counts::theirs);
    std::vector<qsizetype> room = roomOf(counts, numbers.digests());
    const Side ourSide{ours, ourLines};
    const Side theirSide{theirs, theirLines};
    return lead == Lead::Theirs ? laidOut(theirSide, ourSide, std::move(room))
                                : laidOut(ourSide, theirSide, std::move(room));
}
} // namespace

SnippetList mergeLists(const BaseCounts &base, const SnippetList &ours, const SnippetList &theirs,
                       Lead lead) {
    // Only the texts either side holds matter: one neither holds stays gone.
    return combined(ours, theirs, lead,
                    [&base](std::vector<Counts> &counts, const std::vector<quint64> &digests) {
                        const std::vector<qsizetype> inBase = base.countsOf(digests);
                        std::vector<qsizetype> room(counts.size());
                        for (size_t number = 0; number < counts.size(); ++number) {
                            counts[number].base = inBase[number];
                            room[number] = merged(counts[number]);
                        }
                        return room;
                    });
}

SnippetList unionLists(const SnippetList &ours, const SnippetList &theirs, Lead lead) {
    return combined(
        ours, theirs, lead,
        [](const std::vector<Counts> &counts, const std::vector<quint64> & /*digests*/) {
            std::vector<qsizetype> room(counts.size());
            std::transform(counts.cbegin(), counts.cend(), room.begin(),
                           [](const Counts &c) { return std::max(c.ours, c.theirs); });
            return room;
        });
}

qsizetype sameSnippetRow(const SnippetList &before, qsizetype row, const SnippetList &after) {
    if (row < 0 || row >= before.size())
        return -1;
    const QByteArrayView text = before.utf8(row);
    qsizetype occurrence = 0;
    for (qsizetype position = 0; position < row; ++position)
        occurrence += before.utf8(position) == text ? 1 : 0;
    for (qsizetype position = 0; position < after.size(); ++position) {
        if (after.utf8(position) == text && occurrence-- == 0)
            return position;
    }
    return -1;
}
