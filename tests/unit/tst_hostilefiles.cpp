// Hostile list files and hostile conditions, each met by the program in a
// process of its own (the form probe), as another user or under limits where
// the fault needs it: whatever happens, nothing the user had in the list file
// may disappear, and the program neither hangs nor dies.

#include "testmain.h"
#include "withoutrecord.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// An unprivileged user for what root would be let through: nobody.
constexpr uid_t kNobody = 65534;
constexpr int kProbeMs = 20000;

const QByteArray kUserList = "; the user's\n[numlines]\nvalue=1\n[text]\n0=first\n1=second\n"
                             "[window]\nleft=10\n";

enum class Stands {
    File,    // the list above
    Locked,  // the list above, in a folder that may not be written
    Fifo,    // a named pipe that no one writes
    DevZero, // a link to /dev/zero, endless
    Huge,    // the list above, then holes up to a size no list reaches
};
constexpr qint64 kHugeSize = (qint64(1) << 30) + 1;

struct Run {
    QStringList output;
    bool finished = false;
    bool died = false; // killed by a signal
};
} // namespace
Q_DECLARE_METATYPE(Stands)

// Long enough for a save that woke the watch to be looked at several times.
constexpr int kWatchedMs = 2000;

class TestHostileFiles : public QObject {
    Q_OBJECT

    QTemporaryDir scratch;
    QString config;
    QString listFile;
    QString state; // where rescue files go

    static QString tool(const QString &name) {
        const QString path = QStandardPaths::findExecutable(name);
        if (path.isEmpty())
            qFatal("%s is not installed", qPrintable(name)); // fail, never skip
        return path;
    }

    Run runProbe(const QStringList &steps, bool asNobody, QStringList command = {}) {
        if (asNobody) {
            command << tool(QStringLiteral("setpriv")) << QStringLiteral("--reuid=%1").arg(kNobody)
                    << QStringLiteral("--regid=%1").arg(kNobody) << QStringLiteral("--clear-groups")
                    << QStringLiteral("--");
        }
        command << QStringLiteral(FORM_PROBE) << steps;

        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_STATE_HOME"), state);
        env.insert(QStringLiteral("HOME"), scratch.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QString());
        probe.setProcessEnvironment(env);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(command.takeFirst(), command);
        Run run;
        run.finished = probe.waitForFinished(kProbeMs);
        if (!run.finished) {
            probe.kill();
            probe.waitForFinished();
        } else {
            run.died = probe.exitStatus() == QProcess::CrashExit;
        }
        run.output = QString::fromLocal8Bit(probe.readAllStandardOutput())
                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return run;
    }

    void chownToNobody(const QString &path) {
        QVERIFY2(::lchown(QFile::encodeName(path).constData(), kNobody, kNobody) == 0,
                 "changing an owner needs root");
    }

    void checkOutput(const Run &run, QStringList expected) {
        for (QString &line : expected)
            line = line.arg(listFile);
        QCOMPARE(run.output, expected);
    }

