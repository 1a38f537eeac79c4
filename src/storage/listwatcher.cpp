#include "storage/listwatcher.h"

#include "common/logging.h"
#include "storage/conflictcopies.h"
#include "storage/listplaces.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <utility>

namespace {
// What changes a folder's entry: a write in place once it is closed (a look
// midway would read half a list), an entry made, removed or renamed in or
// out (a sync tool's rename over the list, a link replaced); and the folder
// itself gone or moved away.
constexpr quint32 kFolderEvents = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                  IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr quint32 kFolderItself = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;
constexpr double kMsPerSecond = 1000.0;
} // namespace

bool ListFileWatcher::Interest::covers(const QString &name) const {
    if (names.contains(name))
        return true;
    return std::any_of(copiesOf.cbegin(), copiesOf.cend(),
                       [&name](const QString &list) { return isConflictCopyName(list, name); });
}

ListFileWatcher::ListFileWatcher(QString fileName, int settleMs, QObject *parent, int mostDelayMs,
                                 int pollMs)
    : QObject(parent)
    , m_fileName(std::move(fileName))
    , m_burst(settleMs, mostDelayMs)
    , m_inotify(std::make_unique<InotifyQueue>()) {
    m_poll.setInterval(pollMs);
    connect(&m_poll, &QTimer::timeout, this, &ListFileWatcher::poll);
    connect(&m_burst, &BurstTimer::settled, this, [this] {
        // A link pointed elsewhere, or a folder gone or come, changes what
        // is to be watched. Watched anew before the look, whatever came in
        // between is in what the look sees.
        rewatch();
        Q_EMIT mayHaveChanged();
    });
    if (!m_inotify->isValid()) {
        fallBack(QFileInfo(m_fileName).absolutePath(), m_inotify->error());
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_inotify->descriptor(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &ListFileWatcher::takeEvents);
    rewatch();
}

void ListFileWatcher::rewatch() {
    if (!m_inotify)
        return; // the poll looks at whatever is there
    QHash<int, Interest> interests;
    for (const WatchPlace &place : watchPlaces(m_fileName)) {
        QString folder = place.folder;
        QString name = place.name;
        bool withCopies = place.withCopies;
        int watch = m_inotify->watch(folder, kFolderEvents);
        // A folder not there is watched from the nearest one that is, for
        // the name that leads to it: its coming is a look, and a rewatch.
        while ((watch == -ENOENT || watch == -ENOTDIR) && QFileInfo(folder).path() != folder) {
            name = QFileInfo(folder).fileName();
            folder = QFileInfo(folder).path();
            withCopies = false;
            watch = m_inotify->watch(folder, kFolderEvents);
        }
        if (watch < 0) {
            fallBack(folder, -watch);
            return;
        }
        Interest &interest = interests[watch];
        interest.names.append(name);
        if (withCopies)
            interest.copiesOf.append(name);
    }
    for (auto watched = m_interests.cbegin(); watched != m_interests.cend(); ++watched) {
        if (!interests.contains(watched.key()))
            m_inotify->unwatch(watched.key());
    }
    m_interests = std::move(interests);
}

void ListFileWatcher::takeEvents() {
    const QList<InotifyQueue::Event> events = m_inotify->read();
    if (std::any_of(events.cbegin(), events.cend(),
                    [this](const InotifyQueue::Event &event) { return concerns(event); }))
        m_burst.note();
}

bool ListFileWatcher::concerns(const InotifyQueue::Event &event) const {
    // Events were lost, the list's among them maybe.
    if (event.mask & IN_Q_OVERFLOW)
        return true;
    const auto interest = m_interests.constFind(event.watch);
    // A watch that rewatch() let go of says so once more.
    if (interest == m_interests.cend())
        return false;
    return (event.mask & kFolderItself) || interest->covers(event.name);
}

void ListFileWatcher::fallBack(const QString &folder, int error) {
    qCWarning(quillnestlog,
              "Cannot watch %s for changes to the list: %s; looking every %g s instead",
              qPrintable(folder), std::strerror(error), m_poll.interval() / kMsPerSecond);
    m_notifier.reset();
    m_inotify.reset();
    m_interests.clear();
    m_sight = listSight(m_fileName);
    m_poll.start();
}

void ListFileWatcher::poll() {
    ListSight now = listSight(m_fileName);
    if (now == m_sight)
        return;
    m_sight = std::move(now);
    Q_EMIT mayHaveChanged();
}
