#include "storage/inotifyqueue.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
// read() refuses a buffer too small for the next event: this holds at least
// one with the longest name, and a burst's worth of short ones.
constexpr qsizetype kReadBytes = 16 * qsizetype(sizeof(struct inotify_event) + NAME_MAX + 1);
} // namespace

InotifyQueue::InotifyQueue()
    : m_descriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , m_error(m_descriptor < 0 ? errno : 0) {}

InotifyQueue::~InotifyQueue() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

int InotifyQueue::watch(const QString &path, quint32 mask) {
    const int watch = ::inotify_add_watch(m_descriptor, QFile::encodeName(path).constData(), mask);
    return watch >= 0 ? watch : -errno;
}

void InotifyQueue::unwatch(int watch) {
    // A watch on a folder that is gone has gone with it: nothing to undo.
    ::inotify_rm_watch(m_descriptor, watch);
}

QList<InotifyQueue::Event> InotifyQueue::read() {
    QList<Event> events;
    alignas(struct inotify_event) char buffer[kReadBytes];
    for (;;) {
        const ssize_t got = ::read(m_descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) // EAGAIN: the queue is empty
            return events;
        for (ssize_t at = 0; at < got;) {
            struct inotify_event header {};
            std::memcpy(&header, buffer + at, sizeof header);
            const char *name = buffer + at + sizeof header; // padded with NULs
            events.append(
                {header.wd, header.mask, header.len > 0 ? QFile::decodeName(name) : QString()});
            at += ssize_t(sizeof header + header.len);
        }
    }
}
