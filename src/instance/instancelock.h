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

    // What became of a request handed to the copy holding the lock.
    enum class Asked {
        Taken,      // that copy has it: this one ends
        NoListener, // nothing listened on the socket however often it was tried
        NotTaken,   // a copy listens, but did not take it: its socket was
                    // flooded, or it did not answer in time
    };

    // Hands a request to the copy that holds the lock, trying again while
    // that copy may still be starting, or its socket is too busy to take the
    // request, for at most `patience`; once the request has gone, its answer
    // is waited for at least kAnswerPatience. The token lets that copy take
    // the focus (see InstanceMessage).
    Asked send(InstanceRequest request, std::chrono::milliseconds patience,
               const QByteArray &token = QByteArray()) const;

    // As send(). A holder on whose socket nothing listens is no running copy
    // (after a SIGKILL its PID may belong to another process, of the same
    // name even): its lock is taken over, and this copy runs as the only
    // one; or, where the holder lives on, without the guard. Either way this
    // copy goes on, with a window (NoListener). A copy that listens but did
    // not take the request is left alone: this copy says so and ends.
    Asked askOrTakeOver(InstanceRequest request, std::chrono::milliseconds patience,
                        const QByteArray &token = QByteArray());

    // How long the answer is waited for once a request has gone: a copy
    // busy with its list (a save, a merge) answers once it is done.
    static constexpr std::chrono::milliseconds kAnswerPatience{10000};

private:
    void listen();

    QString m_lockPath;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<LocalServer> m_server;
    Standing m_standing = Standing::Unguarded;
};
