#pragma once

#include "common/hugepages.h"

#include <QByteArrayView>
#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <vector>

// Numbers each distinct text of the lists a merge meets, 0 up, by its bytes,
// which must stay put while the numbers are in use: no text is copied. Open
// addressing in one flat array: with a million lines, the cost is the memory
// touched, and a map of nodes touches several times as much.
class TextNumbers {
public:
    explicit TextNumbers(qsizetype lines) {
        reserveSlots(std::bit_ceil(size_t(std::max<qsizetype>(lines, 8)) * 2));
        m_texts.reserve(size_t(lines));
        m_digests.reserve(size_t(lines));
    }

    // The text's number; `digest` is its textDigest(), a hash good enough for
    // the table and kept for what the base counts.
    quint32 numberOf(QByteArrayView text, quint64 digest) {
        for (size_t at = firstSlot(digest);; at = nextSlot(at)) {
            Slot &slot = m_slots[at];
            if (slot.tag == 0) {
                const auto number = quint32(m_texts.size());
                slot = {tagOf(digest), number};
                m_texts.push_back(text);
                m_digests.push_back(digest);
                if (m_texts.size() * 4 > m_slots.size() * 3)
                    grow();
                return number;
            }
            if (slot.tag == tagOf(digest) && m_texts[slot.number] == text)
                return slot.number;
        }
    }
    // The number of a text numbered already, by its digest alone, as the base
    // counts know texts; -1 where there is none.
    qint64 find(quint64 digest) const {
        for (size_t at = firstSlot(digest);; at = nextSlot(at)) {
            const Slot &slot = m_slots[at];
            if (slot.tag == 0)
                return -1;
            if (slot.tag == tagOf(digest) && m_digests[slot.number] == digest)
                return slot.number;
        }
    }
    size_t count() const { return m_texts.size(); }
    QByteArrayView text(quint32 number) const { return m_texts[number]; }
    // Each text's digest, by its number.
    const std::vector<quint64> &digests() const { return m_digests; }

private:
    struct Slot {
        quint32 tag = 0;
        quint32 number = 0;
    };

    // The tag from the digest's high half, the slot from its low one: on a
    // 32-bit machine size_t holds only the low half.
    static quint32 tagOf(quint64 digest) { return quint32(digest >> 32) | 1U; } // 0: free
    size_t firstSlot(quint64 digest) const { return size_t(digest) & (m_slots.size() - 1); }
    size_t nextSlot(size_t at) const { return (at + 1) & (m_slots.size() - 1); }

    void reserveSlots(size_t count) {
        // Faulted in huge pages where the kernel has them: the table is met
        // at random, and a million snippets' table in 4 KiB pages costs a
        // fault a slot where faults are dear.
        m_slots.clear();
        m_slots.reserve(count);
        adviseHugePages(m_slots.data(), qsizetype(count * sizeof(Slot)));
        m_slots.resize(count);
    }
    void grow() {
        reserveSlots(m_slots.size() * 2);
        for (size_t number = 0; number < m_digests.size(); ++number) {
            size_t at = firstSlot(m_digests[number]);
            while (m_slots[at].tag != 0)
                at = nextSlot(at);
            m_slots[at] = {tagOf(m_digests[number]), quint32(number)};
        }
    }

    std::vector<Slot> m_slots;
    std::vector<QByteArrayView> m_texts;
    std::vector<quint64> m_digests;
};
