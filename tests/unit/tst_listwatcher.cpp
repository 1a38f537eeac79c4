// The watch on the list file: another machine's list arriving through a sync
// tool, or an editor's write, gives a look; a neighbour writing beside the
// list gives none; a folder that comes later, or goes and comes back, is
// watched again; a steady stream of changes is looked at at least every
// cap; and where the system refuses a watch, a periodic check still sees
// the list change, and says why once.

#include "requiredtool.h"
#include "storage/listwatcher.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>

namespace {
const QString kListName = QStringLiteral("Quillnest.ini");
const QString kSyncthingCopy =
    QStringLiteral("Quillnest.sync-conflict-20261216-101500-ABCD123.ini");
constexpr qint64 kMinuteMs = 60'000;

// Users of the probe's own, whom no account and no other test has. inotify
// counts instances per user, so the probe can use up all of the first's
// while no other process misses one; the second's are never used up, even
// while another copy of this test uses up the first's.
constexpr uid_t kUsedUpUser = 64991;
constexpr uid_t kBarredUser = 64992;
constexpr int kProbePollMs = 20;
constexpr int kProbeMs = 20000;

// inotify queues an event while the write that makes it runs: one pass of
// the event loop reads what is queued, and with no settle the look comes in
// the next. Whatever has not come after these passes (one to spare) does
// not come.
constexpr int kPasses = 3;
void deliver() {
    for (int pass = 0; pass < kPasses; ++pass)
        QCoreApplication::processEvents();
}

bool write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// As Syncthing does: the whole file under a temporary name beside it, then
// renamed over.
bool renameIn(const QString &path, const QByteArray &bytes) {
    const QFileInfo target(path);
    const QString temporary =
        target.dir().filePath(QStringLiteral(".syncthing.%1.tmp").arg(target.fileName()));
    return write(temporary, bytes) && std::rename(QFile::encodeName(temporary).constData(),
                                                  QFile::encodeName(path).constData()) == 0;
}

// How the list changes: a sync tool renames a new file over it, an editor
// writes it where it stands, or it goes; a sync tool puts a conflict copy
// beside it; the link to it is pointed at another file.
enum class Arrival {
    Renamed,
    WrittenInPlace,
    Removed,
    SyncthingCopy,
    NextcloudCopy,
    DropboxCopy,
    LinkRepointed,
};

// What a neighbour does in the list's folder, to a name that is not the list's.
enum class Act { Written, RenamedIn, WrittenAndRemoved, FolderMadeAndRemoved };

// How the folders the list depends on change while the watch runs.
enum class FolderChange {
    ConfigMadeLater, // no configuration folder at start
    SyncedMadeLater, // the link points into a folder not there yet
    SyncedRemovedAndMade,
    SyncedMovedAsideAndMade,
};
} // namespace
Q_DECLARE_METATYPE(Arrival)
Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(FolderChange)

namespace {
// The probe's next line of output, once it has come.
QByteArray nextLine(QProcess &probe) {
    while (!probe.canReadLine()) {
        if (!probe.waitForReadyRead(kProbeMs))
            return {};
    }
    return probe.readLine().trimmed();
}
} // namespace

