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
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <ctime>
#include <memory>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

namespace {
constexpr int kStartMs = 5000;
constexpr int kEndMs = 8000;
constexpr int kCrowd = 10;
constexpr int kFloodFiles = 64; // the holder's descriptor limit
constexpr int kFlood = 4 * kFloodFiles;
constexpr int kFloodConnectMs = 100;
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
        QVERIFY(!lock.send(InstanceRequest::ComeForward, std::chrono::milliseconds(0)));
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
        QCOMPARE(sendLocal(socketPath, message, kStartMs), LocalSend::NoServer);
        {
            LocalServer server;
            QVERIFY2(server.listen(socketPath), qPrintable(server.errorString()));
            QSignalSpy arrived(&server, &LocalServer::newConnection);
            QCOMPARE(sendLocal(socketPath, message, kStartMs), LocalSend::Sent);
            QTRY_COMPARE(arrived.count(), 1);
            const std::unique_ptr<LocalConnection> connection(server.nextPendingConnection());
            QVERIFY(connection);
            QVERIFY(!server.nextPendingConnection());
            QTRY_VERIFY(connection->canReadLine());
            QCOMPARE(connection->readLine(3), message.left(3));
            QCOMPARE(connection->readLine(kInstanceMessageMax), message.mid(3));
            QCOMPARE(connection->bytesAvailable(), 0);
            // The sender closes once it has written; the end is seen and the
            // descriptor let go.
            QTRY_COMPARE(connection->socketDescriptor(), -1);
        }
        QVERIFY(!QFileInfo::exists(socketPath));
        QCOMPARE(sendLocal(socketPath, message, kStartMs), LocalSend::NoServer);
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
