#pragma once

#include "common/snippetlist.h"
#include "storage/filebytes.h"
#include "storage/filestamp.h"
#include "storage/listrecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

class IniFile;

// Where the list file lives: Quillnest.ini in the user's configuration
// folder ($XDG_CONFIG_HOME, else ~/.config).
QString listFilePath();

// A count up to this is taken at its word even where the file holds fewer
// lines, as a hand-edited file may. A larger one that is also above the
// number of lines in the file is damaged: the list then ends at the last key
// the file holds within the count.
inline constexpr qint32 kCountTakenAtItsWord = 10'000;
// Every key within the count loads, and each position between keys that has
// none loads as an empty snippet. A file that would need more empty snippets
// than this to place its keys (a key numbered in the billions) is not read:
// the list could not be held, and loading only part of it would hide the rest.
inline constexpr qsizetype kMostEmptySnippets = 1'000'000;

struct LoadedList {
    SnippetList snippets;
    // How many positions under "text", from 0, the snippets were read from:
    // none where there was no file.
    qsizetype taken = 0;
    FileRecord record;
    bool found = false; // whether there was a file
};

// The list file's snippets. A file that is not there reads as an empty
// list; one that is there but holds no count still reads as one snippet,
// empty unless it has the key "0" (see readSnippets()). One that cannot be
// read throws AppError "Unable to read <file>: ...".
LoadedList loadListFile(const QString &fileName, LastLink link = LastLink::Follow);
// Replaces the list and its record in the file, keeping the rest of the
// file, through writeFileBytes(), which asks `mayReplace` right before the
// rename. `taken` is how many positions the list in memory stands for: those
// the load it came from took, or the last save wrote. The old file is read
// first: one that cannot be read throws AppError "Unable to read <file>:
// ...", one that cannot be written "Unable to write to <file>". Gives the
// stamp of the file written, none where `mayReplace` said no.
std::optional<FileStamp> saveListFile(const QString &fileName, const SnippetList &snippets,
                                      qsizetype taken, const RecordSource &record,
                                      const std::function<bool()> &mayReplace);

// The snippets of a file's bytes: readSnippets(), straight from the bytes
// where the file has the common shape.
std::optional<SnippetList> parseSnippets(QByteArrayView file);
// The bytes a save of `snippets` with `record` (none where null) writes over
// a file that holds `file`: writeSnippets() and IniFile::content(), straight
// from the bytes where it can.
QByteArray savedBytes(QByteArrayView file, const SnippetList &snippets, qsizetype taken,
                      const ListRecord *record);

// The position a key of "text" names: its number as QString::number()
// writes it, as reads ask for it. None for any other key.
std::optional<qint32> positionOf(const QString &key);

// The snippets a list file holds: "value" of "numlines" is the last position
// (0 where it is missing or no number), and each position's snippet is the
// key of that number under "text"; a missing key is an empty snippet.
// Nothing for a file whose keys would need more than kMostEmptySnippets.
std::optional<SnippetList> readSnippets(const IniFile &ini);

// Replaces the list in the file: "numlines" is erased, and so is the first
// key of each of the `taken` positions under "text", so that keys left from
// a longer list do not survive. Every other key under "text" is one no load
// has shown, and stays as it stands after the new list's keys. The record
// goes, and `record` follows the list where it is not null.
void writeSnippets(IniFile &ini, const SnippetList &snippets, qsizetype taken,
                   const ListRecord *record);
