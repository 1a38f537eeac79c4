#pragma once

#include "common/snippetlist.h"
#include "storage/listrecord.h"
#include "storage/profilelines.h"

#include <QByteArrayView>

#include <optional>

// The snippets of a list file in the shape saves write it, read straight from
// its bytes: readSnippets() through IniFile takes many times as long on a
// long list. The shape: "[numlines]" with its one line "value=<count>", and
// "[text]" (none for an empty list) with the lines "0=", "1=", ... in order;
// around them any sections with names in ASCII, and blank lines. The answer
// is what readSnippets() gives for the same bytes; for a file of any other
// shape, or with any line whose reading is in doubt, there is none, and the
// file is IniFile's to read.
std::optional<SnippetList> readSnippetsDirect(QByteArrayView file);

// The same, for a file that comes in chunks.
class DirectListReader {
public:
    // The file's size where it is known: the list's room is then taken at
    // once, as growing it a step at a time costs a long list dearly.
    explicit DirectListReader(qsizetype sizeHint = 0)
        : m_sizeHint(sizeHint) {}
    // False once the file is known to be of another shape.
    bool feed(QByteArrayView chunk);
    // At the end of the file.
    std::optional<SnippetList> finish();
    // The file's record (see listrecord.h), once finish() has given a list.
    FileRecord record() const;

private:
    enum class In { OtherSection, CountSection, TextSection, RecordSection };
    bool take(QByteArrayView line);
    bool takeSnippet(QByteArrayView line);

    ChunkedProfileLines m_lines;
    In m_in = In::OtherSection;
    bool m_countSection = false;
    bool m_textSection = false;
    bool m_recordSection = false;
    QByteArray m_recordLines; // of the record section, each ended by a line feed
    bool m_recordTooLong = false;
    std::optional<qint32> m_last; // from the count line
    SnippetList m_snippets;
    qsizetype m_lineCount = 0;
    qsizetype m_sizeHint;
};
