#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <optional>

// The bytes a save of `snippets` writes over a list file that holds `file`,
// built straight from them: the way through IniFile parses the whole old
// list only to drop it. They are the bytes writesnippets() and
// IniFile::content() give: the first "numlines" and "text" sections go, the
// new ones go ahead of the first section that repeats a name, or at the end,
// and every other line stays as it was. There are none when a line that
// stays would be written otherwise than it stands (not UTF-8, or starting
// with a byte-order mark), or a section has a name that is not all ASCII:
// such a file is IniFile's to write.
std::optional<QByteArray> savedbytesdirect(QByteArrayView file, const QStringList &snippets);
