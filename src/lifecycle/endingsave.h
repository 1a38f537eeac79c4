#pragma once

#include "common/snippetlist.h"

#include <QString>
#include <functional>

class ListFileState;

// An end that asks nobody (a termination signal, a session that ends without
// asking, the display's loss) cannot show an error and wait: the program
// ends whatever the save does. So where the list cannot go to its file, it
// goes to a rescue file instead (see storage/rescuefile.h), and one line on
// stderr says where; the exit code tells that the list file was not written.

// How the list fared.
struct EndingSave {
    bool saved = false;
    QString failure;       // why the save failed
    QString rescueFile;    // where the list went instead
    QString rescueFailure; // why it could not go there either
};

// Saves with `save`, which throws AppError on failure; where that fails,
// keeps the list with `rescue`, which gives the file it wrote (none: there
// was nothing to keep) or throws AppError. Neither error goes further.
EndingSave saveOrRescue(const std::function<void()> &save, const std::function<QString()> &rescue);

// The line for stderr, with its line end; empty when the list was saved.
QString endingReport(const QString &programName, const EndingSave &outcome);
int endingExitCode(const EndingSave &outcome);

// The list to the list file as "Save List" writes it, else to a rescue file,
// with the line on stderr. An empty list is never rescued: there is nothing
// in it to lose. Returns the exit code. Needs no widgets and no event loop.
int saveBeforeEnd(ListFileState &listFile, const SnippetList &lines);
