// A save killed between giving its temporary file a name and renaming it
// over the list file leaves the temporary behind. The next save or start
// removes such leftovers of ours, and nothing else.

#include "formfixture.h"
#include "storage/filebytes.h"
#include "storage/leftovers.h"
#include "requiredtool.h"
#include "testmain.h"

#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// An unprivileged user, for a file that is not ours: nobody.
constexpr uid_t kNobody = 65534;
constexpr int kProcessMs = 20000;
constexpr qint64 kMinute = 60;
const QByteArray kOldList = "[numlines]\nvalue=0\n[text]\n0=old\n";
const QByteArray kNewList = "[numlines]\nvalue=0\n[text]\n0=new\n";

enum class Kind {
    File,
    Link,   // to a file of ours, as old as the rest
    Folder, // an empty one
    Fifo,
};

// The time an entry last changed, as the cleanup sees it: the entry itself.
qint64 changed(const QString &path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return info.st_ctim.tv_sec;
}

bool exists(const QString &path) {
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

QStringList temporariesOf(const QString &path) {
    const QFileInfo file(path);
    return QDir(file.path())
        .entryList({file.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
}

} // namespace
Q_DECLARE_METATYPE(Kind)

class TestLeftovers : public QObject {
    Q_OBJECT

    QString listFile;

private Q_SLOTS:
    void init() {
        listFile = listFilePath();
        QDir folder(QFileInfo(listFile).path());
        QVERIFY(folder.removeRecursively());
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        QVERIFY(write(listFile, kOldList));
    }

    void onlyOurOldTemporariesGo_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<qint64>("unchanged"); // seconds before the save
        QTest::addColumn<bool>("removed");

        const qint64 anHour = 60 * kMinute;
        const QString leftover = QStringLiteral("Quillnest.ini.AbCdEf");
        QTest::newRow("a leftover") << leftover << Kind::File << true << anHour << true;
        QTest::newRow("a leftover, a day old")
            << QStringLiteral("Quillnest.ini.zzzzzz") << Kind::File << true << 24 * anHour << true;
        QTest::newRow("a save under way") << leftover << Kind::File << true << qint64(0) << false;
        QTest::newRow("a long save under way")
            << leftover << Kind::File << true << anHour - kMinute << false;
        QTest::newRow("another user's") << leftover << Kind::File << false << anHour << false;
        QTest::newRow("a link") << leftover << Kind::Link << true << anHour << false;
        QTest::newRow("a folder") << leftover << Kind::Folder << true << anHour << false;
        QTest::newRow("a FIFO") << leftover << Kind::Fifo << true << anHour << false;
        QTest::newRow("five letters")
            << QStringLiteral("Quillnest.ini.AbCdE") << Kind::File << true << anHour << false;
        QTest::newRow("seven letters")
            << QStringLiteral("Quillnest.ini.AbCdEfG") << Kind::File << true << anHour << false;
        QTest::newRow("a digit") << QStringLiteral("Quillnest.ini.AbCdE1") << Kind::File << true
                                 << anHour << false;
        QTest::newRow("a letter Qt never uses")
            << QStringLiteral("Quillnest.ini.AbCdE\u00e9") << Kind::File << true << anHour << false;
        QTest::newRow("no dot") << QStringLiteral("Quillnest.ini_AbCdEf") << Kind::File << true
                                << anHour << false;
        QTest::newRow("another file's")
            << QStringLiteral("Other.ini.AbCdEf") << Kind::File << true << anHour << false;
        QTest::newRow("another case")
            << QStringLiteral("quillnest.ini.AbCdEf") << Kind::File << true << anHour << false;
        QTest::newRow("more after it")
            << QStringLiteral("Quillnest.ini.AbCdEf.bak") << Kind::File << true << anHour << false;
    }
    void onlyOurOldTemporariesGo() {
        QFETCH(QString, name);
        QFETCH(Kind, kind);
        QFETCH(bool, ours);
        QFETCH(qint64, unchanged);
        QFETCH(bool, removed);

        const QString folder = QFileInfo(listFile).path();
        const QString path = QDir(folder).filePath(name);
        const QString linked = QDir(folder).filePath(QStringLiteral("linked"));
        const QByteArray native = QFile::encodeName(path);
        switch (kind) {
        case Kind::File:
            QVERIFY(write(path, kOldList));
            break;
        case Kind::Link:
            QVERIFY(write(linked, kOldList));
            QVERIFY(QFile::link(linked, path));
            break;
        case Kind::Folder:
            QVERIFY(QDir().mkdir(path));
            break;
        case Kind::Fifo:
            QVERIFY(::mkfifo(native.constData(), 0600) == 0);
            break;
        }
        if (!ours)
            QVERIFY2(::lchown(native.constData(), kNobody, kNobody) == 0,
                     "changing an owner needs root");

        QStringList expected = entries(folder);
        if (removed)
            expected.removeOne(name);

        const qint64 then = changed(path) + unchanged;
        const LeftoverClock::Override clock(leftoverClock(), [then] { return then; });
        writeFileBytes(listFile, kNewList);

        // Nothing else went, and the save left no temporary of its own.
        QCOMPARE(entries(folder), expected);
        QCOMPARE(contents(listFile), kNewList);
        if (kind == Kind::Link)
            QCOMPARE(contents(linked), kOldList);
    }

    // The start's load removes them too, before anything is saved.
    void startRemovesThem() {
        const QString leftover = listFile + QStringLiteral(".QwErTy");
        QVERIFY(write(leftover, kNewList));
        const qint64 then = changed(leftover) + 60 * kMinute;
        const LeftoverClock::Override clock(leftoverClock(), [then] { return then; });
        FormFixture window;
        window.openAsIs();
        QVERIFY(!exists(leftover));
        QCOMPARE(window.lines(), QStringList{"old"});
    }

    // A list file that is a link is written through: its temporaries stand
    // beside the file it points to, and are looked for there alone.
    void besideTheFileALinkPointsTo() {
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("list.ini"));
        QVERIFY(QFile::rename(listFile, target));
        QVERIFY(QFile::link(target, listFile));
        const QString theirs = target + QStringLiteral(".AbCdEf");
        const QString besideTheLink = listFile + QStringLiteral(".AbCdEf");
        QVERIFY(write(theirs, kOldList));
        QVERIFY(write(besideTheLink, kOldList));

        const qint64 then = std::max(changed(theirs), changed(besideTheLink)) + 60 * kMinute;
        const LeftoverClock::Override clock(leftoverClock(), [then] { return then; });
        writeFileBytes(listFile, kNewList);
        QVERIFY(!exists(theirs));
        QVERIFY(exists(besideTheLink));
        QVERIFY(QFileInfo(listFile).isSymLink());
        QCOMPARE(contents(target), kNewList);
    }

    // The real thing: a saving process killed by strace as it renames its
    // temporary over the list file. The old list stays, with the temporary
    // beside it; the save after it removes the temporary once it is old.
    void killedBetweenLinkAndRename() {
        const QString listDir = QFileInfo(listFile).path();
        QProcess saver;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), listDir);
        saver.setProcessEnvironment(env);
        saver.start(requiredTool(QStringLiteral("strace")),
                    {"-f", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
                     "inject=rename,renameat,renameat2:signal=KILL", "--",
                     QStringLiteral(LISTFILESAVER), "10"});
        QVERIFY(saver.waitForFinished(kProcessMs));
        QCOMPARE(saver.readAllStandardOutput(), QByteArray()); // no save completed

        QCOMPARE(contents(listFile), kOldList);
        const QStringList left = temporariesOf(listFile);
        QCOMPARE(left.size(), 1);
        const QString leftover = QDir(listDir).filePath(left.first());

        writeFileBytes(listFile, kNewList); // at once: it may be a save under way
        QVERIFY(exists(leftover));
        const qint64 then = changed(leftover) + 60 * kMinute;
        const LeftoverClock::Override clock(leftoverClock(), [then] { return then; });
        writeFileBytes(listFile, kOldList);
        QVERIFY(!exists(leftover));
        QCOMPARE(temporariesOf(listFile), QStringList());
        QCOMPARE(contents(listFile), kOldList);
    }
};

QUILLNEST_TEST_MAIN(TestLeftovers)
#include "tst_leftovers.moc"
