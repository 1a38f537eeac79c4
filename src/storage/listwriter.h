#pragma once

#include "common/snippetlist.h"
#include "storage/filebytes.h"
#include "storage/listrecord.h"
#include "storage/profilelines.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <optional>
#include <vector>

// A save straight from the old file's bytes: the way through IniFile parses
// the whole old list only to drop it. The bytes are those writeSnippets()
// and IniFile::content() give: the first "numlines" section goes, and so does
// the first record section (see listrecord.h), and of the first "text"
// section the first key of each taken position; the new sections go ahead of
// the first section that repeats a name, or at the end, the keys of "text"
// that stay right after the new ones, then the new record, and every other
// line stays as it was.

// What of the old file stays, on either side of the new list.
struct DirectSave {
    QByteArray before;
    QByteArray after;
    QByteArray unreadKeys; // the lines of "text" that stay, to follow the new keys
    QByteArray lineEnd;    // of the new lines: the file's first, else a line feed
};

// Plans a save from the old file's bytes as they come in chunks. Gives no
// plan when a line that stays would be written otherwise than it stands (not
// UTF-8, or starting with a byte-order mark), or a section has a name that
// is not all ASCII: such a file is IniFile's to write.
class DirectSavePlanner {
public:
    // `taken`: as writeSnippets() takes it.
    explicit DirectSavePlanner(qsizetype taken)
        : m_taken(taken) {}
    // False once the file is known to be IniFile's.
    bool feed(QByteArrayView chunk);
    // At the end of the file.
    std::optional<DirectSave> finish();

private:
    enum class In { Kept, Count, Text, Record };
    bool take(QByteArrayView line, QByteArrayView lineEnd);
    bool takeKey(QByteArrayView line, QByteArrayView lineEnd);

    ChunkedProfileLines m_lines;
    DirectSave m_plan;
    QSet<QByteArray> m_names; // of the sections so far, folded
    bool m_repeatSeen = false;
    In m_in = In::Kept; // the lines before any header stay
    qsizetype m_taken;
    std::vector<bool> m_read; // the taken positions whose first key has come
};

// Gives the new file's bytes to `write` in pieces of about a megabyte, the
// record `record` gives after the list.
void writeSaveDirect(const DirectSave &plan, const SnippetList &snippets,
                     const RecordSource &record, const ByteSink &write);

// The new file's bytes in one piece, or nothing where the planner gives no plan.
std::optional<QByteArray> savedBytesDirect(QByteArrayView file, const SnippetList &snippets,
                                           qsizetype taken, const ListRecord *record);
