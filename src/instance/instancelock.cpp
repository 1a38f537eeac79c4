#include "instance/instancelock.h"

#include "common/logging.h"
#include "instance/localserver.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtDebug>
#include <algorithm>

namespace {
constexpr int kRetryMs = 50;
// Asking, then taking the lock over, as often as other starts may take it
// over first: each of those is asked in turn.
constexpr int kTakeOverRounds = 3;

// The PID a lock file names; 0 where it cannot be read.
qint64 holderOf(const QLockFile &lock) {
    qint64 pid = 0;
    QString host;
    QString application;
    return lock.getLockInfo(&pid, &host, &application) ? pid : 0;
}
} // namespace

InstanceLock::InstanceLock(const QString &folder, const QString &key) {
    if (folder.isEmpty()) {
        qCWarning(quillnestlog, "No private folder for the instance lock; running without one");
        return;
    }
    m_lockPath = folder + QLatin1Char('/') + key + QStringLiteral(".lock");
    m_socketPath = folder + QLatin1Char('/') + key + QStringLiteral(".sock");

    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // A lock is stale only when its owner is gone (a crash, SIGKILL), never
    // merely because the copy holding it has run for a long time.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        m_standing = Standing::Only;
        listen();
        return;
    }
    if (m_lock->error() == QLockFile::LockFailedError) {
        m_standing = Standing::Another;
        return;
    }
    qCWarning(quillnestlog, "Cannot make the instance lock %s; running without one",
              qPrintable(m_lockPath));
    m_lock.reset();
}

InstanceLock::~InstanceLock() {
    // The socket goes before the lock, so that no later copy ever finds the
    // lock free and a socket that is not its own.
    m_server.reset();
}

void InstanceLock::listen() {
    auto server = std::make_unique<LocalServer>();
    // Only the lock holder gets here, so a socket that listen() finds and
    // replaces was left by a copy that died holding the lock.
    if (!server->listen(m_socketPath)) {
        qCWarning(quillnestlog, "Cannot listen on %s: %s", qPrintable(m_socketPath),
                  qPrintable(server->errorString()));
        return;
    }
    m_server = std::move(server);
}

InstanceLock::Asked InstanceLock::send(InstanceRequest request, std::chrono::milliseconds patience,
                                       const QByteArray &token) const {
    if (m_standing != Standing::Another)
        return Asked::NoListener;
    const QByteArray message = encodeRequest(request, token);
    const QDeadlineTimer deadline(patience);
    // Where the copy that listened has gone since, the lock may be taken over.
    bool listening = false;
    do {
        const auto answerMs = std::max(deadline.remainingTime(), qint64(kAnswerPatience.count()));
        switch (sendLocal(m_socketPath, message, kInstanceTaken, int(answerMs))) {
        case LocalSend::Taken:
            return Asked::Taken;
        case LocalSend::Unanswered:
            // Not sent again: the copy may still take this one.
            return Asked::NotTaken;
        case LocalSend::Busy:
            listening = true;
            break;
        case LocalSend::NoServer:
            listening = false;
            break;
        }
        QThread::msleep(kRetryMs);
    } while (!deadline.hasExpired());
    return listening ? Asked::NotTaken : Asked::NoListener;
}

InstanceLock::Asked InstanceLock::askOrTakeOver(InstanceRequest request,
                                                std::chrono::milliseconds patience,
                                                const QByteArray &token) {
    if (m_standing != Standing::Another)
        return Asked::NoListener;
    for (int round = 0; round < kTakeOverRounds; ++round) {
        const Asked asked = send(request, patience, token);
        if (asked != Asked::NoListener)
            return asked;
        const qint64 holder = holderOf(*m_lock);
        // QLockFile removes the file only once no process holds it open:
        // never while its holder lives, whatever answers to the PID in it.
        m_lock->removeStaleLockFile();
        if (m_lock->tryLock(0)) {
            qCWarning(quillnestlog, "The copy that held %s did not answer and is gone; taken over",
                      qPrintable(m_lockPath));
            m_standing = Standing::Only;
            listen();
            return Asked::NoListener;
        }
        if (m_lock->error() != QLockFile::LockFailedError)
            break;
        // The same holder still, alive but deaf; another start that took
        // the lock over meanwhile is asked in the next round.
        if (holder != 0 && holderOf(*m_lock) == holder)
            break;
    }
    qCWarning(quillnestlog, "The copy holding %s does not answer; running without the guard",
              qPrintable(m_lockPath));
    m_lock.reset();
    m_standing = Standing::Unguarded;
    return Asked::NoListener;
}
