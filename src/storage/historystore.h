#pragma once

#include "common/snippetlist.h"
#include "storage/filestamp.h"
#include "storage/listhistory.h"
#include "storage/oncesaid.h"

#include <QString>
#include <optional>

// Where this machine keeps the history of a list file between runs, in its
// state folder (see statefolder.h), private to the user: the versions (see
// listhistory.h), and a copy of the head's list. The copy gives the head's
// counts back at the next start where the list file no longer holds that
// version, and its lines are this machine's to merge back should the file
// have lost them while the program was not running. A history is that of
// one list file, by where the file really is: a link pointed elsewhere
// starts another.
class HistoryStore {
public:
    HistoryStore(QString listFile, OnceSaid &said);

    // What was kept; none where there is nothing, or it is damaged or that
    // of another file (which is said once).
    std::optional<ListHistory::Saved> restore();
    // The copy of the head's list, as it was kept; none where there is none
    // or it cannot be read.
    std::optional<SnippetList> headList() const;
    // Keeps `history`, and as the copy of its head's list the list file, if
    // it is still the version of `headFile` (else the copy goes: it would
    // hold another version). What cannot be kept is said once; the program
    // goes on without it.
    void keep(const ListHistory &history, const std::optional<FileStamp> &headFile);

    QString folder() const;

private:
    QString key() const;

    QString m_listFile;
    OnceSaid &m_said;
};
