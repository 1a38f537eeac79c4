#include "storage/listfilestate.h"

#include "common/apperror.h"
#include "common/logging.h"
#include "storage/conflictcopies.h"
#include "storage/listarrival.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>
#include <utility>

ListFileState::ListFileState(QString fileName)
    : m_fileName(std::move(fileName))
    , m_store(m_fileName, m_said) {}

void ListFileState::noteSeen(const std::optional<FileStamp> &stamp) {
    m_seenAny = true;
    m_seen = stamp;
}

bool ListFileState::changedSinceSeen(const std::optional<FileStamp> &now) const {
    return m_seenAny && now != m_seen;
}

void ListFileState::sayWhy(const std::optional<QString> &line) {
    if (line)
        m_said.say(*line);
}

void ListFileState::keepHistory(const std::optional<FileStamp> &headFile) {
    m_store.keep(m_history, headFile);
}

// As a load reads it: a file that cannot be read closes the save gate, and
// its stamp is noted, so that the same unreadable file is named once.
LoadedList ListFileState::readAsLoad(const std::optional<FileStamp> &stamp) {
    m_gate.noteLoad(false);
    noteSeen(stamp);
    m_inFile.reset();
    LoadedList loaded = loadListFile(m_fileName);
    m_gate.noteLoad(true);
    m_positions = loaded.taken;
    return loaded;
}

// At start, the history kept from the last run; later, the one held. The
// head's list where the file no longer holds the head: what must be merged
// back. None where the file holds it, or nothing is known.
std::optional<SnippetList> ListFileState::restoredHeadList(const Fingerprint &file) {
    if (m_history.isEmpty()) {
        std::optional<ListHistory::Saved> saved = m_store.restore();
        // Without the versions, the list last seen here is merged whole.
        if (!saved)
            return m_store.headList();
        const VersionId head = saved->versions.back().content;
        if (head == file.version) {
            m_history = ListHistory(*std::move(saved), file.counts);
            return std::nullopt;
        }
        std::optional<SnippetList> list = m_store.headList();
        Fingerprint kept = list ? fingerprintOf(*list) : Fingerprint{};
        if (!list || kept.version != head) {
            // A program that wrote the list file in place wrote the list
            // kept too: the file is what grew from it.
            m_said.say(QCoreApplication::translate(
                           "ListHistory", "the list last seen in %1, kept in %2, is missing or "
                                          "was changed in place; %1 is taken as it is")
                           .arg(m_fileName, m_store.folder()));
            return std::nullopt;
        }
        m_history = ListHistory(*std::move(saved), std::move(kept.counts));
        return list;
    }
    if (m_history.headContent() == file.version)
        return std::nullopt;
    std::optional<SnippetList> list = m_store.headList();
    if (!list || versionOf(*list) != m_history.headContent())
        return std::nullopt;
    return list;
}

ListFileState::Loaded ListFileState::load() {
    const std::optional<FileStamp> stamp = fileStamp(m_fileName);
    LoadedList file = readAsLoad(stamp);
    const Fingerprint print = fingerprintOf(file.snippets);
    m_inFile = print.version;
    // A file that is not there starts the list anew, history and all: the
    // user may have moved it away to start afresh.
    std::optional<SnippetList> ours = file.found ? restoredHeadList(print) : std::nullopt;
    if (!ours) {
        if (m_history.isEmpty() || m_history.headContent() != print.version) {
            const Provenance provenance = provenanceOf(file.record, print.version);
            m_history.start(print, provenance.version, provenance.lineage);
            keepHistory(stamp);
        }
        return {std::move(file.snippets), false};
    }
    Arrival arrival = arriveInFile(m_history, *ours, std::move(file), print, m_fileName);
    sayWhy(arrival.unionBecause);
    keepHistory(stamp);
    return {std::move(arrival.list), arrival.mustSave};
}

