#include "snippets/textsend.h"

#include <QObject>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {
// A write to a pipe whose reader has gone raises SIGPIPE, whose default
// ends the program: it is held back around the write, and taken away again
// where this write raised it.
ssize_t writeWithoutSigpipe(int fd, const char *data, size_t size) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    ssize_t written = 0;
    do
        written = write(fd, data, size);
    while (written < 0 && errno == EINTR);
    const int error = errno;
    if (written < 0 && error == EPIPE && !pendingBefore) {
        const timespec now{};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return written;
}

// Writes what the pipe takes now; true once the text is all out or the
// reader can take no more of it.
bool writeSome(int fd, const QByteArray &text, qsizetype &written) {
    while (written < text.size()) {
        const ssize_t n =
            writeWithoutSigpipe(fd, text.constData() + written, size_t(text.size() - written));
        if (n < 0)
            return errno != EAGAIN;
        written += n;
    }
    return true;
}

// The rest of a text for a reader that has not taken it all yet.
class PendingSend : public QObject {
public:
    PendingSend(int fd, const QByteArray &text, qsizetype written, QObject *parent)
        : QObject(parent)
        , m_fd(fd)
        , m_text(text)
        , m_written(written)
        , m_notifier(fd, QSocketNotifier::Write) {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] {
            if (!writeSome(m_fd, m_text, m_written))
                return;
            m_notifier.setEnabled(false);
            deleteLater();
        });
    }
    ~PendingSend() override { close(m_fd); }
    PendingSend(const PendingSend &) = delete;
    PendingSend &operator=(const PendingSend &) = delete;

private:
    int m_fd;
    QByteArray m_text;
    qsizetype m_written;
    QSocketNotifier m_notifier;
};
} // namespace

void sendText(int fd, const QByteArray &text, QObject *parent) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        close(fd);
        return;
    }
    qsizetype written = 0;
    if (writeSome(fd, text, written)) {
        close(fd);
        return;
    }
    new PendingSend(fd, text, written, parent);
}
