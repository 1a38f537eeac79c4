#pragma once

#include "instance/instancemessage.h"

#include <QList>
#include <QObject>

class LocalConnection;
class LocalServer;

// The main window's single-instance component: the copy that holds the
// instance lock hands it the lock's server, and it answers what later copies
// ask. The lock itself is taken before the window exists (see main).
class InstanceGuard : public QObject {
    Q_OBJECT

public:
    explicit InstanceGuard(QObject *parent);

    // Starts answering the requests that reach `server`, which listens
    // already and outlives this component.
    void serve(LocalServer *server);

    // Does what a request asks, as if it had come over the socket: a first
    // start with --menu or --paste asks itself once it runs.
    void carryOut(const InstanceMessage &message);

Q_SIGNALS:
    // What a later copy asks; the event table binds the handlers.
    void comeForwardRequested();
    void menuRequested();
    void pasteMenuRequested();
    // After the request has been carried out (or its handler has failed).
    void answered(InstanceRequest request);

private:
    void acceptPending();
    void read(LocalConnection *socket);

    void drop(LocalConnection *socket);

    LocalServer *m_server = nullptr;
    // Open connections that have not said their piece yet, oldest first.
    // Each holds a descriptor: a flood that used them all up would keep the
    // server from accepting.
    QList<LocalConnection *> m_clients;
};