ListFileState::Change ListFileState::takeChange(const SnippetList &shown) {
    const std::optional<FileStamp> stamp = fileStamp(m_fileName);
    if (!stamp || !changedSinceSeen(stamp))
        return {};
    LoadedList file = readAsLoad(stamp);
    const Fingerprint print = fingerprintOf(file.snippets);
    m_inFile = print.version;
    // The list this machine has, as another version or its own: nothing to
    // take in.
    if (!m_history.isEmpty() && print.version == m_history.headContent())
        return {};
    Arrival arrival = arriveInFile(m_history, shown, std::move(file), print, m_fileName);
    sayWhy(arrival.unionBecause);
    keepHistory(stamp);
    Change change;
    change.mustSave = arrival.mustSave;
    if (arrival.changed)
        change.shown = std::move(arrival.list);
    return change;
}

std::optional<SnippetList> ListFileState::save(const SnippetList &shown) {
    m_gate.check(m_fileName);
    // What a save finds in the file changes what is known of it only once
    // the save has succeeded: a failed one leaves all as it was, and the
    // next one finds the same.
    std::optional<ListHistory> history;
    std::optional<SnippetList> merged;
    std::optional<Fingerprint> print;
    qsizetype positions = m_positions;
    bool seenAny = m_seenAny;
    std::optional<FileStamp> seen = m_seen;
    for (int attempt = 0; attempt < kSaveAttempts; ++attempt) {
        const std::optional<FileStamp> now = fileStamp(m_fileName);
        // A file gone since is no list emptied elsewhere (a sync tool may be
        // midway, the user may have moved it away): the list is written as
        // it stands.
        if (now && seenAny && now != seen) {
            LoadedList file = loadListFile(m_fileName);
            const Fingerprint found = fingerprintOf(file.snippets);
            positions = file.taken;
            seen = now;
            ListHistory &base = history ? *history : history.emplace(m_history);
            if (base.isEmpty() || found.version != base.headContent()) {
                Arrival arrival = arriveInFile(base, merged ? *merged : shown, std::move(file),
                                               found, m_fileName);
                sayWhy(arrival.unionBecause);
                if (arrival.changed) {
                    merged = std::move(arrival.list);
                    print.reset();
                }
            }
        }
        const SnippetList &list = merged ? *merged : shown;
        // Worked out on another core while the old file is read and the new
        // one written: the record that needs it follows the list.
        std::future<Fingerprint> printing;
        if (!print)
            printing = std::async(std::launch::async, [&list] { return fingerprintOf(list); });
        const ListHistory &base = history ? *history : m_history;
        std::optional<ListRecord> record;
        const auto recorded = [&] {
            if (printing.valid())
                print = printing.get();
            record = base.recordFor(print->version);
            return &*record;
        };
        const std::optional<FileStamp> written =
            saveListFile(m_fileName, list, positions, recorded, [this, &now] {
                beforeLastLook();
                return fileStamp(m_fileName) == now;
            });
        if (!written) {
            seenAny = true;
            continue;
        }
        if (history)
            m_history = *std::move(history);
        qCDebug(synclog, "saved %s, grown from %s", qPrintable(record->version.toString()),
                qPrintable(m_history.head().toString()));
        m_history.advanceSaved(*std::move(print), *record);
        m_positions = list.size();
        noteSeen(written);
        m_inFile = m_history.headContent();
        keepHistory(written);
        return merged;
    }
    throw AppError(QCoreApplication::translate("IniFile",
                                               "Unable to write to %1: it changed again while "
                                               "each of %2 saves was under way")
                       .arg(m_fileName)
                       .arg(kSaveAttempts));
}

bool ListFileState::leftAlone(const QString &copy, const std::optional<FileStamp> &stamp) const {
    const auto left = m_leftCopies.constFind(copy);
    return left != m_leftCopies.cend() && *left == stamp;
}

namespace {
bool holdsNoSnippet(const SnippetList &list) {
    for (qsizetype position = 0; position < list.size(); ++position) {
        if (!list.utf8(position).isEmpty())
            return false;
    }
    return true;
}
} // namespace

