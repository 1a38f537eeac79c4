#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Tells when someone else may have written the list file: a sync tool that
// brings another machine's list, an editor. It watches the file, which an
// editor writes in place, and the folder it is in, where a sync tool renames
// a new file over it; through a link, the file at its end and that file's
// folder too. A burst of events (the sync tool's temporary file, then its
// rename) makes one signal, once the burst has settled. Nothing runs while
// nothing happens, and what the program writes itself is for the receiver
// to tell apart (see listFileChangedSinceSeen()).
class ListFileWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr int kSettleMs = 300;
    explicit ListFileWatcher(QString fileName, int settleMs = kSettleMs, QObject *parent = nullptr);

    // Watches again what is there now: after a save may have made the folder.
    void rewatch();
    // Signals again once a burst would have settled: for a receiver that
    // had to put its look off.
    void lookAgainLater() { m_settle.start(); }

Q_SIGNALS:
    void mayHaveChanged();

private:
    QString m_fileName;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};
