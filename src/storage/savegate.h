#pragma once

#include <QString>

// A save replaces the whole list file. After a load that could not read the
// file, the file holds a list the user has never seen, and a save would put
// the list on screen in its place: until a load succeeds, no save may
// replace that file.

// Tells the gate how the last load ended.
void noteListFileLoad(bool read);

// Throws AppError "Unable to write to <file>: ..." while the last load could
// not read the file and a file still stands at that path.
void checkListFileSave(const QString &fileName);
