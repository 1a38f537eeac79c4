// A process that watches the termination signals as the program does, for
// the tests of what a second signal does, which ends a process. It takes
// these steps in order:
//   TERM, INT, HUP  raises that signal
//   serve           lets the event loop serve what has come
// It prints "served N" for each signal passed on to the program, and
// "alive" last.

#include "lifecycle/terminationsignals.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    TerminationSignals watcher(&app);
    QObject::connect(&watcher, &TerminationSignals::received, [](int signalNumber) {
        std::printf("served %d\n", signalNumber);
        std::fflush(stdout);
    });
    for (const QString &step : QCoreApplication::arguments().mid(1)) {
        if (step == QStringLiteral("TERM")) {
            std::raise(SIGTERM);
        } else if (step == QStringLiteral("INT")) {
            std::raise(SIGINT);
        } else if (step == QStringLiteral("HUP")) {
            std::raise(SIGHUP);
        } else if (step == QStringLiteral("serve")) {
            // raise() has run the handler before it returns: whatever it
            // wrote is there to be read now.
            QCoreApplication::processEvents();
        } else {
            return 2;
        }
    }
    std::printf("alive\n");
    return 0;
}
