#pragma once

#include "common/snippetlist.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class IniFile;

// Where the list file lives: Quillnest.ini in the user's configuration
// folder ($XDG_CONFIG_HOME, else ~/.config).
QString listFilePath();

// A count up to this is taken at its word even where the file holds fewer
// lines, as a hand-edited file may; a larger one past the file's end is
// damaged, and the list then ends at the file's last snippet.
inline constexpr qint32 kCountTakenAtItsWord = 10'000;

// The list file's snippets. A file that is not there reads as one empty
// snippet; one that cannot be read throws AppError "Unable to read <file>: ...".
SnippetList loadListFile(const QString &fileName);
// Replaces the list in the file, keeping the rest of the file, through
// writeFileBytes(). The old file is read first: one that cannot be read
// throws AppError "Unable to read <file>: ...", one that cannot be written
// "Unable to write to <file>".
void saveListFile(const QString &fileName, const SnippetList &snippets);

// The snippets of a file's bytes: readSnippets(), straight from the bytes
// where the file has the common shape.
SnippetList parseSnippets(QByteArrayView file);
// The bytes a save of `snippets` writes over a file that holds `file`:
// writeSnippets() and IniFile::content(), straight from the bytes where it can.
QByteArray savedBytes(QByteArrayView file, const SnippetList &snippets);

// The snippets a list file holds: "value" of "numlines" is the last position,
// and each position's snippet is the key of that number under "text"; a
// missing key is an empty snippet.
SnippetList readSnippets(const IniFile &ini);

// Replaces the list in the file: both sections are erased first, so keys
// left from a longer list do not survive.
void writeSnippets(IniFile &ini, const SnippetList &snippets);
