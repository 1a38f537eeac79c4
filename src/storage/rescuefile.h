#pragma once

#include "common/snippetlist.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// When the program must end and cannot save its list to the list file (a
// termination signal, the display's loss), the list goes to a rescue file of
// its own: a list file like any other, in the user's state folder, named
// after the moment it was written. Nothing reads one back by itself: each
// start names those present, until the user moves or deletes them.

// The name of a rescue file written at `when`, as its local time:
// "Quillnest-rescued-2026-12-16-185307.ini". Sorted by name, rescue files
// of different seconds are in the order they were written.
QString rescueFileName(const QDateTime &when);

// Writes to a new rescue file what a save of the list over `listFile` would
// have written (the rest of that file kept, where it can be read; else the
// list alone), through the list file's own writer, and returns its path. So
// the rescue can take the list file's place. `positions` are the keys under
// "text" the list stands for, as a save takes them. A name already taken (two ends
// in one second) gets a number ("...-185307-2.ini"): no rescue file ever
// replaces another. A folder made here and the file are private to the
// user. Throws AppError "Unable to write to <file>".
QString writeRescueFile(const SnippetList &snippets, const QString &listFile, qsizetype positions,
                        const QDateTime &when);

// The paths of the rescue files in the folder, sorted by name.
QStringList rescueFiles();

// Up to this many rescue files are named one a line in the start's error
// box; more are named by their folder and their count, so that the box
// stays on the screen, its OK button with it.
inline constexpr qsizetype kRescueFilesNamedMax = 8;

// What the start's error box says of the rescue `files` (paths, sorted by
// name, at least one) in `folder`, and how to use one in place of `listFile`.
QString rescueReport(const QStringList &files, const QString &folder, const QString &listFile);

// Throws AppError naming the rescue files present (see rescueReport), and
// how to use one; does nothing when there are none.
void reportRescueFiles();
