#include "storage/listmerge.h"

#include <QHashFunctions>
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
    explicit TextNumbers(qsizetype lines)
        : m_slots(std::bit_ceil(size_t(std::max<qsizetype>(lines, 8)) * 2)) {
        m_texts.reserve(size_t(lines));
    }

    quint32 numberOf(QByteArrayView text) {
        const size_t hash = qHash(text);
        const auto tag = quint32(hash >> 32) | 1U; // 0 marks a free slot
        const size_t mask = m_slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot &slot = m_slots[at];
            if (slot.tag == 0) {
                slot = {tag, quint32(m_texts.size())};
                m_texts.push_back(text);
                return slot.number;
            }
            if (slot.tag == tag && m_texts[slot.number] == text)
                return slot.number;
        }
    }
    size_t count() const { return m_texts.size(); }

private:
    struct Slot {
        quint32 tag = 0;
        quint32 number = 0;
    };
    std::vector<Slot> m_slots;
    std::vector<QByteArrayView> m_texts;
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
        const quint32 number = numbers.numberOf(list.utf8(position));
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
} // namespace

SnippetList mergeLists(const SnippetList &base, const SnippetList &ours,
                       const SnippetList &theirs) {
    TextNumbers numbers(std::max({base.size(), ours.size(), theirs.size()}));
    std::vector<Counts> counts;
    numbered(numbers, counts, base, &Counts::base);
    const std::vector<quint32> ourLines = numbered(numbers, counts, ours, &Counts::ours);
    const std::vector<quint32> theirLines = numbered(numbers, counts, theirs, &Counts::theirs);
    std::vector<qsizetype> room(counts.size());
    std::transform(counts.cbegin(), counts.cend(), room.begin(), merged);
    return laidOut({theirs, theirLines}, {ours, ourLines}, std::move(room));
}

SnippetList unionLists(const SnippetList &ours, const SnippetList &copy) {
    TextNumbers numbers(std::max(ours.size(), copy.size()));
    std::vector<Counts> counts;
    const std::vector<quint32> ourLines = numbered(numbers, counts, ours, &Counts::ours);
    const std::vector<quint32> copyLines = numbered(numbers, counts, copy, &Counts::theirs);
    std::vector<qsizetype> room(counts.size());
    std::transform(counts.cbegin(), counts.cend(), room.begin(),
                   [](const Counts &c) { return std::max(c.ours, c.theirs); });
    return laidOut({ours, ourLines}, {copy, copyLines}, std::move(room));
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
