#include "requiredtool.h"
#include "testmain.h"

#include "common/statusnotifiernames.h"
#include "common/trayhostwatch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QVariantMap>
#include <optional>

Q_DECLARE_METATYPE(std::optional<TrayProtocol>)

// What a StatusNotifierItem desktop's coming and going shows on the session
// bus, and whether the watch for an icon of a protocol hears of it. The bus
// is a private one, and the desktop on it the test's.
class TestTrayHostWatch : public QObject {
    Q_OBJECT

    QProcess busDaemon;
    std::optional<QDBusConnection> program; // what the watch listens on
    std::optional<QDBusConnection> desktop; // where names come and go
    QStringList taken;                      // by the desktop, in this test

    bool take(const QString &name) {
        taken.append(name);
        return desktop->registerService(name);
    }

    // Returns once the program has taken in all the bus sent it so far: the
    // bus answers a call after the signals it sent before.
    void caughtUp() {
        QVERIFY(program->interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")));
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() {
        busDaemon.start(requiredTool(QStringLiteral("dbus-daemon")),
                        {QStringLiteral("--session"), QStringLiteral("--nofork"),
                         QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        QVERIFY(busDaemon.waitForReadyRead());
        const QString address = QString::fromUtf8(busDaemon.readLine()).trimmed();
        program.emplace(QDBusConnection::connectToBus(address, QStringLiteral("program")));
        desktop.emplace(QDBusConnection::connectToBus(address, QStringLiteral("desktop")));
        QVERIFY(program->isConnected());
        QVERIFY(desktop->isConnected());
    }
    // A test that failed half-way leaves no name behind for the next.
    void cleanup() {
        for (const QString &name : std::as_const(taken))
            desktop->unregisterService(name);
        taken.clear();
    }
    void cleanupTestCase() {
        program.reset();
        desktop.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
        busDaemon.terminate();
        busDaemon.waitForFinished();
    }

    // A name that comes and goes: the watcher's and GNOME Shell's, a host's
    // own (KDE's panel, swaybar), and one that has nothing to do with the
    // area. An icon on an XEmbed tray has no business on the bus.
    void namesOnTheBus_data() {
        QTest::addColumn<std::optional<TrayProtocol>>("protocol");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("heard");
        const std::optional<TrayProtocol> sni = TrayProtocol::StatusNotifier;
        const std::optional<TrayProtocol> xembed = TrayProtocol::XEmbed;
        const std::optional<TrayProtocol> none;
        QTest::newRow("watcher") << sni << QString(kSniWatcher) << true;
        QTest::newRow("GNOME Shell") << sni << QString(kGnomeShell) << true;
        QTest::newRow("KDE's host")
            << sni << QStringLiteral("org.kde.StatusNotifierHost-4242") << true;
        QTest::newRow("a freedesktop host")
            << sni << QStringLiteral("org.freedesktop.StatusNotifierHost-4242-1") << true;
        QTest::newRow("unrelated") << sni << QStringLiteral("org.example.Unrelated") << false;
        QTest::newRow("watcher, XEmbed icon") << xembed << QString(kSniWatcher) << false;
        QTest::newRow("watcher, no icon yet") << none << QString(kSniWatcher) << true;
    }
    void namesOnTheBus() {
        QFETCH(std::optional<TrayProtocol>, protocol);
        QFETCH(QString, name);
        QFETCH(bool, heard);
        TrayHostWatch watch(protocol, *program);
        QSignalSpy changes(&watch, &TrayHostWatch::mayHaveChanged);
        caughtUp();

        QVERIFY(take(name));
        caughtUp();
        QCOMPARE(!changes.isEmpty(), heard);

        changes.clear();
        QVERIFY(desktop->unregisterService(name));
        caughtUp();
        QCOMPARE(!changes.isEmpty(), heard);
    }

    // A host may come and go by the watcher's word alone: its signals, and
    // its properties changed.
    void watchersWord_data() {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");
        const QString watcher(kSniWatcher);
        QTest::newRow("host registered")
            << watcher << QStringLiteral("StatusNotifierHostRegistered") << QVariantList();
        QTest::newRow("host unregistered")
            << watcher << QStringLiteral("StatusNotifierHostUnregistered") << QVariantList();
        QTest::newRow("properties changed")
            << QStringLiteral("org.freedesktop.DBus.Properties")
            << QStringLiteral("PropertiesChanged")
            << QVariantList{watcher,
                            QVariantMap{{QStringLiteral("IsStatusNotifierHostRegistered"), false}},
                            QStringList()};
    }
    void watchersWord() {
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);
        QVERIFY(take(kSniWatcher));
        TrayHostWatch watch(TrayProtocol::StatusNotifier, *program);
        QSignalSpy changes(&watch, &TrayHostWatch::mayHaveChanged);
        caughtUp();

        QDBusMessage word = QDBusMessage::createSignal(kSniWatcherPath, interface, member);
        word.setArguments(arguments);
        QVERIFY(desktop->send(word));
        caughtUp();
        QVERIFY(!changes.isEmpty());
    }
};

QUILLNEST_TEST_MAIN(TestTrayHostWatch)
#include "tst_trayhostwatch.moc"
