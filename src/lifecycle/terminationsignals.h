#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (what kill, Ctrl+C and a closing session
// send) into a Qt signal on the GUI thread. The handler itself only writes the
// signal number into a socket pair; the rest happens in the event loop.
// Only the first signal is passed on: it ends the program. The same signal
// sent again ends the process at once, by that signal; another one after the
// first is ignored. One instance per process.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};
