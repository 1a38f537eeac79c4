#pragma once

#include "common/seam.h"
#include "common/snippetlist.h"
#include "storage/filestamp.h"
#include "storage/historystore.h"
#include "storage/listfile.h"
#include "storage/listhistory.h"
#include "storage/oncesaid.h"
#include "storage/savegate.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The list file as this program knows it: whether a save may replace it
// (the save gate), which of its keys the list on screen stands for, the
// stamp of the version last seen there, and the versions the list on screen
// grew from (the merge base, see listhistory.h), kept between runs. Every
// load, save and look at the file goes through the one object the window
// holds; a test makes a fresh one.
class ListFileState {
public:
    // Saves that find the file changed again while they were under way read
    // and merge it again, this many times, before they give up.
    static constexpr int kSaveAttempts = 5;
    // A look takes in this many conflict copies at most, and stops taking
    // them once it has read this many lines from them: the others wait for
    // the next look, with the program served between. A copy costs its own
    // length (and its base's, about as long, where it has one); the list is
    // met once a look, by the merge and by the save.
    static constexpr int kCopiesPerLook = 256;
    static constexpr qsizetype kCopyLinesPerLook = 1 << 20;
    // A copy larger than this many times the list file (or than this many
    // times kCopyAlwaysTaken, for a short list) is no copy of it.
    static constexpr qint64 kCopyLargerThanList = 16;
    static constexpr qint64 kCopyAlwaysTaken = 1 << 20;

    explicit ListFileState(QString fileName);

    const QString &fileName() const { return m_fileName; }
    // How many positions under "text", from 0, the list on screen stands
    // for: those the last load that read the file took (none where there was
    // no file), or those the last save wrote.
    qsizetype positions() const { return m_positions; }

    // What the list should become, and whether it must be saved at once:
    // the file lacks lines that only this machine has.
    struct Change {
        std::optional<SnippetList> shown; // none: as it is
        bool mustSave = false;
    };

    struct Loaded {
        SnippetList list;
        bool mustSave = false;
    };
    // The load at start and of "Load List": the file's list, in place of
    // the one shown. Where the file no longer holds the version this
    // machine last had (another machine's version took its place, here or
    // while the program was not running), that version's lines are merged
    // back in. Throws AppError "Unable to read <file>...", and then no save
    // may replace the file until a load succeeds.
    Loaded load();
    // "Save List": `shown` to the file, merged first with what someone else
    // has written there since it was last seen; that merge, which is what
    // was written, is given back for the window to show. Throws AppError
    // "Unable to write to <file>..." or "Unable to read <file>...", and then
    // the file, and all that is known of it, is as it was.
    std::optional<SnippetList> save(const SnippetList &shown);
    // A look at the file after someone else may have written it: the
    // file's list where `shown` holds nothing unsaved, else the merge. Throws
    // AppError "Unable to read <file>..." as a load does.
    Change takeChange(const SnippetList &shown);

    // The conflict copies that sync tools left beside the file, merged into
    // `shown`. A copy merged asks for a save; the copies taken go once it has
    // succeeded, through removeCopies(), and one the list file grew from
    // already goes at once. A copy that cannot be read or removed, is far
    // larger than the list file, or holds no snippet, is left alone until it
    // changes; a link is never followed.
    struct Copies {
        Change change;
        QStringList taken;
        QStringList unreadable; // the errors, each named once
        bool more = false;      // copies left for another look
    };
    Copies takeCopies(const SnippetList &shown);
    // Removes copies taken; gives the errors of those that could not be
    // removed, each named once (and on stderr).
    QStringList removeCopies(const QStringList &taken);

    // Runs right before a save's last look at the file, the moment a sync
    // tool's rename would be missed by a save that did not look again.
    Seam<void()> beforeLastLook{[] {
    }};
    // kCopyLinesPerLook, but where a test needs the bound met by short
    // copies.
    qsizetype copyLinesPerLook = kCopyLinesPerLook;

private:
    LoadedList readAsLoad(const std::optional<FileStamp> &stamp);
    std::optional<SnippetList> restoredHeadList(const Fingerprint &file);
    void noteSeen(const std::optional<FileStamp> &stamp);
    bool changedSinceSeen(const std::optional<FileStamp> &now) const;
    void sayWhy(const std::optional<QString> &line);
    void keepHistory(const std::optional<FileStamp> &headFile);
    // Why a copy is not read: an error to show, or an empty one where it
    // was said on stderr. None where it may be read.
    std::optional<QString> refusedCopy(const QString &path, const FileStamp &list);
    // Whether a copy was left alone as it stands now.
    bool leftAlone(const QString &copy, const std::optional<FileStamp> &stamp) const;

    QString m_fileName;
    SaveGate m_gate;
    qsizetype m_positions = 0;
    bool m_seenAny = false;
    std::optional<FileStamp> m_seen;
    std::optional<VersionId> m_inFile; // the list in the version last seen, by content
    ListHistory m_history;
    OnceSaid m_said;
    HistoryStore m_store;
    // Copies that could not be read or removed, with their stamps then.
    QHash<QString, std::optional<FileStamp>> m_leftCopies;
};
