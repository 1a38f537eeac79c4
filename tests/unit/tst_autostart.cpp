#include "app/autostart.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

class TestAutostart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { QFile::remove(autostartPath()); }

    // Exec must run the program's file however its path is spelt.
    void execQuoting_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/quillnest"
                               << "/usr/bin/quillnest";
        QTest::newRow("blank") << "/opt/my apps/quillnest"
                               << "\"/opt/my apps/quillnest\"";
        QTest::newRow("dollar") << "/opt/$x/quillnest"
                                << "\"/opt/\\\\$x/quillnest\"";
        QTest::newRow("double quote") << "/opt/a\"b/quillnest"
                                      << "\"/opt/a\\\\\"b/quillnest\"";
        QTest::newRow("backslash") << "/opt/a\\b/quillnest"
                                   << "\"/opt/a\\\\\\\\b/quillnest\"";
        QTest::newRow("percent") << "/opt/100%/quillnest"
                                 << "/opt/100%%/quillnest";
        QTest::newRow("not ASCII") << "/opt/caf\u00e9/quillnest"
                                   << "/opt/caf\u00e9/quillnest";
    }
    void execQuoting() {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(desktopExec(program), exec);
    }

    void onWritesOffRemoves() {
        const QString path = autostartPath();
        QVERIFY(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/"));
        QVERIFY(!QFileInfo::exists(path));

        AutostartOutcome outcome = setAutostart(true, QStringLiteral("/usr/bin/quillnest"));
        QVERIFY2(outcome.done, qPrintable(outcome.report));
        QVERIFY(outcome.report.contains(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray entry = file.readAll();
        file.close();
        QCOMPARE(entry, autostartEntry(QStringLiteral("/usr/bin/quillnest")));
        QVERIFY(entry.contains("\nExec=/usr/bin/quillnest\n"));
        QVERIFY(entry.contains("\nX-GNOME-Autostart-Delay="));

        // Again: the entry is replaced, not doubled.
        QVERIFY(setAutostart(true, QStringLiteral("/opt/quillnest")).done);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), autostartEntry(QStringLiteral("/opt/quillnest")));
        file.close();

        outcome = setAutostart(false, QString());
        QVERIFY(outcome.done);
        QVERIFY(outcome.report.contains(QLatin1String("no longer")));
        QVERIFY(!QFileInfo::exists(path));
        // Off when already off is no error, and says so.
        outcome = setAutostart(false, QString());
        QVERIFY(outcome.done);
        QVERIFY(outcome.report.contains(QLatin1String("was not set")));
    }

    // A file where the folder should be: the failure is reported, not hidden.
    void unwritableFolderFails() {
        const QString folder = QFileInfo(autostartPath()).path();
        QVERIFY(!QFileInfo::exists(folder) || QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const AutostartOutcome outcome = setAutostart(true, QStringLiteral("/usr/bin/quillnest"));
        QFile::remove(folder);
        QVERIFY(!outcome.done);
        QVERIFY(outcome.report.startsWith(QLatin1String("Cannot")));
    }
};

QUILLNEST_TEST_MAIN(TestAutostart)
#include "tst_autostart.moc"
