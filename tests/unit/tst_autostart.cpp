/*
 * Checks how the program's login entry is quoted, written and removed, against real files at the
 * path autostartPath() gives. Expected file contents come from autostartEntry(), so one test looks
 * inside the entry for its Exec and delay lines, while the others compare whole files.
 * Table-driven tests put a file, a link or nothing at that path, run setAutostart() and then
 * inspect the path, the link's target and the folder. They all share that one path, so what a test
 * leaves there would reach the next.
 */
#include "app/autostart.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
// What stands at the entry's name before the command.
enum class Stands {
    Nothing,
    Entry,        // a file of that name
    LinkToFile,   // a link to someone else's file
    DanglingLink, // a link to a file that is not there
};
// Differs from what autostartEntry() gives, so a comparison shows whether a file was overwritten
// or left alone.
const QByteArray kSomeoneElses = "someone else's file\n";

// A file that can't be opened reads as empty, so compare the result only with contents that are
// not empty.
QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace
// Lets a Stands value travel through the test table's columns and QFETCH.
Q_DECLARE_METATYPE(Stands)

class TestAutostart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each table row too. Removing a link takes the link, not its target, and the
    // result is ignored because the "off" rows leave nothing to remove.
    void cleanup() { QFile::remove(autostartPath()); }

    // Exec must run the program's file however its path is spelt.
    void execQuoting_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/quillnest"
                               << "/usr/bin/quillnest";
        QTest::newRow("blank") << "/opt/my apps/quillnest"
                               << "\"/opt/my apps/quillnest\"";
        // Two layers of escaping add up: quoting puts one backslash before the dollar, and the
        // entry file's own string escaping doubles it, so the file holds \\$x inside quotes.
        QTest::newRow("dollar") << "/opt/$x/quillnest"
                                << "\"/opt/\\\\$x/quillnest\"";
        QTest::newRow("double quote") << "/opt/a\"b/quillnest"
                                      << "\"/opt/a\\\\\"b/quillnest\"";
        // The same two layers turn one backslash into two, then four.
        QTest::newRow("backslash") << "/opt/a\\b/quillnest"
                                   << "\"/opt/a\\\\\\\\b/quillnest\"";
        // A percent sign starts a field code in Exec, so it is doubled; that alone calls for no
        // quotes.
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
        // The second path is four characters shorter than the first, so comparing the whole file
        // also catches a tail left over from the old entry.
        QCOMPARE(file.readAll(), autostartEntry(QStringLiteral("/opt/quillnest")));
        file.close();

        // Turning it off needs no program path.
        outcome = setAutostart(false, QString());
        QVERIFY(outcome.done);
        QVERIFY(outcome.report.contains(QLatin1String("no longer")));
        QVERIFY(!QFileInfo::exists(path));
        // Off when already off is no error, and says so.
        outcome = setAutostart(false, QString());
        QVERIFY(outcome.done);
        QVERIFY(outcome.report.contains(QLatin1String("was not set")));
    }

    // Whatever stands at the name, the command acts on the name itself: on
    // replaces a link with the entry, off removes the link, and what a link
    // points to is never written, made or removed.
    void actsOnTheNameItself_data() {
        QTest::addColumn<Stands>("stands");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("said");
        const QString wrote = QStringLiteral("wrote");
        const QString removed = QStringLiteral("removed");
        QTest::newRow("on, nothing there") << Stands::Nothing << true << wrote;
        QTest::newRow("on, over an entry") << Stands::Entry << true << wrote;
        QTest::newRow("on, over a link") << Stands::LinkToFile << true << wrote;
        QTest::newRow("on, over a dangling link") << Stands::DanglingLink << true << wrote;
        QTest::newRow("off, nothing there") << Stands::Nothing << false << "was not set";
        QTest::newRow("off, an entry") << Stands::Entry << false << removed;
        QTest::newRow("off, a link") << Stands::LinkToFile << false << removed;
        QTest::newRow("off, a dangling link") << Stands::DanglingLink << false << removed;
    }
    void actsOnTheNameItself() {
        QFETCH(Stands, stands);
        QFETCH(bool, on);
        QFETCH(QString, said);
        const QString path = autostartPath();
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // Kept apart from the autostart folder, so the listing at the end shows only what the
        // command left there.
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("other.desktop"));
        switch (stands) {
        case Stands::Nothing:
            break;
        case Stands::Entry: {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(kSomeoneElses), kSomeoneElses.size());
            break;
        }
        // The braces matter: the file closes, and its buffered bytes reach the disk, before the
        // command runs.
        case Stands::LinkToFile: {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(kSomeoneElses), kSomeoneElses.size());
            QVERIFY(QFile::link(target, path));
            break;
        }
        case Stands::DanglingLink:
            // The target is never created, so a write that followed the link would make it appear.
            QVERIFY(QFile::link(target, path));
            break;
        }

        const AutostartOutcome outcome = setAutostart(on, QStringLiteral("/usr/bin/quillnest"));
        QVERIFY2(outcome.done, qPrintable(outcome.report));
        QVERIFY2(outcome.report.contains(said), qPrintable(outcome.report));

        const QFileInfo name(path);
        if (on) {
            QVERIFY(name.isFile() && !name.isSymLink());
            QCOMPARE(contents(path), autostartEntry(QStringLiteral("/usr/bin/quillnest")));
        } else {
            // exists() follows links and is false for a dangling one, so only isSymLink() notices
            // a link left behind.
            QVERIFY(!name.exists() && !name.isSymLink());
        }
        // Only the LinkToFile row made the target; in the other rows it must still be absent.
        if (stands == Stands::LinkToFile)
            QCOMPARE(contents(target), kSomeoneElses);
        else
            QVERIFY(!QFileInfo::exists(target));
        // System makes the listing include dangling links, and Hidden adds dot files, so a stray
        // temporary file would show up as well.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
                 on ? QStringList{name.fileName()} : QStringList());
    }

    // A file where the folder should be: the failure is reported, not hidden.
    void unwritableFolderFails() {
        const QString folder = QFileInfo(autostartPath()).path();
        // A file can't take the name while the folder stands, and earlier tests may have made it.
        QVERIFY(!QFileInfo::exists(folder) || QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const AutostartOutcome outcome = setAutostart(true, QStringLiteral("/usr/bin/quillnest"));
        // Removed before the checks, because a failed QVERIFY returns at once and the leftover
        // file would block later tests from making the folder; cleanup() removes only the entry.
        QFile::remove(folder);
        QVERIFY(!outcome.done);
        QVERIFY(outcome.report.startsWith(QLatin1String("Cannot")));
    }
};

QUILLNEST_TEST_MAIN(TestAutostart)
#include "tst_autostart.moc"
