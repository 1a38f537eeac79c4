#pragma once

#include "common/snippetlist.h"
#include "storage/filestamp.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// What a save may replace. A save replaces the whole list file. After a load
// that could not read the file, the file holds a list the user has never
// seen, and a save would put the list on screen in its place: until a load
// succeeds, no save may replace that file. And of the keys under "text", a
// save replaces only those the list on screen stands for.

// Tells the gate how the last load ended.
void noteListFileLoad(bool read);

// Throws AppError "Unable to write to <file>: ..." while the last load could
// not read the file and a file still stands at that path.
void checkListFileSave(const QString &fileName);

// How many positions under "text", from 0, the list on screen stands for:
// those the last load that read the file took (none where there was no file),
// or those the last save wrote. None before any load.
qsizetype listFilePositions();
void noteListFilePositions(qsizetype taken);

// The list as the last load read it from the list file, or the last save
// wrote it there, and the file's stamp then (none where there was no file):
// what a merge starts from, and what tells whether someone else (a sync tool
// bringing another machine's list) has written the file since.
void noteListFileSeen(SnippetList snippets, std::optional<FileStamp> stamp);
// A load that could not read the file notes its stamp alone: the list a
// merge starts from stays, and the same unreadable file is named once.
void noteListFileStampSeen(std::optional<FileStamp> stamp);
const SnippetList &listFileSeen();
// Whether the list file, now of stamp `now` (none: no file), is another
// than the one seen. False before any load or save has noted what it saw.
bool listFileChangedSinceSeen(const std::optional<FileStamp> &now);
