#pragma once

#include "instance/instancemessage.h"

#include <QLockFile>
#include <QString>
#include <chrono>
#include <memory>

class LocalServer;

// The instance lock and the socket the copy holding it listens on, both in
// a folder private to the user. Held from construction until destruction.
class InstanceLock {
public:
    enum class Standing {
        Only,      // this copy holds the lock
        Another,   // a running copy holds it: this one should ask it and end
        Unguarded, // no lock could be made: this copy runs as the only one
    };

    // An empty folder means there is nowhere safe to put the lock.
    InstanceLock(const QString &folder, const QString &key);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    Standing standing() const { return m_standing; }

    // Listening when this copy holds the lock and the socket could be made;
    // null otherwise. Owned by the lock.
    LocalServer *server() const { return m_server.get(); }

    QString socketPath() const { return m_socketPath; }

    // Hands a request to the copy that holds the lock, trying again while
    // that copy may still be starting, for at most `patience`. The token
    // lets that copy take the focus (see InstanceMessage).
    bool send(InstanceRequest request, std::chrono::milliseconds patience,
              const QByteArray &token = QByteArray()) const;

    // As send(), and true when the request was handed over: this copy then
    // ends. A holder that takes nothing is no running copy (after a SIGKILL
    // its PID may belong to another process, of the same name even): its
    // lock is taken over, and this copy runs as the only one; or, where the
    // holder lives on but does not answer, without the guard. Either way
    // this copy goes on, with a window, rather than end unheard.
    bool askOrTakeOver(InstanceRequest request, std::chrono::milliseconds patience,
                       const QByteArray &token = QByteArray());

private:
    void listen();

    QString m_lockPath;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<LocalServer> m_server;
    Standing m_standing = Standing::Unguarded;
};