std::optional<QString> ListFileState::refusedCopy(const QString &path, const FileStamp &list) {
    const QFileInfo copy(path);
    if (copy.isSymLink()) {
        m_said.say(QCoreApplication::translate("ListFileState",
                                               "%1 is a link, not a conflict copy: it is not "
                                               "followed, and left alone")
                       .arg(path));
        return QString();
    }
    // Another machine's list would not be this much larger: what is, is
    // left for the user to look at, not decoded whole on every look.
    if (copy.size() > kCopyLargerThanList * std::max<qint64>(list.size, kCopyAlwaysTaken)) {
        return QCoreApplication::translate("ListFileState",
                                           "%1 is not taken in: at %2 bytes it is far larger "
                                           "than the list file. It is left alone until it "
                                           "changes")
            .arg(path)
            .arg(copy.size());
    }
    return std::nullopt;
}

ListFileState::Copies ListFileState::takeCopies(const SnippetList &shown) {
    Copies copies;
    // A sync tool that keeps a conflict copy moves the list file aside under
    // the copy's name, then renames the winning version into its place: in
    // between, a save would be replaced, and the copy it took in removed.
    const std::optional<FileStamp> list = fileStamp(m_fileName);
    if (!list || m_history.isEmpty())
        return copies;
    // A copy the list grew from already may go only where the file holds
    // that list: after a save that failed, the window alone has its lines.
    const bool headInFile = m_inFile == m_history.headContent();
    // A copy that changes nothing may still hold lines that the window
    // alone has besides (typed here too, not saved): then it goes only once
    // a save has put them in the file.
    std::optional<bool> shownInFile;
    const auto savedAsShown = [&] {
        if (!shownInFile)
            shownInFile = m_inFile == versionOf(shown);
        return *shownInFile;
    };
    // Made at the first copy that is merged: it meets the whole list.
    std::optional<ListMerger> merger;
    bool changed = false;
    int merges = 0;
    qsizetype linesRead = 0;
    for (const QString &path : conflictCopiesOf(m_fileName)) {
        // A folder full of copies, or a few long ones, is taken in over
        // several looks, the program served between.
        if (merges == kCopiesPerLook || linesRead >= copyLinesPerLook) {
            copies.more = true;
            break;
        }
        const std::optional<FileStamp> stamp = fileStamp(path);
        if (leftAlone(path, stamp))
            continue;
        if (const std::optional<QString> refused = refusedCopy(path, *list)) {
            m_leftCopies.insert(path, stamp);
            if (!refused->isEmpty())
                copies.unreadable.append(*refused);
            continue;
        }
        LoadedList copy;
        try {
            copy = loadListFile(path, LastLink::Refuse);
        } catch (const AppError &error) {
            m_leftCopies.insert(path, stamp);
            copies.unreadable.append(error.message());
            continue;
        }
        // An empty file, or one that is no list, reads as one empty snippet:
        // nothing another machine wrote, and not ours to remove.
        if (copy.record.state == FileRecord::State::Missing && holdsNoSnippet(copy.snippets)) {
            m_leftCopies.insert(path, stamp);
            m_said.say(QCoreApplication::translate("ListFileState",
                                                   "%1 holds no snippet: it is left alone")
                           .arg(path));
            continue;
        }
        const Fingerprint print = fingerprintOf(copy.snippets);
        ++merges;
        linesRead += copy.snippets.size();
        if (!merger)
            merger.emplace(shown);
        const CopyArrival arrival = arriveAsCopy(m_history, *merger, std::move(copy), print, path);
        sayWhy(arrival.unionBecause);
        if (arrival.grownFrom && !headInFile)
            continue;
        if (arrival.changed || (!arrival.grownFrom && !copies.change.mustSave && !savedAsShown()))
            copies.change.mustSave = true;
        changed = changed || arrival.changed;
        copies.taken.append(path);
    }
    if (changed)
        copies.change.shown = merger->result();
    return copies;
}

QStringList ListFileState::removeCopies(const QStringList &taken) {
    QStringList errors;
    for (const QString &path : taken) {
        if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
            continue;
        const QString error = QCoreApplication::translate(
                                  "ListFileState", "Unable to remove %1, whose lines the list "
                                                   "holds now: %2. It is left alone until it "
                                                   "changes")
                                  .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        m_leftCopies.insert(path, fileStamp(path));
        qCWarning(quillnestlog, "%s", qPrintable(error));
        errors.append(error);
    }
    return errors;
}
