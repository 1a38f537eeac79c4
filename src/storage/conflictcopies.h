#pragma once

#include <QString>
#include <QStringList>

// When two machines changed a synced file while apart, the sync tool keeps
// one version under the file's name and the other beside it, under a name
// of its own making: for Quillnest.ini,
//   Syncthing: Quillnest.sync-conflict-20261216-101500-ABCDEFG.ini
//   Nextcloud: Quillnest (conflicted copy 2026-12-16 101500).ini
//   Dropbox:   Quillnest (laptop's conflicted copy 2026-12-16).ini
// (Dropbox adds " (1)", " (2)"... inside the brackets to a second copy of a day).

// Whether `name`, a file name without its folder, is such a copy of the file
// named `listName`.
bool isConflictCopyName(const QString &listName, const QString &name);

// The paths of the conflict copies beside the list file, or beside the file
// a link there points to, in the order of their names.
QStringList conflictCopiesOf(const QString &listFile);
