#pragma once

#include "common/snippetlist.h"
#include "storage/filebytes.h"
#include "storage/profilelines.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <optional>

// A save straight from the old file's bytes: the way through IniFile parses
// the whole old list only to drop it. The bytes are those writeSnippets()
// and IniFile::content() give: the first "numlines" and "text" sections go,
// the new ones go ahead of the first section that repeats a name, or at the
// end, and every other line stays as it was.

// What of the old file stays, on either side of the new list.
struct DirectSave {
    QByteArray before;
    QByteArray after;
    QByteArray lineEnd; // of the new lines: the file's first, else a line feed
};

// Plans a save from the old file's bytes as they come in chunks. Gives no
// plan when a line that stays would be written otherwise than it stands (not
// UTF-8, or starting with a byte-order mark), or a section has a name that
// is not all ASCII: such a file is IniFile's to write.
class DirectSavePlanner {
public:
    // False once the file is known to be IniFile's.
    bool feed(QByteArrayView chunk);
    // At the end of the file.
    std::optional<DirectSave> finish();

private:
    bool take(QByteArrayView line, QByteArrayView lineEnd);

    ChunkedProfileLines m_lines;
    DirectSave m_plan;
    QSet<QByteArray> m_names; // of the sections so far, folded
    bool m_repeatSeen = false;
    bool m_kept = true; // the current section stays, as the lines before any header do
};

// Gives the new file's bytes to `write` in pieces of about a megabyte.
void writeSaveDirect(const DirectSave &plan, const SnippetList &snippets, const ByteSink &write);

// The new file's bytes in one piece, or nothing where the planner gives no plan.
std::optional<QByteArray> savedBytesDirect(QByteArrayView file, const SnippetList &snippets);
