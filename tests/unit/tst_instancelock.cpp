#include "instance/instanceguard.h"
#include "instance/instancelock.h"
#include "instance/localserver.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <ctime>
#include <deque>
#include <future>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utime.h>
#include <vector>

Q_DECLARE_METATYPE(LocalSend)

namespace {
// What a bare server does with the one connection it is sent.
enum BareServer { Answers, ReadsAndCloses, ClosesUnread, QueueFull, NeverAccepts };

constexpr int kStartMs = 5000;
constexpr int kEndMs = 8000;
constexpr int kCrowd = 10;
constexpr int kFloodFiles = 64; // the holder's descriptor limit
constexpr int kFlood = 4 * kFloodFiles;
constexpr int kFloodConnectMs = 100;
constexpr int kHeldFlood = 400;    // connections held open at a time
constexpr int kFloodedStarts = 10; // second starts in the middle of it
constexpr time_t kLongAgoSeconds = 30 * 24 * 3600;
const QString kKey = QStringLiteral("quillnest-_0-0123456789abcdef");
// How long a probe asks a holder that will never answer: the program's own
// patience is for a holder that may be slow, which none of these is.
constexpr int kShortPatienceMs = 300;

// One run of the probe: a separate process that takes the lock the way the
// program does.
struct Probe {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();

    void start(const QString &folder, const QString &key = kKey, int patienceMs = 0) {
        process->setProgram(QStringLiteral(INSTANCE_PROBE));
        QStringList arguments{folder, key};
        if (patienceMs > 0)
            arguments << QString::number(patienceMs);
        process->setArguments(arguments);
        process->start();
    }
    // Waits for the next line the probe says.
    QByteArray line(int ms = kStartMs) {
        QDeadlineTimer deadline(ms);
        while (!process->canReadLine()) {
            if (deadline.hasExpired() || !process->waitForReadyRead(int(deadline.remainingTime())))
                return process->canReadLine() ? process->readLine().trimmed() : QByteArray();
        }
        return process->readLine().trimmed();
    }
    bool endedCleanly(int ms = kEndMs) {
        return process->waitForFinished(ms) && process->exitStatus() == QProcess::NormalExit &&
               process->exitCode() == 0;
    }
    void kill() {
        process->kill();
        process->waitForFinished();
    }
    ~Probe() {
        if (process->state() != QProcess::NotRunning)
            kill();
    }
};
} // namespace

class TestInstanceLock : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;

    QString path() const { return folder->path(); }

    // A further start asks the holder to come forward, and the holder hears it.
    void expectAsked(Probe &holder) {
        Probe second;
        second.start(path());
        QCOMPARE(second.line(), QByteArray("another"));
        QCOMPARE(second.line(), QByteArray("sent"));
        QCOMPARE(holder.line(), QByteArray("come-forward"));
    }

