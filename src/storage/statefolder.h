#pragma once

#include <QString>

// The program's own folder among the user's state: rescue files, and the
// history of the list file. $XDG_STATE_HOME/quillnest, else
// ~/.local/state/quillnest.
QString stateFolder();

// Makes the folder, and any missing one above it, private to the user: the
// lists of one user's snippets are nobody else's to read. False where it
// could not be made.
bool makePrivateFolders(const QString &path);
