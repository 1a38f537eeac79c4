#pragma once

#include "storage/bursttimer.h"
#include "storage/inotifyqueue.h"
#include "storage/listsight.h"

#include <QHash>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

// Tells when someone else may have written the list file: a sync tool that
// brings another machine's list or a conflict copy of it, an editor. It
// watches the folders a change to the list shows in (see watchPlaces()) and
// takes only the events that name the list file (which a sync tool renames
// a new file over, and an editor writes in place), through a link the link
// and the file at its end, and the conflict copies beside that file. What
// other programs write in the same folders, ~/.config among them, costs
// nothing. A folder that is not there yet is watched from the nearest one
// that is, for the name that leads to it, and one that goes is watched
// again once something is in its place.
//
// A burst of events (the sync tool's temporary file, then its rename) makes
// one signal once it has settled, and a steady stream one at least every
// kMostDelayMs. Where the system refuses a watch (inotify's limits), it says
// so once on stderr and looks every kPollMs instead, signalling only when
// the list file, its link or its conflict copies have changed. What the
// program writes itself is for the receiver to tell apart (see
// ListFileState::takeChange()).
class ListFileWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr int kSettleMs = 300;
    static constexpr int kMostDelayMs = 1000;
    static constexpr int kPollMs = 5000;
    explicit ListFileWatcher(QString fileName, int settleMs = kSettleMs, QObject *parent = nullptr,
                             int mostDelayMs = kMostDelayMs, int pollMs = kPollMs);

    // Watches again what is there now: after a save may have made the folder.
    void rewatch();
    // Signals again once a burst would have settled: for a receiver that
    // had to put its look off.
    void lookAgainLater() { m_burst.note(); }

Q_SIGNALS:
    void mayHaveChanged();

private:
    // The names in one watched folder whose events concern the list.
    struct Interest {
        QStringList names;
        QStringList copiesOf; // list names whose conflict copies count too
        bool covers(const QString &name) const;
    };

    void takeEvents();
    bool concerns(const InotifyQueue::Event &event) const;
    void fallBack(const QString &folder, int error);
    void poll();

    QString m_fileName;
    BurstTimer m_burst;
    std::unique_ptr<InotifyQueue> m_inotify;     // none once fallen back on the poll
    std::unique_ptr<QSocketNotifier> m_notifier; // on m_inotify, so gone before it
    QHash<int, Interest> m_interests;            // by watch
    QTimer m_poll;
    ListSight m_sight; // as the last poll saw it
};
