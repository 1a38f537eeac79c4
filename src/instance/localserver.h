#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

// One accepted connection on a LocalServer: the few calls the instance guard
// needs, on a plain AF_UNIX stream socket. Incoming bytes are read as they
// come; one byte may be written back, to say a message was taken.
class LocalConnection : public QObject {
    Q_OBJECT

public:
    // Takes ownership of the connected descriptor.
    explicit LocalConnection(int descriptor, QObject *parent = nullptr);
    ~LocalConnection() override;

    int socketDescriptor() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }
    qsizetype bytesAvailable() const { return m_buffer.size(); }
    bool canReadLine() const { return m_buffer.contains('\n'); }
    // Up to and including the first line feed, at most `maxSize` bytes.
    QByteArray readLine(qsizetype maxSize);

    // Reads what has arrived by now, without waiting: readyRead() follows
    // where bytes came, disconnected() where the peer has gone.
    void readWaiting() { readIncoming(); }

    // Writes one byte back without waiting; false where it did not go (the
    // peer has gone, or reads nothing).
    bool answer(char byte);

    // Closes the connection at once; disconnected() follows if it was open.
    void abort();
    // Nothing is ever written, so there is nothing to flush: as abort().
    void disconnectFromServer() { abort(); }

Q_SIGNALS:
    void readyRead();
    void disconnected();

private:
    void readIncoming();

    int m_descriptor;
    QSocketNotifier *m_notifier;
    QByteArray m_buffer;
};

// A listening AF_UNIX stream socket at a path, readable and writable by its
// owner alone. QLocalServer does the same job, but it would bring in all of
// QtNetwork and the libraries behind it, which every start paid to load for
// this one socket.
class LocalServer : public QObject {
    Q_OBJECT

public:
    LocalServer();
    ~LocalServer() override;
    LocalServer(const LocalServer &) = delete;
    LocalServer &operator=(const LocalServer &) = delete;

    // Replaces whatever stands at `path`; on failure errorString() says why.
    bool listen(const QString &path);
    bool isListening() const { return m_descriptor >= 0; }
    QString errorString() const { return m_error; }

    // The oldest connection not yet taken, or null. The caller owns it.
    LocalConnection *nextPendingConnection();

Q_SIGNALS:
    void newConnection();

private:
    void acceptIncoming();
    void pauseAccepting();

    int m_descriptor = -1;
    QByteArray m_path;
    QSocketNotifier *m_notifier = nullptr;
    QList<LocalConnection *> m_pending;
    QString m_error;
};

enum class LocalSend {
    NoServer,   // nobody listens at the path
    Busy,       // a server listens, but did not take the message: its queue was
                // full, or it closed the connection before it read the message
    Taken,      // the server answered `taken`, or read the whole message and
                // closed the connection (a server that does not answer)
    Unanswered, // the message went (or was going), and no answer came in time
};

// Connects to the server at `path`, writes `message` and waits for the
// server's answer, at most `answerMs` in all. A server closes a connection
// with unread bytes in it by resetting it, and one it has read to the end
// plainly: so a plain end after the whole message is a message taken.
LocalSend sendLocal(const QString &path, const QByteArray &message, char taken, int answerMs);