class TestListWatcher : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_scratch;

    QString config() const { return m_scratch->filePath(QStringLiteral("config")); }
    QString synced() const { return m_scratch->filePath(QStringLiteral("synced")); }
    QString list() const { return config() + u'/' + kListName; }
    // Where the list's bytes are: the list file, or the file its link points to.
    QString data(bool throughLink) const {
        return (throughLink ? synced() : config()) + u'/' + kListName;
    }

    // The list file in the configuration folder, or a link there to a file
    // in the synced folder.
    void makeList(bool throughLink) {
        QVERIFY(QDir().mkpath(config()));
        QVERIFY(QDir().mkpath(synced()));
        if (throughLink)
            QVERIFY(QFile::link(data(true), list()));
        QVERIFY(write(data(throughLink), "[numlines]\nvalue=0\n[text]\n0=here\n"));
    }

    void arrive(Arrival arrival, bool throughLink) {
        const QString file = data(throughLink);
        const QDir beside = QFileInfo(file).dir();
        const QByteArray bytes = "[numlines]\nvalue=0\n[text]\n0=from the laptop\n";
        switch (arrival) {
        case Arrival::Renamed:
            QVERIFY(renameIn(file, bytes));
            break;
        case Arrival::WrittenInPlace:
            QVERIFY(write(file, bytes));
            break;
        case Arrival::Removed:
            QVERIFY(QFile::remove(file));
            break;
        case Arrival::SyncthingCopy:
            QVERIFY(renameIn(beside.filePath(kSyncthingCopy), bytes));
            break;
        case Arrival::NextcloudCopy:
            QVERIFY(
                write(beside.filePath("Quillnest (conflicted copy 2026-12-16 101500).ini"), bytes));
            break;
        case Arrival::DropboxCopy:
            QVERIFY(write(beside.filePath("Quillnest (laptop's conflicted copy 2026-12-16).ini"),
                          bytes));
            break;
        case Arrival::LinkRepointed: // as ln -sfn does
            QVERIFY(write(beside.filePath(QStringLiteral("Other.ini")), bytes));
            QVERIFY(QFile::remove(list()));
            QVERIFY(QFile::link(beside.filePath(QStringLiteral("Other.ini")), list()));
            break;
        }
    }

    static void act(const QString &folder, const QString &name, Act act) {
        const QString path = folder + u'/' + name;
        switch (act) {
        case Act::Written:
            QVERIFY(write(path, "neighbour"));
            break;
        case Act::RenamedIn:
            QVERIFY(renameIn(path, "neighbour"));
            break;
        case Act::WrittenAndRemoved:
            QVERIFY(write(path, "neighbour"));
            QVERIFY(QFile::remove(path));
            break;
        case Act::FolderMadeAndRemoved:
            QVERIFY(QDir().mkdir(path));
            QVERIFY(QDir().rmdir(path));
            break;
        }
    }

