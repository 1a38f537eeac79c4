#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// One inotify instance of the system's: the folders it watches, and the
// events it has queued about their entries, each naming its entry. It never
// blocks: its descriptor is for a QSocketNotifier to wait on.
class InotifyQueue {
public:
    struct Event {
        int watch = -1; // -1 where the queue overflowed
        quint32 mask = 0;
        QString name; // empty for an event about the watched folder itself
    };

    InotifyQueue();
    ~InotifyQueue();
    InotifyQueue(const InotifyQueue &) = delete;
    InotifyQueue &operator=(const InotifyQueue &) = delete;

    // Whether the system gave an instance; where it did not, why (errno).
    bool isValid() const { return m_descriptor >= 0; }
    int error() const { return m_error; }
    int descriptor() const { return m_descriptor; }

    // The number of the watch on `path` (the same for a folder watched
    // already), or minus the errno of the system's refusal.
    int watch(const QString &path, quint32 mask);
    void unwatch(int watch);

    // Every event queued now.
    QList<Event> read();

private:
    int m_descriptor;
    int m_error;
};
