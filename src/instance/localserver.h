#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

// One accepted connection on a LocalServer: the few calls the instance guard
// needs, on a plain AF_UNIX stream socket. Incoming bytes are read as they
// come; nothing is written back.
class LocalConnection : public QObject {
    Q_OBJECT

public:
    // Takes ownership of the connected descriptor.
    explicit LocalConnection(int descriptor, QObject *parent = nullptr);
    ~LocalConnection() override;

    int socketDescriptor() const { return m_descriptor; }
    qsizetype bytesAvailable() const { return m_buffer.size(); }
    bool canReadLine() const { return m_buffer.contains('\n'); }
    // Up to and including the first line feed, at most `maxSize` bytes.
    QByteArray readLine(qsizetype maxSize);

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
    NoServer, // nobody listens at the path, or its queue is full: try again
    Sent,     // every byte was taken
    Failed,   // connected, but the bytes did not all go
};

// Connects to the server at `path` and writes `message`, waiting at most
// `writeMs` for the peer to take it.
LocalSend sendLocal(const QString &path, const QByteArray &message, int writeMs);
