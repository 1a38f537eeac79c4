#include "storage/listmerge.h"

#include "storage/textdigest.h"
#include "storage/textnumbers.h"

#include <QString>
#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace {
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

// Both lists laid out, `ours` leading, each text as many times as `roomOf`
// says from the counts and digests of all texts, by their numbers.
template <typename RoomOf>
SnippetList combined(const SnippetList &ours, const SnippetList &theirs, RoomOf roomOf) {
    TextNumbers numbers(std::max(ours.size(), theirs.size()));
    std::vector<Counts> counts;
    const std::vector<quint32> ourLines = numbered(numbers, counts, ours, &Counts::ours);
    const std::vector<quint32> theirLines = numbered(numbers, counts, theirs, &Counts::theirs);
    std::vector<qsizetype> room = roomOf(counts, numbers.digests());
    const Side ourSide{ours, ourLines};
    const Side theirSide{theirs, theirLines};
    return laidOut(ourSide, theirSide, std::move(room));
}
} // namespace

SnippetList mergeLists(const BaseCounts &base, const SnippetList &leading,
                       const SnippetList &other) {
    // Only the texts either side holds matter: one neither holds stays gone.
    return combined(leading, other,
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

SnippetList unionLists(const SnippetList &leading, const SnippetList &other) {
    return combined(
        leading, other,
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

struct ListMerger::State {
    // What a text stands as now: the first `oursKept` of its lines in ours,
    // then `added` lines after ours, the last of them at `lastAdded`.
    struct Text {
        qint32 oursKept = 0;
        qint32 added = 0;
        qint32 lastAdded = -1;
        qint32 theirs = 0; // in the version being merged
        qint32 room = 0;   // what it is to stand as after that merge
        qint32 count() const { return oursKept + added; }
    };
    // A line added after ours; `before` is the line of the same text added
    // before it that stood when it was added.
    struct Added {
        quint32 number;
        qint32 before;
        bool stands;
    };
    static constexpr qsizetype kNamed = 12;

    explicit State(const SnippetList &list)
        : ours(list)
        , numbers(list.size())
        , ourLines(numbered(list)) {
        for (const quint32 number : ourLines)
            ++texts[number].oursKept;
    }

    std::vector<quint32> numbered(const SnippetList &list) {
        std::vector<quint32> lines(size_t(list.size()));
        for (qsizetype position = 0; position < list.size(); ++position) {
            const QByteArrayView text = list.utf8(position);
            const quint32 number = numbers.numberOf(text, textDigest(text));
            if (number == texts.size())
                texts.emplace_back();
            lines[size_t(position)] = number;
        }
        return lines;
    }

    // Takes `list` in as the version to merge: its texts numbered and
    // counted, those it holds given back, once each.
    std::vector<quint32> take(SnippetList list) {
        // The numbers keep views of the texts: kept where they stay put.
        theirLists.push_back(std::move(list));
        theirLines = numbered(theirLists.back());
        std::vector<quint32> held;
        for (const quint32 number : theirLines) {
            if (texts[number].theirs++ == 0)
                held.push_back(number);
        }
        added.clear();
        removed.clear();
        changed = false;
        return held;
    }

    void remove(quint32 number, qint32 lines) {
        Text &text = texts[number];
        changed = changed || lines > 0;
        for (qint32 at = 0; at < lines; ++at) {
            if (removed.size() < kNamed)
                removed.append(QString::fromUtf8(numbers.text(number)));
            if (text.added > 0) {
                Added &last = addedLines[size_t(text.lastAdded)];
                last.stands = false;
                text.lastAdded = last.before;
                --text.added;
            } else {
                --text.oursKept;
            }
        }
    }

    // Each text held where `room` says, its lines past that removed from
    // the end, and theirs added in their order while it has room.
    bool apply(const std::vector<quint32> &held) {
        for (const quint32 number : held)
            remove(number, std::max(0, texts[number].count() - texts[number].room));
        for (const quint32 number : theirLines) {
            Text &text = texts[number];
            if (text.count() >= text.room)
                continue;
            addedLines.push_back({number, text.lastAdded, true});
            text.lastAdded = qint32(addedLines.size() - 1);
            ++text.added;
            changed = true;
            if (added.size() < kNamed)
                added.append(QString::fromUtf8(numbers.text(number)));
        }
        for (const quint32 number : held)
            texts[number].theirs = 0;
        return changed;
    }

    const SnippetList &ours;
    TextNumbers numbers;
    std::vector<Text> texts; // by number
    std::vector<quint32> ourLines;
    std::deque<SnippetList> theirLists;
    std::vector<quint32> theirLines; // of the version being merged
    std::vector<Added> addedLines;
    QStringList added;
    QStringList removed;
    bool changed = false;
};

ListMerger::ListMerger(const SnippetList &ours)
    : m_ours(ours) {}

ListMerger::~ListMerger() = default;

ListMerger::State &ListMerger::state() {
    if (!m_state)
        m_state = std::make_unique<State>(m_ours);
    return *m_state;
}

bool ListMerger::unite(SnippetList theirs) {
    State &state = this->state();
    const std::vector<quint32> held = state.take(std::move(theirs));
    for (const quint32 number : held) {
        State::Text &text = state.texts[number];
        text.room = std::max(text.count(), text.theirs);
    }
    return state.apply(held);
}

bool ListMerger::merge(const BaseCounts &base, SnippetList theirs) {
    State &state = this->state();
    const std::vector<quint32> held = state.take(std::move(theirs));
    std::vector<quint64> digests(held.size());
    for (size_t at = 0; at < held.size(); ++at)
        digests[at] = state.numbers.digests()[held[at]];
    const std::vector<qsizetype> inBase = base.countsOf(digests);
    for (size_t at = 0; at < held.size(); ++at) {
        State::Text &text = state.texts[held[at]];
        text.room = qint32(merged({inBase[at], text.count(), text.theirs}));
    }
    // What theirs removed: the base's texts it lacks go, as many as the base
    // held, from those here.
    for (const BaseCounts::Held &gone : base.held()) {
        const qint64 number = state.numbers.find(gone.digest);
        if (number < 0 || state.texts[size_t(number)].theirs > 0)
            continue;
        const State::Text &text = state.texts[size_t(number)];
        state.remove(quint32(number), qint32(std::min<qsizetype>(text.count(), gone.count)));
    }
    return state.apply(held);
}

const QStringList &ListMerger::lastAdded() const {
    static const QStringList none;
    return m_state ? m_state->added : none;
}

const QStringList &ListMerger::lastRemoved() const {
    static const QStringList none;
    return m_state ? m_state->removed : none;
}

SnippetList ListMerger::result() const {
    if (!m_state)
        return m_ours;
    const State &state = *m_state;
    std::vector<qint32> met(state.texts.size());
    std::vector<bool> kept(state.ourLines.size());
    qsizetype lines = 0;
    qsizetype bytes = 0;
    for (size_t position = 0; position < kept.size(); ++position) {
        const quint32 number = state.ourLines[position];
        if (met[number]++ < state.texts[number].oursKept) {
            kept[position] = true;
            ++lines;
            bytes += state.ours.utf8(qsizetype(position)).size();
        }
    }
    for (const State::Added &line : state.addedLines) {
        if (line.stands) {
            ++lines;
            bytes += state.numbers.text(line.number).size();
        }
    }
    SnippetList result;
    result.reserve(lines, bytes);
    for (size_t position = 0; position < kept.size(); ++position) {
        if (kept[position])
            result.appendUtf8(state.ours.utf8(qsizetype(position)));
    }
    for (const State::Added &line : state.addedLines) {
        if (line.stands)
            result.appendUtf8(state.numbers.text(line.number));
    }
    return result;
}
