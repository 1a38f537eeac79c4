/*
 * Tests the choice of a folder that no other user can write to, in three layers: the verdict on
 * given facts, the reading of such facts from disk, and the search for the folder. The search goes
 * from $XDG_RUNTIME_DIR to a folder named after the user in the temporary folder, and then to the
 * cache folder. Environment variables point these places into one scratch folder, where init() and
 * cleanup() make and remove the runtime and temporary folders around every test and data row.
 */
#include "instance/privatefolder.h"
#include "scopedenv.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(FolderFacts)
Q_DECLARE_METATYPE(FolderVerdict)

namespace {
constexpr uid_t kMe = 1000;
constexpr uid_t kSomeoneElse = 1001;
constexpr uid_t kNobody = 65534; // a real second user for the attack

FolderFacts folder(uid_t owner, mode_t mode) {
    return FolderFacts{true, true, owner, mode};
}

mode_t modeOf(const QString &path) {
    return folderFacts(path).mode;
}
} // namespace

class TestPrivateFolder : public QObject {
    Q_OBJECT

    QTemporaryDir scratch;
    QString runtime; // a private folder, standing in for $XDG_RUNTIME_DIR
    QString temp;    // standing in for the temporary folder
    QString fallback;

private Q_SLOTS:
    void judgeFolder_data() {
        QTest::addColumn<FolderFacts>("facts");
        QTest::addColumn<FolderVerdict>("verdict");
        QTest::newRow("mine, 0700") << folder(kMe, 0700) << FolderVerdict::Private;
        QTest::newRow("mine, readable by all") << folder(kMe, 0755) << FolderVerdict::Private;
        QTest::newRow("another's") << folder(kSomeoneElse, 0700) << FolderVerdict::OwnedByAnother;
        // Ownership is judged before the mode: this folder is both another's and open, and the
        // verdict names the owner.
        QTest::newRow("another's, open")
            << folder(kSomeoneElse, 0777) << FolderVerdict::OwnedByAnother;
        // Write permission is what counts: 0770 lets the group write and 0702 everyone else, while
        // 0755 above lets them only read and enter, and still passes.
        QTest::newRow("group may write") << folder(kMe, 0770) << FolderVerdict::OpenToOthers;
        QTest::newRow("others may write") << folder(kMe, 0702) << FolderVerdict::OpenToOthers;
        QTest::newRow("missing") << FolderFacts{} << FolderVerdict::Missing;
        QTest::newRow("a file or link")
            << FolderFacts{true, false, kMe, 0700} << FolderVerdict::NotAFolder;
    }
    void judgeFolder() {
        QFETCH(FolderFacts, facts);
        QFETCH(FolderVerdict, verdict);
        // The leading colons reach the free function; without them the name would mean this slot,
        // which takes no arguments.
        QCOMPARE(::judgeFolder(facts, kMe), verdict);
    }

