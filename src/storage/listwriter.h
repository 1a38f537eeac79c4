#pragma once

#include "storage/filebytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>
#include <optional>

// A save straight from the old file's bytes: the way through IniFile parses
// the whole old list only to drop it. The bytes are those writesnippets()
// and IniFile::content() give: the first "numlines" and "text" sections go,
// the new ones go ahead of the first section that repeats a name, or at the
// end, and every other line stays as it was.

// What of the old file stays, on either side of the new list. Views into
// the old file's bytes.
struct DirectSave {
    QList<QByteArrayView> before;
    QList<QByteArrayView> after;
    QByteArrayView lineEnd; // of the new lines: the file's first, else a line feed
};

// Nothing when a line that stays would be written otherwise than it stands
// (not UTF-8, or starting with a byte-order mark), or a section has a name
// that is not all ASCII: such a file is IniFile's to write.
std::optional<DirectSave> plansavedirect(QByteArrayView file);

// Gives the new file's bytes to `write` in pieces of about a megabyte.
void writesavedirect(const DirectSave &plan, const QStringList &snippets, const ByteSink &write);

// The new file's bytes in one piece, or nothing where plansavedirect() gives nothing.
std::optional<QByteArray> savedbytesdirect(QByteArrayView file, const QStringList &snippets);
