#include "instance/instanceguard.h"

#include "instance/activationtoken.h"
#include "instance/localserver.h"

#include <QTimer>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A client that has not said its piece by then is dropped.
constexpr int kClientPatienceMs = 2000;
// A real second copy says its piece at once; more open at the same time
// than this is a flood, and the oldest are dropped.
constexpr qsizetype kMaxClients = 16;

// The folder and the socket are private already; this also keeps out a peer
// that got hold of an inherited descriptor.
bool sameUser(const LocalConnection *socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::geteuid();
}
} // namespace

InstanceGuard::InstanceGuard(QObject *parent)
    : QObject(parent) {}

void InstanceGuard::serve(LocalServer *server) {
    if (m_server)
        disconnect(m_server, nullptr, this, nullptr);
    m_server = server;
    connect(server, &LocalServer::newConnection, this, &InstanceGuard::acceptPending);
    // Copies that connected while the window was being built wait in the queue.
    acceptPending();
}

void InstanceGuard::acceptPending() {
    while (LocalConnection *socket = m_server->nextPendingConnection()) {
        if (!sameUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QObject::destroyed, this, [this, socket] { m_clients.removeOne(socket); });
        connect(socket, &LocalConnection::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &LocalConnection::disconnected, this, [this, socket] {
            m_clients.removeOne(socket);
            socket->deleteLater();
        });
        QTimer::singleShot(kClientPatienceMs, socket, [socket] { socket->abort(); });
        // A copy writes its request as soon as it has connected, so it has
        // usually arrived by now: it is answered at once, and takes no place
        // among the connections that wait.
        socket->readWaiting();
        if (!socket->isOpen())
            continue;
        if (m_clients.size() >= kMaxClients)
            drop(m_clients.first());
        m_clients.append(socket);
    }
}

// Its descriptor is closed now; the object goes from the event loop. A
// request that has arrived meanwhile is answered first: no connection is
// closed with a request unread.
void InstanceGuard::drop(LocalConnection *socket) {
    socket->readWaiting();
    socket->abort();
}

void InstanceGuard::read(LocalConnection *socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() >= kInstanceMessageMax)
            socket->abort();
        return;
    }
    const std::optional<InstanceMessage> message =
        decodeMessage(socket->readLine(kInstanceMessageMax + 1));
    // The sender waits for this before it ends: the request is in hand now,
    // whatever carrying it out takes (a menu may stay open for long).
    if (message)
        socket->answer(kInstanceTaken);
    // One request per connection: the sender has nothing more to say.
    socket->disconnectFromServer();
    if (message)
        carryOut(*message);
}

void InstanceGuard::carryOut(const InstanceMessage &message) {
    adoptActivationToken(message.token);
    switch (message.request) {
    case InstanceRequest::ComeForward:
        Q_EMIT comeForwardRequested();
        break;
    case InstanceRequest::OpenMenu:
        Q_EMIT menuRequested();
        break;
    case InstanceRequest::PasteMenu:
        Q_EMIT pasteMenuRequested();
        break;
    }
    Q_EMIT answered(message.request);
}