private Q_SLOTS:
    void init() {
        m_scratch = std::make_unique<QTemporaryDir>();
        QVERIFY(m_scratch->isValid());
    }
    void cleanup() { m_scratch.reset(); }

    void relevantArrivalGivesOneLook_data() {
        QTest::addColumn<Arrival>("arrival");
        QTest::addColumn<bool>("throughLink");
        const std::pair<const char *, Arrival> arrivals[] = {
            {"renamed over", Arrival::Renamed},
            {"written in place", Arrival::WrittenInPlace},
            {"removed", Arrival::Removed},
            {"a Syncthing conflict copy", Arrival::SyncthingCopy},
            {"a Nextcloud conflict copy", Arrival::NextcloudCopy},
            {"a Dropbox conflict copy", Arrival::DropboxCopy},
        };
        for (const auto &[name, arrival] : arrivals) {
            QTest::addRow("%s", name) << arrival << false;
            QTest::addRow("%s, through a link", name) << arrival << true;
        }
        QTest::newRow("the link pointed at another file") << Arrival::LinkRepointed << true;
    }

    // A burst (a sync tool's temporary file, then its rename) makes one look.
    void relevantArrivalGivesOneLook() {
        QFETCH(Arrival, arrival);
        QFETCH(bool, throughLink);
        makeList(throughLink);
        ListFileWatcher watcher(list(), 0);
        QSignalSpy looks(&watcher, &ListFileWatcher::mayHaveChanged);

        arrive(arrival, throughLink);
        deliver();

        QCOMPARE(looks.size(), 1);
        // Still watched, at the file the list is now: a write there is
        // another look.
        if (arrival != Arrival::Removed) {
            QVERIFY(write(QFileInfo(list()).canonicalFilePath(), "[numlines]\nvalue=-1\n"));
            deliver();
            QCOMPARE(looks.size(), 2);
        }
    }

    void neighbourCostsNoLook_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Act>("act");
        QTest::addColumn<bool>("throughLink");
        const std::tuple<const char *, const char *, Act> neighbours[] = {
            {"another program's file written", "kdeglobals", Act::Written},
            {"another program's file renamed in", "kdeglobals", Act::RenamedIn},
            {"a save's temporary of ours, left and removed", "Quillnest.ini.AbCdEf",
             Act::WrittenAndRemoved},
            {"Syncthing's temporary file", ".syncthing.Quillnest.ini.tmp", Act::Written},
            {"another list's conflict copy", "Other.sync-conflict-20261216-101500-ABCD123.ini",
             Act::Written},
            {"a folder made and removed", "Quillnest", Act::FolderMadeAndRemoved},
        };
        for (const auto &[row, name, act] : neighbours) {
            QTest::addRow("%s", row) << QString::fromUtf8(name) << act << false;
            QTest::addRow("%s, beside the link and its file", row)
                << QString::fromUtf8(name) << act << true;
        }
    }

    // Another program writing in the configuration folder, or the sync tool
    // in the synced one, is none of the list's business.
    void neighbourCostsNoLook() {
        QFETCH(QString, name);
        QFETCH(Act, act);
        QFETCH(bool, throughLink);
        makeList(throughLink);
        ListFileWatcher watcher(list(), 0);
        QSignalSpy looks(&watcher, &ListFileWatcher::mayHaveChanged);

        for (int round = 0; round < 3; ++round) {
            TestListWatcher::act(config(), name, act);
            if (throughLink)
                TestListWatcher::act(synced(), name, act);
        }
        deliver();

        QCOMPARE(looks.size(), 0);
    }

    void folderThatComesIsWatched_data() {
        QTest::addColumn<FolderChange>("change");
        QTest::newRow("the configuration folder made after the start")
            << FolderChange::ConfigMadeLater;
        QTest::newRow("the synced folder made after the start") << FolderChange::SyncedMadeLater;
        QTest::newRow("the synced folder removed and made again")
            << FolderChange::SyncedRemovedAndMade;
        QTest::newRow("the synced folder moved aside, another made in its place")
            << FolderChange::SyncedMovedAsideAndMade;
    }

    // A folder the list needs is watched once it is there, without a save.
    void folderThatComesIsWatched() {
        QFETCH(FolderChange, change);
        const bool throughLink = change != FolderChange::ConfigMadeLater;
        if (change == FolderChange::SyncedMadeLater) {
            QVERIFY(QDir().mkpath(config()));
            QVERIFY(QFile::link(data(true), list()));
        } else if (throughLink) {
            makeList(true);
        }
        ListFileWatcher watcher(list(), 0);
        QSignalSpy looks(&watcher, &ListFileWatcher::mayHaveChanged);

        const bool goes = change == FolderChange::SyncedRemovedAndMade ||
                          change == FolderChange::SyncedMovedAsideAndMade;
        QList<qsizetype> looked;
        if (change == FolderChange::SyncedRemovedAndMade)
            QVERIFY(QDir(synced()).removeRecursively());
        if (change == FolderChange::SyncedMovedAsideAndMade)
            QVERIFY(QDir().rename(synced(), synced() + QStringLiteral(".old")));
        deliver();
        looked.append(looks.size());
        QVERIFY(QDir().mkpath(QFileInfo(data(throughLink)).path()));
        QVERIFY(write(data(throughLink), "[numlines]\nvalue=0\n[text]\n0=new\n"));
        deliver();
        looked.append(looks.size());
        arrive(Arrival::WrittenInPlace, throughLink);
        deliver();
        looked.append(looks.size());

        // A look when the list goes with its folder, one when the folder
        // comes with the list, and one for the write in it.
        const qsizetype went = goes ? 1 : 0;
        QCOMPARE(looked, (QList<qsizetype>{went, went + 1, went + 2}));
    }

    // A steady stream of rewrites, each sooner after the last than the
    // settle, is still looked at once the cap has passed since the first
    // rewrite not yet looked at. Time is the clock's alone: the settle and
    // the cap are an hour and three, which no real timer reaches meanwhile.
    void steadyStreamIsLookedAtByTheCap() {
        makeList(false);
        qint64 now = 0;
        const BurstClock::Override clock(burstClock(), [&now] { return now; });
        ListFileWatcher watcher(list(), int(60 * kMinuteMs), nullptr, int(180 * kMinuteMs));
        QSignalSpy looks(&watcher, &ListFileWatcher::mayHaveChanged);

        // Rewrites 50 minutes apart, then at the cap's last minute and at
        // the cap; after that look, a cap counted from the look itself would
        // come at 360.
        const QList<qint64> minutes{0, 50, 100, 150, 179, 180, 200, 250, 300, 350, 370, 380};
        QList<qsizetype> looked;
        for (const qint64 minute : minutes) {
            now = minute * kMinuteMs;
            QVERIFY(write(list(), QByteArray::number(minute)));
            deliver();
            looked.append(looks.size());
        }

        QCOMPARE(looked, (QList<qsizetype>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2}));
    }

    void refusedWatchFallsBackOnAPoll_data() {
        QTest::addColumn<uid_t>("user");
        QTest::addColumn<int>("error");
        QTest::newRow("the user's inotify instances used up") << kUsedUpUser << EMFILE;
        QTest::newRow("a configuration folder the user may not read, a link in it")
            << kBarredUser << EACCES;
    }

    // Where the system refuses a watch, the probe's watch says so once and
    // looks every few milliseconds: a look with nothing changed gives no
    // signal, and a sync tool renaming a new list over the file, then
    // putting a conflict copy beside it, gives one each.
    void refusedWatchFallsBackOnAPoll() {
        QFETCH(uid_t, user);
        QFETCH(int, error);
        QVERIFY2(!::getpwuid(user), "the probe's user must be no one else's");
        const bool useUp = user == kUsedUpUser;
        const bool throughLink = !useUp;
        makeList(throughLink);
        QVERIFY(::chmod(QFile::encodeName(m_scratch->path()).constData(), 0755) == 0);
        if (!useUp) // may be passed through, not read
            QVERIFY(::chmod(QFile::encodeName(config()).constData(), 0711) == 0);

        QProcess probe;
        QStringList command{QStringLiteral("--reuid=%1").arg(user),
                            QStringLiteral("--regid=%1").arg(user),
                            QStringLiteral("--clear-groups"),
                            QStringLiteral("--"),
                            QStringLiteral(WATCH_PROBE),
                            list(),
                            QString::number(kProbePollMs)};
        if (useUp)
            command << QStringLiteral("use-up");
        probe.start(requiredTool(QStringLiteral("setpriv")), command);
        QCOMPARE(nextLine(probe), QByteArray("watching"));
        QCOMPARE(nextLine(probe), QByteArray("polled")); // and saw nothing changed

        QVERIFY(renameIn(data(throughLink), "[numlines]\nvalue=0\n[text]\n0=from the laptop\n"));
        QCOMPARE(nextLine(probe), QByteArray("look"));
        QVERIFY(renameIn(QFileInfo(data(throughLink)).dir().filePath(kSyncthingCopy),
                         "[numlines]\nvalue=0\n[text]\n0=the copy\n"));
        QCOMPARE(nextLine(probe), QByteArray("look"));

        probe.terminate();
        QVERIFY(probe.waitForFinished(kProbeMs));
        QCOMPARE(probe.readAllStandardOutput(), QByteArray());
        const QList<QByteArray> warnings = probe.readAllStandardError().trimmed().split('\n');
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.at(0).contains(QFile::encodeName(config())) &&
                     warnings.at(0).contains(std::strerror(error)),
                 warnings.at(0).constData());
    }
};

QTEST_GUILESS_MAIN(TestListWatcher)
#include "tst_listwatcher.moc"