    void folderfactsDoNotFollowLinks() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("target"));
        const QString link = dir.filePath(QStringLiteral("link"));
        QVERIFY(QDir().mkdir(target));
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0700) == 0);
        QVERIFY(QFile::link(target, link));

        const FolderFacts real = folderFacts(target);
        QVERIFY(real.exists && real.isFolder);
        QCOMPARE(real.owner, ::geteuid());
        // The file type bits must be gone: a raw st_mode for this folder would be 040700 and
        // differ from 0700.
        QCOMPARE(real.mode, mode_t(0700));

        // The link's target is ours and 0700, so facts read through the link would pass for a
        // private folder; the link itself has to be described, and it is no folder.
        const FolderFacts linked = folderFacts(link);
        QVERIFY(linked.exists);
        QVERIFY(!linked.isFolder);
        QVERIFY(!folderFacts(dir.filePath(QStringLiteral("none"))).exists);
    }

    void init() {
        QVERIFY(scratch.isValid());
        runtime = scratch.filePath(QStringLiteral("runtime"));
        temp = scratch.filePath(QStringLiteral("tmp"));
        // The name the search is expected to build, for example quillnest-1000 for effective user
        // id 1000.
        fallback = temp + QStringLiteral("/quillnest-") + QString::number(::geteuid());
        QVERIFY(QDir().mkpath(runtime) && QDir().mkpath(temp));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
    }
    void cleanup() {
        QDir(runtime).removeRecursively();
        QDir(temp).removeRecursively();
    }

    void runtimeFolderWhenPrivate() {
        const ScopedEnv xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        const ScopedEnv tmp("TMPDIR", QFile::encodeName(temp));
        QCOMPARE(privateFolder(), runtime);
        QVERIFY(!QFileInfo::exists(fallback));
    }

    void fallbackMadePrivate_data() {
        QTest::addColumn<QByteArray>("runtimeMode"); // null: no $XDG_RUNTIME_DIR
        QTest::newRow("no runtime folder") << QByteArray();
        QTest::newRow("runtime folder open to all") << QByteArray("0777");
        QTest::newRow("runtime folder missing") << QByteArray("missing");
    }
    void fallbackMadePrivate() {
        QFETCH(QByteArray, runtimeMode);
        QByteArray xdgValue;
        if (runtimeMode == "0777") {
            QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0777) == 0);
            xdgValue = QFile::encodeName(runtime);
        } else if (runtimeMode == "missing") {
            xdgValue = QFile::encodeName(runtime + QStringLiteral("/gone"));
        }
        const ScopedEnv xdg("XDG_RUNTIME_DIR", xdgValue);
        const ScopedEnv tmp("TMPDIR", QFile::encodeName(temp));
        const mode_t oldMask = ::umask(0); // the folder must not depend on the umask
        // The mask is restored before the checks that follow, because a failing QCOMPARE returns
        // at once and would leave the whole process with mask 0.
        const QString found = privateFolder();
        ::umask(oldMask);
        QCOMPARE(found, fallback);
        QCOMPARE(modeOf(fallback), mode_t(0700));
        QCOMPARE(privateFolder(), fallback); // and found again as it stands
    }

    // Another user may plant the fallback folder before us; we must not use
    // it, nor run unguarded: the cache folder in our home stands in.
    void plantedFallbackPassedOver_data() {
        QTest::addColumn<QString>("plant");
        QTest::newRow("open to all") << "open";
        QTest::newRow("made first by another user") << "owner";
        QTest::newRow("link to a private folder") << "link";
        QTest::newRow("a file") << "file";
    }
    void plantedFallbackPassedOver() {
        QFETCH(QString, plant);
        const QByteArray path = QFile::encodeName(fallback);
        if (plant == QLatin1String("open")) {
            QVERIFY(::mkdir(path.constData(), 0700) == 0);
            // A mode given to mkdir is cut by the umask: 0777 under 022 would come out as 0755,
            // which counts as private. chmod is not cut.
            QVERIFY(::chmod(path.constData(), 0777) == 0);
        } else if (plant == QLatin1String("owner")) {
            // The attack itself, by a second user in the shared temporary folder.
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            QVERIFY2(!setpriv.isEmpty(), "setpriv is not installed");
            // QTemporaryDir makes its folder 0700, so the second user could not get through it to
            // the temporary folder inside, which is then opened to all with the sticky bit, as
            // /tmp usually is.
            QVERIFY(::chmod(QFile::encodeName(scratch.path()).constData(), 0755) == 0);
            QVERIFY(::chmod(QFile::encodeName(temp).constData(), 01777) == 0);
            // Changing to another user id needs privileges; without them setpriv exits with an
            // error and the row fails. The folder is made 0700, so its owner is the only thing
            // wrong with it.
            QCOMPARE(
                QProcess::execute(setpriv, {QStringLiteral("--reuid=%1").arg(kNobody),
                                            QStringLiteral("--regid=%1").arg(kNobody),
                                            QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                            QStringLiteral("mkdir"), QStringLiteral("-m"),
                                            QStringLiteral("0700"), fallback}),
                0);
            QCOMPARE(folderFacts(fallback).owner, kNobody);
        } else if (plant == QLatin1String("link")) {
            QVERIFY(QFile::link(runtime, fallback));
        } else {
            QFile file(fallback);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Neither level exists yet, so the search has to make the missing parents too, and the one
        // directly above its own folder must also come out 0700.
        const QString cache = scratch.filePath(QStringLiteral("cache/deeper"));
        const ScopedEnv xdg("XDG_RUNTIME_DIR", QByteArray());
        const ScopedEnv tmp("TMPDIR", QFile::encodeName(temp));
        const ScopedEnv cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache));
        const QString inCache = cache + QStringLiteral("/quillnest");

        QCOMPARE(privateFolder(), inCache);
        QCOMPARE(modeOf(inCache), mode_t(0700));
        QCOMPARE(modeOf(cache), mode_t(0700));
        QCOMPARE(privateFolder(), inCache); // every copy meets there
        // cleanup() removes only the runtime and temporary folders, so the cache goes here and the
        // next row again starts without one.
        QDir(scratch.filePath(QStringLiteral("cache"))).removeRecursively();
    }
};

QUILLNEST_TEST_MAIN(TestPrivateFolder)
#include "tst_privatefolder.moc"
