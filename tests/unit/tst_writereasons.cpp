// A save that fails shows the standard box, whose words stay as they are, and
// says why in one line on stderr, for the user or a journal: the program runs
// in the form probe, a process of its own, under the condition each case needs.

#include "mountnamespace.h"
#include "requiredtool.h"
#include "testmain.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// An unprivileged user for what root would be let through: nobody.
constexpr uid_t kNobody = 65534;
constexpr int kProbeMs = 20000;
constexpr int kRoomBytes = 4096; // a small file system, full before the save

const QByteArray kUserList = "[numlines]\nvalue=0\n[text]\n0=first\n";

enum class Where {
    Folder,     // the configuration folder, the user's own
    NotOurs,    // the same, but the probe runs as nobody
    NotAFolder, // a file where the folder should be
    ReadOnly,   // a read-only file system
    Full,       // a file system with no room left
};

} // namespace
Q_DECLARE_METATYPE(Where)

class TestWriteReasons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failedSaveSaysWhy_data() {
        QTest::addColumn<Where>("where");
        QTest::addColumn<int>("fileSizeLimit"); // bytes a process may write to a file, 0: none
        QTest::addColumn<QString>("why");

        QTest::newRow("file-size limit")
            << Where::Folder << int(kUserList.size()) << "File too large";
        QTest::newRow("not ours to write") << Where::NotOurs << 0 << "Permission denied";
        QTest::newRow("a file for a folder") << Where::NotAFolder << 0 << "Not a directory";
        QTest::newRow("read-only file system") << Where::ReadOnly << 0 << "Read-only file system";
        QTest::newRow("disk full") << Where::Full << 0 << "No space left on device";
    }
    void failedSaveSaysWhy() {
        QFETCH(Where, where);
        QFETCH(int, fileSizeLimit);
        QFETCH(QString, why);

        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        // nobody must reach the configuration folder through the scratch one.
        QVERIFY(::chmod(QFile::encodeName(scratch.path()).constData(), 0755) == 0);
        const QString config = scratch.filePath(QStringLiteral("config"));
        const QString listFile = config + QStringLiteral("/Quillnest.ini");

        QStringList command;
        if (where == Where::NotAFolder) {
            QFile file(config);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkpath(config));
            QFile file(listFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(kUserList), kUserList.size());
        }
        if (where == Where::ReadOnly || where == Where::Full) {
            const QString refusal = mountNamespaceRefusal();
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
            // A file system of its own in a mount namespace of its own, which
            // ends with the probe; the list file is copied in first. Where
            // the mount fails, the probe must not run on the real folder.
            // Filling the small one ends in "no space", as it should.
            const QString mount =
                where == Where::Full
                    ? QStringLiteral("mount -t tmpfs -o size=%1 none \"$0\" && cp \"$0.list\" "
                                     "\"$0/Quillnest.ini\" || exit; "
                                     "head -c %1 /dev/zero > \"$0/fill\"; ")
                          .arg(kRoomBytes)
                    : QStringLiteral("mount -t tmpfs none \"$0\" && cp \"$0.list\" "
                                     "\"$0/Quillnest.ini\" && mount -o remount,ro \"$0\" && ");
            QVERIFY(QFile::copy(listFile, config + QStringLiteral(".list")));
            command << requiredTool(QStringLiteral("unshare")) << QStringLiteral("--mount")
                    << QStringLiteral("--") << QStringLiteral("sh") << QStringLiteral("-c")
                    << mount + QStringLiteral("exec \"$@\"") << config;
        }
        if (where == Where::NotOurs) {
            command << requiredTool(QStringLiteral("setpriv"))
                    << QStringLiteral("--reuid=%1").arg(kNobody)
                    << QStringLiteral("--regid=%1").arg(kNobody) << QStringLiteral("--clear-groups")
                    << QStringLiteral("--");
        }
        if (fileSizeLimit > 0) {
            command << requiredTool(QStringLiteral("prlimit"))
                    << QStringLiteral("--fsize=%1").arg(fileSizeLimit) << QStringLiteral("--");
        }
        const QStringList setUp = command;
        command << QStringLiteral(FORM_PROBE) << QStringLiteral("add:") + QString(4000, u'x')
                << QStringLiteral("save");

        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("HOME"), scratch.path());
        // The state folder is the user's own, whoever that is.
        const QString state = scratch.filePath(QStringLiteral("state"));
        QVERIFY(QDir().mkpath(state));
        if (where == Where::NotOurs)
            QVERIFY(::chown(QFile::encodeName(state).constData(), kNobody, kNobody) == 0);
        env.insert(QStringLiteral("XDG_STATE_HOME"), state);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QString());
        probe.setProcessEnvironment(env);
        probe.start(command.takeFirst(), command);
        QVERIFY2(probe.waitForFinished(kProbeMs), "the program hung");
        const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(probe.readAllStandardError());
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        // What set the case up (a mount, a limit, another user) and failed
        // leaves the probe unrun, and only its own words say why.
        const QString ran = setUp.isEmpty() ? QStringLiteral("the probe") : setUp.join(u' ');
        QVERIFY2(!out.isEmpty(),
                 qPrintable(QStringLiteral("the program never ran: '%1' ended "
                                           "with exit code %2 and said: %3")
                                .arg(ran, QString::number(probe.exitCode()), err.trimmed())));

        // The box as it always was; the list as it was, with the line added
        // (the first, where there was no file to load).
        const QString lines =
            where == Where::NotAFolder ? QStringLiteral("lines: 1") : QStringLiteral("lines: 2");
        QCOMPARE(
            out.split(u'\n', Qt::SkipEmptyParts),
            QStringList({QStringLiteral("error: Unable to write to %1.").arg(listFile), lines}));
        // One line on stderr, with the reason. A file-size limit holds for
        // the history of the list too, which says so once.
        const QStringList said =
            err.split(u'\n').filter(QRegularExpression(QStringLiteral("^quillnest: ")));
        QStringList expected{
            QStringLiteral("quillnest: Unable to write to %1: %2").arg(listFile, why)};
        if (fileSizeLimit > 0) {
            expected.prepend(
                QStringLiteral(
                    "quillnest: unable to keep the history of %1 in %2/quillnest/history: %3")
                    .arg(listFile, state, why));
        }
        QCOMPARE(said, expected);
        if (where != Where::NotAFolder && where != Where::ReadOnly && where != Where::Full) {
            QFile file(listFile);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), kUserList);
        }
    }
};

QUILLNEST_TEST_MAIN(TestWriteReasons)
#include "tst_writereasons.moc"
