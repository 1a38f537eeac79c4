// Rescue files: where they go, what they are called, that each is a list
// file of its own that replaces nothing, and how a start names them.

#include "scopedenv.h"
#include "testmain.h"

#include "common/apperror.h"
#include "storage/listfile.h"
#include "storage/rescuefile.h"
#include "storage/statefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
const QDateTime kWhen(QDate(2026, 12, 16), QTime(18, 53, 7));
const QStringList kList{QStringLiteral("alpha"), QStringLiteral(" with blanks ")};
const QByteArray kListBytes = "[numlines]\nvalue=1\n[text]\n0=alpha\n1=\" with blanks \"\n";

mode_t modeOf(const QString &path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestRescueFile : public QObject {
    Q_OBJECT

    QTemporaryDir scratch;
    std::optional<ScopedEnv> stateHome;
    QString folder;   // the rescue folder under the scratch state folder
    QString listFile; // none there, unless a test puts one

private Q_SLOTS:
    void init() {
        QVERIFY(scratch.isValid());
        const QString state = scratch.filePath(QStringLiteral("state"));
        QDir(state).removeRecursively();
        stateHome.emplace("XDG_STATE_HOME", QFile::encodeName(state));
        folder = state + QStringLiteral("/quillnest");
        listFile = scratch.filePath(QStringLiteral("Quillnest.ini"));
        QFile::remove(listFile);
        QDir(listFile).removeRecursively();
    }
    void cleanup() { stateHome.reset(); }

    void folderFollowsTheBaseDirectories_data() {
        QTest::addColumn<QByteArray>("variable"); // null: unset
        QTest::addColumn<QString>("expected");    // ~ for HOME
        QTest::newRow("set") << QByteArray("/var/state") << "/var/state/quillnest";
        QTest::newRow("unset") << QByteArray() << "~/.local/state/quillnest";
        QTest::newRow("empty") << QByteArray("") << "~/.local/state/quillnest";
        QTest::newRow("relative, so ignored") << QByteArray("state") << "~/.local/state/quillnest";
    }
    void folderFollowsTheBaseDirectories() {
        QFETCH(QByteArray, variable);
        QFETCH(QString, expected);
        const ScopedEnv home("HOME", "/home/someone");
        const ScopedEnv state("XDG_STATE_HOME", variable);
        QCOMPARE(stateFolder(),
                 expected.replace(QLatin1Char('~'), QStringLiteral("/home/someone")));
    }

    void nameTellsWhen_data() {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("name");
        QTest::newRow("afternoon") << kWhen << "Quillnest-rescued-2026-12-16-185307.ini";
        QTest::newRow("small numbers") << QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5))
                                       << "Quillnest-rescued-2027-01-02-030405.ini";
    }
    void nameTellsWhen() {
        QFETCH(QDateTime, when);
        QFETCH(QString, name);
        QCOMPARE(rescueFileName(when), name);
    }

    // A list file that loads as the list, in a folder and file of the
    // user's alone; a second rescue in the same second goes beside the first.
    void writesALoadableListThatReplacesNothing() {
        const QString first = writeRescueFile(kList, listFile, 0, kWhen);
        QCOMPARE(first, folder + QStringLiteral("/Quillnest-rescued-2026-12-16-185307.ini"));
        QCOMPARE(bytesOf(first), kListBytes);
        QCOMPARE(loadListFile(first).snippets.toStringList(), kList);
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(QFileInfo(folder).path()), mode_t(0700));
        QCOMPARE(modeOf(first), mode_t(0600));

        const QString second =
            writeRescueFile(QStringList{QStringLiteral("later")}, listFile, 0, kWhen);
        QCOMPARE(second, folder + QStringLiteral("/Quillnest-rescued-2026-12-16-185307-2.ini"));
        QCOMPARE(bytesOf(first), kListBytes);
        QCOMPARE(loadListFile(second).snippets.toStringList(),
                 QStringList{QStringLiteral("later")});
    }

    // What a save over the list file would have written: the rest of that
    // file stays around the list, so that the rescue can take its place.
    void keepsTheRestOfTheListFile_data() {
        QTest::addColumn<QByteArray>("standing"); // at the list file; null: a folder
        QTest::addColumn<int>("loaded");          // keys the list on screen stands for
        QTest::addColumn<QByteArray>("rescue");
        QTest::newRow("none") << QByteArray("") << 0 << kListBytes;
        QTest::newRow("other sections")
            << QByteArray("; mine\n[numlines]\nvalue=0\n[text]\n0=old\n[window]\nleft=10\n") << 1
            << "; mine\n[window]\nleft=10\n" + kListBytes;
        QTest::newRow("a key the list never showed")
            << QByteArray("[numlines]\nvalue=0\n[text]\n0=old\n5=unseen\n") << 1
            << kListBytes + "5=unseen\n";
        QTest::newRow("unreadable") << QByteArray() << 0 << kListBytes;
    }
    void keepsTheRestOfTheListFile() {
        QFETCH(QByteArray, standing);
        QFETCH(int, loaded);
        QFETCH(QByteArray, rescue);
        if (standing.isNull()) {
            QVERIFY(QDir().mkpath(listFile));
        } else if (!standing.isEmpty()) {
            QFile file(listFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(standing), standing.size());
        }
        QCOMPARE(bytesOf(writeRescueFile(kList, listFile, loaded, kWhen)), rescue);
    }

    // Whatever stands at the name, a link to another file among them, is
    // left alone.
    void nameTakenByALink() {
        QVERIFY(QDir().mkpath(folder));
        const QString target = scratch.filePath(QStringLiteral("target"));
        QFile::remove(target);
        QVERIFY(QFile::link(target, folder + QLatin1Char('/') + rescueFileName(kWhen)));
        const QString written = writeRescueFile(kList, listFile, 0, kWhen);
        QVERIFY(written.endsWith(QStringLiteral("-2.ini")));
        QVERIFY(!QFileInfo::exists(target));
    }

    // A rescue that cannot be written throws, and leaves no file that the
    // next start would name as a rescued list.
    void failureLeavesNoFile_data() {
        QTest::addColumn<bool>("folderBlocked"); // else the file may not grow
        QTest::newRow("folder cannot be made") << true;
        QTest::newRow("write fails") << false;
    }
    void failureLeavesNoFile() {
        QFETCH(bool, folderBlocked);
        std::optional<ScopedEnv> blockedHome;
        rlimit before{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &before) == 0);
        if (folderBlocked) {
            const QString blocker = scratch.filePath(QStringLiteral("blocker"));
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
            blockedHome.emplace("XDG_STATE_HOME", QFile::encodeName(blocker));
        } else {
            // The application ignores SIGXFSZ: the write fails as on a full disk.
            rlimit small = before;
            small.rlim_cur = 16;
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        }
        QString message;
        try {
            writeRescueFile(kList, listFile, 0, kWhen);
        } catch (const AppError &e) {
            message = e.message();
        }
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &before) == 0);
        QVERIFY2(message.startsWith(QStringLiteral("Unable to write to ")), qPrintable(message));
        QCOMPARE(rescueFiles(), QStringList());
        if (!folderBlocked)
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList());
    }

    void startNamesTheRescues() {
        reportRescueFiles(); // none: nothing to say

        QVERIFY(QDir().mkpath(folder));
        for (const char *other : {"notes.txt", "Quillnest.ini"}) {
            QFile file(folder + QLatin1Char('/') + QLatin1String(other));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString later = writeRescueFile(kList, listFile, 0, kWhen.addDays(1));
        const QString earlier = writeRescueFile(kList, listFile, 0, kWhen);
        QCOMPARE(rescueFiles(), (QStringList{earlier, later}));

        QString message;
        try {
            reportRescueFiles();
        } catch (const AppError &e) {
            message = e.message();
        }
        QVERIFY2(message.contains(earlier + QLatin1Char('\n') + later), qPrintable(message));
        QVERIFY2(message.contains(listFilePath()), qPrintable(message));
        QVERIFY(!message.contains(QStringLiteral("notes.txt")));
    }
};

QUILLNEST_TEST_MAIN(TestRescueFile)
#include "tst_rescuefile.moc"
