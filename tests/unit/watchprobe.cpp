// The list file's watch in a process of its own, for the tests that run it
// as a user of its own: one whose inotify instances may all be taken, or who
// may not read a folder the list is in.
//   watch_probe FILE POLL_MS [use-up]
// With "use-up", every inotify instance the user may have is taken before
// the watch starts, and held until the process ends. It prints "watching"
// once the watch is set up, "polled" once a poll has come and gone, and
// "look" for each signal, until it is ended.

#include "probeline.h"
#include "storage/listwatcher.h"

#include <QCoreApplication>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <sys/inotify.h>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    if (arguments.size() > 3 && arguments.at(3) == QStringLiteral("use-up")) {
        while (::inotify_init1(IN_CLOEXEC) >= 0) {
        }
        if (errno != EMFILE)
            return 3;
    }
    const int pollMs = arguments.at(2).toInt();
    ListFileWatcher watcher(arguments.at(1), ListFileWatcher::kSettleMs, nullptr,
                            ListFileWatcher::kMostDelayMs, pollMs);
    QObject::connect(&watcher, &ListFileWatcher::mayHaveChanged, [] { say("look"); });
    say("watching");
    // Timers fire in the order they are due: by the time this one does, the
    // watch's first poll, started before it and due sooner, has run.
    QTimer::singleShot(2 * pollMs, [] { say("polled"); });
    return app.exec();
}