private Q_SLOTS:
    void init() { folder = std::make_unique<QTemporaryDir>(); }
    void cleanup() { folder.reset(); }

    void secondCopyAsksTheFirstAndEnds() {
        Probe first;
        first.start(path());
        QCOMPARE(first.line(), QByteArray("only"));

        Probe second;
        second.start(path());
        QCOMPARE(second.line(), QByteArray("another"));
        QCOMPARE(second.line(), QByteArray("sent"));
        QVERIFY(second.endedCleanly());
        QCOMPARE(first.line(), QByteArray("come-forward"));
        QCOMPARE(first.process->state(), QProcess::Running);
    }

    // More connections than the holder has descriptors (the peer check
    // passes, as the flood is the same user's) must not close its socket.
    void floodLeavesTheSocketListening() {
        const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
        QVERIFY2(!prlimit.isEmpty(), "prlimit is not installed");
        Probe first;
        first.process->setProgram(prlimit);
        first.process->setArguments({QStringLiteral("--nofile=%1").arg(kFloodFiles),
                                     QStringLiteral("--"), QStringLiteral(INSTANCE_PROBE), path(),
                                     kKey});
        first.process->start();
        QCOMPARE(first.line(), QByteArray("only"));

        const QString socketPath = folder->filePath(kKey + QStringLiteral(".sock"));
        std::vector<std::unique_ptr<QLocalSocket>> flood;
        for (int i = 0; i < kFlood; ++i) {
            auto socket = std::make_unique<QLocalSocket>();
            socket->connectToServer(socketPath);
            socket->waitForConnected(kFloodConnectMs);
            flood.push_back(std::move(socket));
        }

        Probe second;
        second.start(path());
        QCOMPARE(second.line(), QByteArray("another"));
        QCOMPARE(second.line(), QByteArray("sent"));
        QCOMPARE(first.line(), QByteArray("come-forward"));
    }

    // Connections of the same user that are opened and held all the while,
    // hundreds at a time: a second start whose request the holder did not
    // take must not end as if it had. Each start is answered, or says it
    // was not (exit code 1); and each that ends with success was heard.
    void heldFloodNeverSwallowsARequest() {
        Probe first;
        first.start(path());
        QCOMPARE(first.line(), QByteArray("only"));

        const QByteArray socketPath = QFile::encodeName(folder->filePath(kKey + ".sock"));
        std::atomic<bool> stop{false};
        std::atomic<int> opened{0};
        std::thread flood([&] {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, socketPath.constData(), std::size_t(socketPath.size()));
            std::deque<int> held;
            while (!stop) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                if (fd < 0)
                    break;
                if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) !=
                    0) {
                    ::close(fd); // the queue is full: the holder is accepting
                    std::this_thread::yield();
                    continue;
                }
                ++opened;
                held.push_back(fd);
                if (held.size() > std::size_t(kHeldFlood)) {
                    ::close(held.front());
                    held.pop_front();
                }
            }
            for (const int fd : held)
                ::close(fd);
        });
        const auto stopFlood = qScopeGuard([&] {
            stop = true;
            flood.join();
        });
        QTRY_VERIFY(opened > kHeldFlood);

        int sent = 0;
        for (int i = 0; i < kFloodedStarts; ++i) {
            Probe second;
            second.start(path());
            QCOMPARE(second.line(), QByteArray("another"));
            const QByteArray said = second.line(kEndMs);
            if (said == "sent") {
                QVERIFY(second.endedCleanly());
                ++sent;
                continue;
            }
            QCOMPARE(said, QByteArray("untaken"));
            QVERIFY(second.process->waitForFinished(kEndMs));
            QCOMPARE(second.process->exitCode(), 1);
        }
        QVERIFY(opened > 2 * kHeldFlood);
        stop = true;
        for (int i = 0; i < sent; ++i)
            QCOMPARE(first.line(), QByteArray("come-forward"));
        // The holder takes what reached it: under this flood, every start.
        QCOMPARE(sent, kFloodedStarts);
        QCOMPARE(first.process->state(), QProcess::Running);
    }

    void otherKeyRunsBeside() {
        Probe first, other;
        first.start(path());
        QCOMPARE(first.line(), QByteArray("only"));
        other.start(path(), kKey + QStringLiteral("x"));
        QCOMPARE(other.line(), QByteArray("only"));
    }

    // SIGKILL leaves the lock file and the socket behind.
    void startAfterTheHolderWasKilled() {
        Probe first;
        first.start(path());
        QCOMPARE(first.line(), QByteArray("only"));
        first.kill();

        Probe next;
        next.start(path());
        QCOMPARE(next.line(), QByteArray("only"));
        // Its socket replaced the dead one: requests reach it.
        expectAsked(next);
    }

    // A copy may run for weeks: its lock never goes stale while it lives.
    void longHeldLockStaysHeld() {
        Probe first;
        first.start(path());
        QCOMPARE(first.line(), QByteArray("only"));
        const QByteArray lockFile =
            QFile::encodeName(folder->filePath(kKey + QStringLiteral(".lock")));
        const time_t longAgo = ::time(nullptr) - kLongAgoSeconds;
        const utimbuf times{longAgo, longAgo};
        QVERIFY(::utime(lockFile.constData(), &times) == 0);

        Probe second;
        second.start(path());
        QCOMPARE(second.line(), QByteArray("another"));
        QCOMPARE(second.line(), QByteArray("sent"));
        QCOMPARE(first.line(), QByteArray("come-forward"));
    }

    void tenAtOnceLeaveOne() {
        std::vector<Probe> crowd(kCrowd);
        for (Probe &probe : crowd)
            probe.start(path());
        int holders = 0;
        Probe *holder = nullptr;
        for (Probe &probe : crowd) {
            const QByteArray said = probe.line();
            if (said == "only") {
                ++holders;
                holder = &probe;
            } else {
                QCOMPARE(said, QByteArray("another"));
                QCOMPARE(probe.line(), QByteArray("sent"));
                QVERIFY(probe.endedCleanly());
            }
        }
        QCOMPARE(holders, 1);
        for (int i = 1; i < kCrowd; ++i)
            QCOMPARE(holder->line(), QByteArray("come-forward"));
        QCOMPARE(holder->process->state(), QProcess::Running);
    }

    void secondCopyGivesUpOnASilentHolder() {
        // A holder that lives but never listens keeps its lock: the second
        // copy gives up asking, and runs beside it rather than end unheard.
        InstanceLock holder(path(), kKey);
        QCOMPARE(holder.standing(), InstanceLock::Standing::Only);
        QLocalServer::removeServer(holder.socketPath());
        Probe second;
        second.start(path(), kKey, kShortPatienceMs);
        QCOMPARE(second.line(), QByteArray("another"));
        QCOMPARE(second.line(), QByteArray("unsent"));
        QCOMPARE(second.line(), QByteArray("unguarded"));
        QVERIFY(second.endedCleanly());
        QVERIFY(QFileInfo::exists(path() + QLatin1Char('/') + kKey + QStringLiteral(".lock")));
    }

    // After a SIGKILL the kernel may give the dead holder's PID to a live
    // process of the same name (the program's own clipboard keeper is one),
    // which QLockFile takes for the holder. Nothing answers on the socket:
    // the next start takes the lock over, and answers from then on.
    void startAfterTheHoldersPidWentToANamesake() {
        Probe first;
        first.start(path());
        QCOMPARE(first.line(), QByteArray("only"));
        Probe namesake; // the same program, alive, listening on a socket of its own
        namesake.start(path(), kKey + QStringLiteral("x"));
        QCOMPARE(namesake.line(), QByteArray("only"));
        first.kill();

        // The lock file as it reads once the dead holder's PID is the namesake's.
        QFile lockFile(folder->filePath(kKey + QStringLiteral(".lock")));
        QVERIFY(lockFile.open(QIODevice::ReadWrite));
        QByteArray info = lockFile.readAll();
        info.replace(0, info.indexOf('\n'), QByteArray::number(namesake.process->processId()));
        QVERIFY(lockFile.resize(0));
        QCOMPARE(lockFile.write(info), info.size());
        lockFile.close();

        Probe next;
        next.start(path(), kKey, kShortPatienceMs);
        QCOMPARE(next.line(), QByteArray("another"));
        QCOMPARE(next.line(kEndMs), QByteArray("unsent"));
        QCOMPARE(next.line(), QByteArray("only"));
        expectAsked(next);
        QCOMPARE(namesake.process->state(), QProcess::Running);
    }

    void lockThatCannotBeMadeRunsUnguarded_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("no private folder") << "";
        QTest::newRow("missing folder") << "missing";
    }
    void lockThatCannotBeMadeRunsUnguarded() {
        QFETCH(QString, where);
        const QString dir = where.isEmpty() ? where : folder->filePath(where);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("running without")));
        const InstanceLock lock(dir, kKey);
        QCOMPARE(lock.standing(), InstanceLock::Standing::Unguarded);
        QVERIFY(!lock.server());
        QVERIFY(lock.send(InstanceRequest::ComeForward, std::chrono::milliseconds(0)) ==
                InstanceLock::Asked::NoListener);
    }

    void socketIsTheUsersAlone() {
        const InstanceLock lock(path(), kKey);
        QVERIFY(lock.server() && lock.server()->isListening());
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(lock.socketPath()).constData(), &info) == 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(info.st_mode & (S_IRWXG | S_IRWXO), mode_t(0));
    }

    void endingFreesTheLock() {
        {
            const InstanceLock lock(path(), kKey);
            QCOMPARE(lock.standing(), InstanceLock::Standing::Only);
        }
        QVERIFY(!QFileInfo::exists(folder->filePath(kKey + QStringLiteral(".sock"))));
        const InstanceLock again(path(), kKey);
        QCOMPARE(again.standing(), InstanceLock::Standing::Only);
    }

    // The program's own socket, end to end, with no lock or guard around it.
    void localSocketCarriesAMessage() {
        const QString socketPath = folder->filePath(QStringLiteral("direct.sock"));
        const QByteArray message = encodeRequest(InstanceRequest::OpenMenu, "token");
        QCOMPARE(sendLocal(socketPath, message, kInstanceTaken, kStartMs), LocalSend::NoServer);
        {
            LocalServer server;
            QVERIFY2(server.listen(socketPath), qPrintable(server.errorString()));
            QSignalSpy arrived(&server, &LocalServer::newConnection);
            // From a thread of its own: it waits for the answer this one gives.
            auto sent = std::async(std::launch::async, [&] {
                return sendLocal(socketPath, message, kInstanceTaken, kStartMs);
            });
            QTRY_COMPARE(arrived.count(), 1);
            const std::unique_ptr<LocalConnection> connection(server.nextPendingConnection());
            QVERIFY(connection);
            QVERIFY(!server.nextPendingConnection());
            QTRY_VERIFY(connection->canReadLine());
            QCOMPARE(connection->readLine(3), message.left(3));
            QCOMPARE(connection->readLine(kInstanceMessageMax), message.mid(3));
            QCOMPARE(connection->bytesAvailable(), 0);
            QVERIFY(connection->answer(kInstanceTaken));
            QVERIFY(sent.get() == LocalSend::Taken);
            // The sender closes once it has its answer; the end is seen and
            // the descriptor let go.
            QTRY_COMPARE(connection->socketDescriptor(), -1);
        }
        QVERIFY(!QFileInfo::exists(socketPath));
        QCOMPARE(sendLocal(socketPath, message, kInstanceTaken, kStartMs), LocalSend::NoServer);
    }

    // What a sender makes of the ways a server takes a connection, or lets
    // it go: only a server that read the whole request has it. The server
    // here is a bare socket, so that nothing reads what the case leaves unread.
    void senderTellsTakenFromDropped_data() {
        QTest::addColumn<int>("server");
        QTest::addColumn<LocalSend>("expected");
        QTest::newRow("answered") << int(BareServer::Answers) << LocalSend::Taken;
        QTest::newRow("read to the end, closed without an answer (an older copy)")
            << int(BareServer::ReadsAndCloses) << LocalSend::Taken;
        QTest::newRow("closed with the request unread")
            << int(BareServer::ClosesUnread) << LocalSend::Busy;
        QTest::newRow("queue full") << int(BareServer::QueueFull) << LocalSend::Busy;
        QTest::newRow("never accepted") << int(BareServer::NeverAccepts) << LocalSend::Unanswered;
    }
    void senderTellsTakenFromDropped() {
        QFETCH(int, server);
        QFETCH(LocalSend, expected);
        const QByteArray path = QFile::encodeName(folder->filePath(QStringLiteral("bare.sock")));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        const auto *where = reinterpret_cast<const sockaddr *>(&address);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(listener >= 0);
        const auto closeListener = qScopeGuard([listener] { ::close(listener); });
        // A queue of none still takes one connection: the filler's.
        QVERIFY(::bind(listener, where, sizeof address) == 0 && ::listen(listener, 0) == 0);
        const int filler = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto closeFiller = qScopeGuard([filler] { ::close(filler); });
        if (server == BareServer::QueueFull)
            QVERIFY(::connect(filler, where, sizeof address) == 0);

        const QByteArray message = encodeRequest(InstanceRequest::ComeForward);
        auto sent = std::async(std::launch::async, [&] {
            // Where nothing will answer, the answer is not waited for at all.
            return sendLocal(QFile::decodeName(path), message, kInstanceTaken,
                             server == BareServer::NeverAccepts ? 0 : kStartMs);
        });
        if (server != BareServer::QueueFull && server != BareServer::NeverAccepts) {
            const int peer = ::accept(listener, nullptr, nullptr);
            QVERIFY(peer >= 0);
            pollfd arrived{peer, POLLIN, 0};
            QCOMPARE(::poll(&arrived, 1, kStartMs), 1); // the request is there
            char bytes[kInstanceMessageMax];
            if (server != BareServer::ClosesUnread)
                QCOMPARE(::read(peer, bytes, sizeof bytes), ssize_t(message.size()));
            if (server == BareServer::Answers)
                QCOMPARE(::write(peer, &kInstanceTaken, 1), ssize_t(1));
            ::close(peer);
        }
        QCOMPARE(sent.get(), expected);
    }

    // What reaches the socket is not always a copy of ours.
    void guardAnswersOnlyWholeRequests() {
        const InstanceLock lock(path(), kKey);
        InstanceGuard guard(nullptr);
        guard.serve(lock.server());
        QSignalSpy answered(&guard, &InstanceGuard::answered);

        const QByteArray request = encodeRequest(InstanceRequest::ComeForward);
        const QList<QList<QByteArray>> sends = {
            {"\x02" + request.mid(1)},         // another version
            {"garbage without an end"},        // cut off, then gone
            {QByteArray(1000, 'x')},           // a flood
            {request.left(5), request.mid(5)}, // ours, in two pieces
            {request},                         // ours, whole
        };
        for (const QList<QByteArray> &pieces : sends) {
            QLocalSocket client;
            client.connectToServer(lock.socketPath());
            QVERIFY(client.waitForConnected(kStartMs));
            for (const QByteArray &piece : pieces) {
                client.write(piece);
                QVERIFY(client.waitForBytesWritten(kStartMs));
                QTest::qWait(20);
            }
            client.disconnectFromServer();
        }
        QTRY_COMPARE(answered.count(), 2);
        QTest::qWait(100);
        QCOMPARE(answered.count(), 2);
    }
};

QUILLNEST_TEST_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
