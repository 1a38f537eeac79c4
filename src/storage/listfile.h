#pragma once

#include <QString>
#include <QStringList>

class IniFile;

// Where the list file lives: Quillnest.ini in the user's configuration
// folder ($XDG_CONFIG_HOME, else ~/.config).
QString listFilePath();

// A count up to this is taken at its word even where the file holds fewer
// lines, as a hand-edited file may; a larger one past the file's end is
// damaged, and the list then ends at the file's last snippet.
inline constexpr qint32 kCountTakenAtItsWord = 10'000;

// The snippets a list file holds: "value" of "numlines" is the last position,
// and each position's snippet is the key of that number under "text"; a
// missing key is an empty snippet.
QStringList readSnippets(const IniFile &ini);

// Replaces the list in the file: both sections are erased first, so keys
// left from a longer list do not survive.
void writeSnippets(IniFile &ini, const QStringList &snippets);