    // The one rescue file's bytes; null when there is none.
    QByteArray rescueFileBytes() {
        const QDir folder(state + QStringLiteral("/quillnest"), {}, QDir::Name, QDir::Files);
        const QStringList names = folder.entryList();
        if (names.size() > 1)
            qWarning("%lld rescue files", qsizetype(names.size()));
        if (names.size() != 1)
            return names.isEmpty() ? QByteArray() : QByteArray("(several)");
        QFile file(folder.filePath(names.first()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }

private Q_SLOTS:
    void init() {
        QVERIFY(scratch.isValid());
        // nobody must reach the configuration folder through the scratch one.
        QVERIFY(::chmod(QFile::encodeName(scratch.path()).constData(), 0755) == 0);
        config = scratch.filePath(QStringLiteral("config"));
        listFile = config + QStringLiteral("/Quillnest.ini");
        state = scratch.filePath(QStringLiteral("state"));
        QDir(config).removeRecursively();
        QDir(state).removeRecursively();
        QVERIFY(QDir().mkpath(config));
        QVERIFY(QDir().mkpath(state));
    }

    // Watches a save's system calls: the folder must be synced after the
    // file is put in place (a rename over the old file, or a link of the
    // new one at the first save), or a power cut can undo it.
    void saveSyncsTheFolderAfterTheRename_data() {
        QTest::addColumn<bool>("fileBefore");
        QTest::newRow("first save") << false;
        QTest::newRow("over a file") << true;
    }
    void saveSyncsTheFolderAfterTheRename() {
        QFETCH(bool, fileBefore);
        if (fileBefore) {
            QFile file(listFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(kUserList), kUserList.size());
        }
        const QString log = scratch.filePath(QStringLiteral("strace.log"));
        const Run run =
            runProbe({"add:x", "save"}, false,
                     {tool(QStringLiteral("strace")), "-f", "-y", "-o", log, "-e",
                      "trace=openat,rename,renameat,renameat2,linkat,fsync,fdatasync", "--"});
        QVERIFY(run.finished);
        QCOMPARE(run.output, QStringList{fileBefore ? "lines: 3" : "lines: 1"});
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList calls = QString::fromLocal8Bit(file.readAll()).split(u'\n');
        const QRegularExpression placed(
            QStringLiteral("(rename|linkat)\\(.*\"%1\"(, [A-Z_|]+)?\\)\\s*= 0$")
                .arg(QRegularExpression::escape(listFile)));
        const auto inPlace = std::find_if(calls.cbegin(), calls.cend(), [&](const QString &call) {
            return placed.match(call).hasMatch();
        });
        QVERIFY2(inPlace != calls.cend(), "the list file was not put in place");
        static const QRegularExpression fsync(QStringLiteral("fsync\\(\\d+<(.*)>\\)\\s*= 0$"));
        const bool synced = std::any_of(inPlace, calls.cend(), [&](const QString &call) {
            const QRegularExpressionMatch m = fsync.match(call);
            return m.hasMatch() && m.captured(1) == config;
        });
        QVERIFY2(synced, "the folder was not synced after the file was put in place");
    }

    // A conflict copy that cannot be removed (here a mount point: busy) is
    // taken in once, named once, and then left alone: the save that took it
    // in, which the watch sees, makes no second save, and so on for ever.
    void copyThatCannotBeRemovedIsLeftAlone() {
        QFile file(listFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(kUserList), kUserList.size());
        file.close();
        const QString copy =
            config + QStringLiteral("/Quillnest.sync-conflict-20261217-101500-ABCDEFG.ini");
        QFile copied(copy);
        QVERIFY(copied.open(QIODevice::WriteOnly));
        QVERIFY(copied.write("[numlines]\nvalue=0\n[text]\n0=from the copy\n") > 0);
        copied.close();

        const Run run = runProbe({QStringLiteral("run:%1").arg(kWatchedMs)}, false,
                                 {tool(QStringLiteral("unshare")), "--mount", "--", "sh", "-c",
                                  "mount --bind \"$0\" \"$0\" && exec \"$@\"", copy});

        QVERIFY(run.finished);
        QCOMPARE(run.output,
                 QStringList({QStringLiteral("error: Unable to remove %1, whose lines the list "
                                             "holds now: Device or resource busy. It is left "
                                             "alone until it changes.")
                                  .arg(copy),
                              "saves: 1", "lines: 3"}));
        QVERIFY(loadListFile(listFile).snippets.toStringList().contains("from the copy"));
    }

    void nothingLost_data() {
        QTest::addColumn<Stands>("stands");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("asNobody");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("output"); // %1 stands for the list file
        QTest::addColumn<bool>("kept");          // the list file's bytes as they were
        QTest::addColumn<int>("fileSizeLimit");  // bytes a process may write to a file, 0: none
        QTest::addColumn<QByteArray>("rescued"); // the rescue file; null: none may be written

        const QString unreadable = QStringLiteral("error: Unable to read %1: Permission denied.");
        const QString refused = QStringLiteral(
            "error: Unable to write to %1: it could not be read, and a save would replace the "
            "list it holds. Load the list once the file can be read.");
        const QByteArray none;
        const QByteArray onlyNew = "[numlines]\nvalue=0\n[text]\n0=new\n";
        const QString notSaved = QStringLiteral("ended with 1");
        QTest::newRow("unreadable file, Save List")
            << Stands::File << 0200 << true << QStringList{"add:new", "save"}
            << QStringList{unreadable, refused, "lines: 1"} << true << 0 << none;
        QTest::newRow("unreadable file, Save and Exit")
            << Stands::File << 0200 << true << QStringList{"exit"}
            << QStringList{unreadable, refused, "lines: 0"} << true << 0 << none;
        // A signal cannot wait for the box: it ends the program, and what the
        // list holds goes to a rescue file. An empty list holds nothing.
        QTest::newRow("unreadable file, SIGTERM")
            << Stands::File << 0200 << true << QStringList{"term"}
            << QStringList{unreadable, notSaved, "lines: 0"} << true << 0 << none;
        QTest::newRow("unreadable file, SIGTERM after a change")
            << Stands::File << 0200 << true << QStringList{"add:new", "term"}
            << QStringList{unreadable, notSaved, "lines: 1"} << true << 0 << onlyNew;
        QTest::newRow("readable again: still no save before a load")
            << Stands::File << 0200 << true << QStringList{"chmod:600", "save"}
            << QStringList{unreadable, refused, "lines: 0"} << true << 0 << none;
        QTest::newRow("readable again and loaded: saves")
            << Stands::File << 0200 << true << QStringList{"chmod:600", "load", "add:third", "exit"}
            << QStringList{unreadable, "ended", "lines: 3"} << false << 0 << none;

        // A folder that may not be written: Save and Exit shows it and stays,
        // a signal keeps elsewhere what the save would have written.
        const QString lockedOut = QStringLiteral("error: Unable to write to %1.");
        QTest::newRow("read-only folder, Save and Exit")
            << Stands::Locked << 0600 << true << QStringList{"add:third", "exit"}
            << QStringList{lockedOut, "lines: 3"} << true << 0 << none;
        QTest::newRow("read-only folder, SIGTERM")
            << Stands::Locked << 0600 << true << QStringList{"add:third", "term"}
            << QStringList{notSaved, "lines: 3"} << true << 0
            << QByteArray("; the user's\n[window]\nleft=10\n[numlines]\nvalue=2\n[text]\n0=first\n"
                          "1=second\n2=third\n");

        // The start ends, and the refused save leaves the thing in place.
        const QString special =
            QStringLiteral("error: Unable to read %1: it is not a regular file.");
        const QStringList addAndExit{"add:new", "exit"};
        QTest::newRow("a FIFO") << Stands::Fifo << 0600 << false << addAndExit
                                << QStringList{special, refused, "lines: 1"} << true << 0 << none;
        QTest::newRow("a FIFO, SIGTERM")
            << Stands::Fifo << 0600 << false << QStringList{"add:new", "term"}
            << QStringList{special, notSaved, "lines: 1"} << true << 0 << onlyNew;
        QTest::newRow("a link to /dev/zero")
            << Stands::DevZero << 0 << false << addAndExit
            << QStringList{special, refused, "lines: 1"} << true << 0 << none;
        QTest::newRow("larger than 1 GB")
            << Stands::Huge << 0600 << false << addAndExit
            << QStringList{"error: Unable to read %1: it is larger than 1 GB.", refused, "lines: 1"}
            << true << 0 << none;

        // A save past a file-size limit fails like a full disk: shown, the
        // list kept for the next try, the old file intact. At a signal the
        // rescue fails the same way, and the program ends all the same,
        // leaving nothing half written.
        const QStringList tooBig{"error: Unable to write to %1.", "lines: 3"};
        const QString longSnippet = QStringLiteral("add:") + QString(4000, u'x');
        QTest::newRow("file-size limit, Save and Exit")
            << Stands::File << 0600 << false << QStringList{longSnippet, "exit"} << tooBig << true
            << int(kUserList.size()) << none;
        QTest::newRow("file-size limit, SIGTERM")
            << Stands::File << 0600 << false << QStringList{longSnippet, "term"}
            << QStringList{notSaved, "lines: 3"} << true << int(kUserList.size()) << none;
    }
    void nothingLost() {
        QFETCH(Stands, stands);
        QFETCH(int, mode);
        QFETCH(bool, asNobody);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, output);
        QFETCH(bool, kept);
        QFETCH(int, fileSizeLimit);
        QFETCH(QByteArray, rescued);

        const QByteArray native = QFile::encodeName(listFile);
        switch (stands) {
        case Stands::File:
        case Stands::Locked:
        case Stands::Huge: {
            QFile file(listFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(kUserList), kUserList.size());
            if (stands == Stands::Huge)
                QVERIFY(file.resize(kHugeSize)); // sparse: takes no room on the disk
            break;
        }
        case Stands::Fifo:
            QVERIFY(::mkfifo(native.constData(), 0600) == 0);
            break;
        case Stands::DevZero:
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), listFile));
            break;
        }
        if (asNobody) {
            chownToNobody(config);
            chownToNobody(listFile);
            chownToNobody(state);
        }
        if (stands != Stands::DevZero)
            QVERIFY(::chmod(native.constData(), mode_t(mode)) == 0);
        if (stands == Stands::Locked)
            QVERIFY(::chmod(QFile::encodeName(config).constData(), 0555) == 0);
        const QFile::Permissions before = QFile::permissions(listFile);

        QStringList limits;
        if (fileSizeLimit > 0) {
            limits << tool(QStringLiteral("prlimit"))
                   << QStringLiteral("--fsize=%1").arg(fileSizeLimit) << QStringLiteral("--");
        }
        const Run run = runProbe(steps, asNobody, limits);

        QVERIFY2(run.finished, "the program hung");
        QVERIFY2(!run.died, "the program died");
        struct stat info {};
        QVERIFY(::lstat(native.constData(), &info) == 0);
        switch (stands) {
        case Stands::Fifo:
            QVERIFY(S_ISFIFO(info.st_mode));
            break;
        case Stands::DevZero:
            QCOMPARE(QFile::symLinkTarget(listFile), QStringLiteral("/dev/zero"));
            break;
        case Stands::Huge: {
            QCOMPARE(qint64(info.st_size), kHugeSize);
            QFile file(listFile);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.read(kUserList.size()), kUserList);
            break;
        }
        case Stands::File:
        case Stands::Locked:
            break;
        }
        QCOMPARE(rescueFileBytes(), rescued);
        if (stands != Stands::File && stands != Stands::Locked) {
            checkOutput(run, output);
            return;
        }
        QFile::setPermissions(listFile, before | QFile::ReadOwner);
        QFile file(listFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        if (kept) {
            QCOMPARE(after, kUserList);
        } else {
            // Loaded, so seen: the save keeps what it does not use and adds.
            QCOMPARE(withoutRecord(after),
                     "; the user's\n[window]\nleft=10\n[numlines]\nvalue=2\n[text]\n"
                     "0=first\n1=second\n2=third\n");
        }
        checkOutput(run, output);
    }
};

QUILLNEST_TEST_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
