#include "lifecycle/terminationsignals.h"

#include "common/logging.h"

#include <QSocketNotifier>
#include <QtGlobal>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// [0] is written by the handler, [1] read by the event loop.
int g_pair[2] = {-1, -1};
// The signal that asked the program to end; 0 before any did.
volatile std::sig_atomic_t g_first = 0;

void setHandler(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    // One handler at a time: each reads and sets what the others do.
    sigemptyset(&action.sa_mask);
    for (int other : kSignals)
        sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    if (::sigaction(signalNumber, &action, nullptr) == -1)
        qCWarning(quillnestlog, "sigaction(%d) failed: %s", signalNumber, std::strerror(errno));
}

extern "C" void onTerminationSignal(int signalNumber) {
    if (g_first == signalNumber) {
        // Sent again: whoever sent it will not wait for the save (a second
        // Ctrl+C). Ends the program by this signal as soon as the handler
        // returns, wherever the save has got to; the list file stays whole.
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(signalNumber, &action, nullptr);
        ::raise(signalNumber);
        return; // errno matters no more
    }
    // Another signal once the end is under way changes nothing: systemd
    // follows a session's SIGTERM by a SIGHUP at once, and that must not cut
    // the save short.
    if (g_first != 0)
        return;
    g_first = signalNumber;
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Nothing can be done about a full socket here: it holds one byte at most.
    [[maybe_unused]] const ssize_t written = ::write(g_pair[0], &byte, 1);
    errno = savedErrno;
}
} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent) {
    if (g_pair[0] != -1) {
        qCWarning(quillnestlog, "termination signals are already being watched");
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pair) == -1) {
        qCWarning(quillnestlog,
                  "socketpair failed: %s; termination signals keep their default action",
                  std::strerror(errno));
        return;
    }
    g_first = 0;
    m_notifier = new QSocketNotifier(g_pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    for (int signalNumber : kSignals)
        setHandler(signalNumber, onTerminationSignal);
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier)
        return;
    for (int signalNumber : kSignals)
        setHandler(signalNumber, SIG_DFL);
    delete m_notifier;
    ::close(g_pair[0]);
    ::close(g_pair[1]);
    g_pair[0] = g_pair[1] = -1;
}

void TerminationSignals::drain() {
    unsigned char byte = 0;
    while (::read(g_pair[1], &byte, 1) == 1)
        Q_EMIT received(byte);
}
