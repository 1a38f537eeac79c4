// Rescue files: where they go, what they are called, that each is a list
// file of its own that replaces nothing, and how a start names them.

#include "scopedenv.h"
#include "testmain.h"

#include "common/apperror.h"
#include "storage/listfile.h"
#include "storage/rescuefile.h"
#include "storage/statefolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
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

// What reportRescueFiles() says; empty where it says nothing.
QString rescueMessage() {
    try {
        reportRescueFiles();
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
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

    // A few rescue files are named one a line; more are named by their
    // folder and their count, however many there are.
    void startNamesFewAndCountsMany_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("eachNamed");
        QTest::newRow("one") << 1 << true;
        QTest::newRow("as many as are named") << int(kRescueFilesNamedMax) << true;
        QTest::newRow("one more") << int(kRescueFilesNamedMax) + 1 << false;
        QTest::newRow("two hundred") << 200 << false;
    }
    void startNamesFewAndCountsMany() {
        QFETCH(int, count);
        QFETCH(bool, eachNamed);
        QVERIFY(QDir().mkpath(folder));
        QStringList files;
        for (int i = 0; i < count; ++i) {
            files << folder + QLatin1Char('/') + rescueFileName(kWhen.addSecs(i));
            QFile file(files.back());
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(rescueFiles(), files);

        const QString message = rescueMessage();
        QVERIFY2(message.contains(listFilePath()), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("File > Load List")), qPrintable(message));
        if (eachNamed) {
            QVERIFY2(
                message.startsWith(
                    QStringLiteral(
                        "When Quillnest last ended, its list could not be saved and was kept in "
                        "a rescue file:\n\n") +
                    files.join(QLatin1Char('\n')) + QStringLiteral("\n\n")),
                qPrintable(message));
            return;
        }
        QVERIFY2(message.contains(QStringLiteral("%1 rescue files (Quillnest-rescued-*.ini) are "
                                                 "in the folder:\n\n%2\n\n")
                                      .arg(count)
                                      .arg(folder)),
                 qPrintable(message));
        for (const QString &file : files)
            QVERIFY2(!message.contains(QFileInfo(file).fileName()), qPrintable(file));
        // As many lines as for one file.
        QCOMPARE(message.count(QLatin1Char('\n')), 4);
    }

    // The real error box for two hundred rescue files stands on the screen,
    // its OK button with it.
    void boxForManyRescuesFitsTheScreen() {
        QVERIFY(QDir().mkpath(folder));
        for (int i = 0; i < 200; ++i) {
            QFile file(folder + QLatin1Char('/') + rescueFileName(kWhen.addSecs(i)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QRect box;
        QRect ok;
        QRect screen;
        bool exposed = false;
        QTimer::singleShot(0, this, [&] {
            auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            exposed = QTest::qWaitForWindowExposed(shown);
            box = shown->frameGeometry();
            const QAbstractButton *button = shown->button(QMessageBox::Ok);
            if (button)
                ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            screen = shown->screen()->availableGeometry();
            shown->accept();
        });
        Application::guard(reportRescueFiles);
        QVERIFY(exposed);
        QVERIFY(!box.isEmpty());
        QVERIFY2(screen.contains(box), qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                                      .arg(box.width())
                                                      .arg(box.height())
                                                      .arg(box.x())
                                                      .arg(box.y())));
        QVERIFY(!ok.isEmpty());
        QVERIFY(screen.contains(ok));
    }
};

QUILLNEST_TEST_MAIN(TestRescueFile)
#include "tst_rescuefile.moc"
