#include "instance/localserver.h"

#include "common/logging.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
constexpr int kBacklog = 50;
constexpr qsizetype kReadChunk = 4096;
// Out of descriptors, the server waits this long before it accepts again,
// rather than spin on a queue it cannot take from.
constexpr int kOutOfDescriptorsPauseMs = 50;
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

// False when the path does not fit.
bool fill(sockaddr_un &address, const QByteArray &path) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

void closeDescriptor(int descriptor) {
    // Linux frees the descriptor even when close() reports EINTR: never retried.
    ::close(descriptor);
}
} // namespace

LocalConnection::LocalConnection(int descriptor, QObject *parent)
    : QObject(parent)
    , m_descriptor(descriptor)
    , m_notifier(new QSocketNotifier(qintptr(descriptor), QSocketNotifier::Read, this)) {
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalConnection::readIncoming);
}

LocalConnection::~LocalConnection() {
    delete m_notifier; // before its descriptor goes
    if (m_descriptor >= 0)
        closeDescriptor(m_descriptor);
}

QByteArray LocalConnection::readLine(qsizetype maxSize) {
    const qsizetype end = m_buffer.indexOf('\n');
    const qsizetype size = std::min(end < 0 ? m_buffer.size() : end + 1, maxSize);
    const QByteArray line = m_buffer.left(size);
    m_buffer.remove(0, size);
    return line;
}

bool LocalConnection::answer(char byte) {
    if (m_descriptor < 0)
        return false;
    ssize_t put = 0;
    do
        put = ::send(m_descriptor, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    while (put < 0 && errno == EINTR);
    return put == 1;
}

void LocalConnection::abort() {
    if (m_descriptor < 0)
        return;
    m_notifier->setEnabled(false);
    closeDescriptor(m_descriptor);
    m_descriptor = -1;
    Q_EMIT disconnected();
}

void LocalConnection::readIncoming() {
    char chunk[kReadChunk];
    const ssize_t got = ::read(m_descriptor, chunk, sizeof chunk);
    if (got > 0) {
        m_buffer.append(chunk, qsizetype(got));
        Q_EMIT readyRead();
        return;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    abort(); // the peer has gone, or the connection failed
}

LocalServer::LocalServer() = default;

LocalServer::~LocalServer() {
    qDeleteAll(m_pending);
    delete m_notifier; // before its descriptor goes
    if (m_descriptor >= 0) {
        closeDescriptor(m_descriptor);
        ::unlink(m_path.constData());
    }
}

bool LocalServer::listen(const QString &path) {
    m_path = QFile::encodeName(path);
    sockaddr_un address;
    if (!fill(address, m_path)) {
        m_error = QStringLiteral("the path is too long for a local socket");
        return false;
    }
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::unlink(m_path.constData());
    // The folder is the user's alone already; the socket is made so as well.
    if (::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::chmod(m_path.constData(), kOwnerOnly) != 0 || ::listen(descriptor, kBacklog) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        closeDescriptor(descriptor);
        return false;
    }
    m_descriptor = descriptor;
    m_notifier = new QSocketNotifier(qintptr(descriptor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalServer::acceptIncoming);
    return true;
}

LocalConnection *LocalServer::nextPendingConnection() {
    return m_pending.isEmpty() ? nullptr : m_pending.takeFirst();
}

void LocalServer::acceptIncoming() {
    for (;;) {
        const int client = ::accept4(m_descriptor, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                pauseAccepting();
            else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR &&
                     errno != ECONNABORTED)
                qCWarning(quillnestlog, "accept on the instance socket failed: %s",
                          std::strerror(errno));
            return;
        }
        m_pending.append(new LocalConnection(client));
        // Handed over one at a time, so a taker that bounds its connections
        // can close old ones before the next is accepted.
        Q_EMIT newConnection();
    }
}

// The queue stays readable while it waits, so the notifier must not fire
// until a descriptor may have come free.
void LocalServer::pauseAccepting() {
    m_notifier->setEnabled(false);
    QTimer::singleShot(kOutOfDescriptorsPauseMs, this, [this] { m_notifier->setEnabled(true); });
}

namespace {
// The connection is closed by the caller.
LocalSend awaitAnswer(int descriptor, char taken, const QDeadlineTimer &deadline) {
    for (;;) {
        char answer = 0;
        const ssize_t got = ::recv(descriptor, &answer, 1, 0);
        if (got == 1)
            return answer == taken ? LocalSend::Taken : LocalSend::Busy;
        if (got == 0)
            return LocalSend::Taken; // read to the end, then closed
        if (errno == ECONNRESET || errno == EPIPE)
            return LocalSend::Busy; // closed with the message unread
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return LocalSend::Busy;
        pollfd waiting{descriptor, POLLIN, 0};
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return LocalSend::Unanswered;
        const int ready = ::poll(&waiting, 1, int(left));
        if (ready == 0)
            return LocalSend::Unanswered;
        if (ready < 0 && errno != EINTR)
            return LocalSend::Busy;
    }
}
} // namespace

LocalSend sendLocal(const QString &path, const QByteArray &message, char taken, int answerMs) {
    sockaddr_un address;
    if (!fill(address, QFile::encodeName(path)))
        return LocalSend::NoServer;
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return LocalSend::NoServer;
    if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        // A full queue refuses a connection that does not wait (EAGAIN).
        const bool listening = errno == EAGAIN;
        closeDescriptor(descriptor);
        return listening ? LocalSend::Busy : LocalSend::NoServer;
    }
    const QDeadlineTimer deadline(answerMs);
    qsizetype written = 0;
    LocalSend outcome = LocalSend::Unanswered;
    while (written < message.size()) {
        const ssize_t put = ::send(descriptor, message.constData() + written,
                                   std::size_t(message.size() - written), MSG_NOSIGNAL);
        if (put > 0) {
            written += put;
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            // Closed by the server before it read: it let the connection go.
            outcome = LocalSend::Busy;
            break;
        }
        pollfd waiting{descriptor, POLLOUT, 0};
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            break;
        const int ready = ::poll(&waiting, 1, int(left));
        if (ready == 0 || (ready < 0 && errno != EINTR))
            break;
    }
    if (written == message.size())
        outcome = awaitAnswer(descriptor, taken, deadline);
    closeDescriptor(descriptor);
    return outcome;
}
