#pragma once

#include "common/seam.h"

#include <QString>
#include <QtGlobal>

// A write puts its temporary file beside the file under the file's name, a
// dot and six letters, then renames it over the file. Killed in between (a
// SIGKILL, a power cut), it leaves the temporary there for good.

// Removes such leftovers of `fileName` from its folder: entries named as its
// temporaries are that are regular files of this user's and have not changed
// for an hour, and nothing else. What cannot be removed stays, unreported:
// the write that asked goes on all the same.
void removeLeftoverTemporaries(const QString &fileName);

// The clock a leftover's age is taken against, in seconds since the epoch.
using LeftoverClock = Seam<qint64()>;
LeftoverClock &leftoverClock();
