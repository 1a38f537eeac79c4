// A program killed at any moment of a save leaves the old list file or the
// new one, never a mix of the two nor a cut-off file.

#include "storage/listfile.h"
#include "storage/listfilestate.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {
constexpr int kSnippets = 10000; // a save takes a good part of the time between kills
constexpr int kTries = 60;
constexpr int kLongestWaitMs = 120;
constexpr int kStartTimeoutMs = 10000;
constexpr std::chrono::seconds kBudget{20};
} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedWhileSaving() {
        // The savers keep the list's history as the program does, here.
        QTemporaryDir configHome;
        QTemporaryDir stateHome;
        QVERIFY(configHome.isValid() && stateHome.isValid());
        QVERIFY(qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit()));
        QVERIFY(qputenv("XDG_STATE_HOME", stateHome.path().toLocal8Bit()));
        const QStringList oldList(kSnippets, QStringLiteral("old snippet, long enough"));
        const QStringList newList(kSnippets + 1, QStringLiteral("new snippet"));
        ListFileState(listFilePath()).save(oldList);

        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        const QDeadlineTimer budget(kBudget);
        int tries = 0;
        for (; tries < kTries && !budget.hasExpired(); ++tries) {
            QProcess saver;
            saver.start(QStringLiteral(LISTFILESAVER), {QString::number(kSnippets)});
            QVERIFY(saver.waitForReadyRead(kStartTimeoutMs)); // its first save is complete
            QThread::msleep(static_cast<unsigned long>(random.bounded(kLongestWaitMs)));
            saver.kill();
            QVERIFY(saver.waitForFinished());

            const QStringList loaded = loadListFile(listFilePath()).snippets.toStringList();
            QVERIFY2(loaded == oldList || loaded == newList,
                     qPrintable(QStringLiteral("try %1 (seed %2): %3 snippets loaded")
                                    .arg(tries)
                                    .arg(seed)
                                    .arg(loaded.size())));
        }
        qInfo("%d kills", tries);
        QVERIFY2(tries >= kTries / 2, "too few tries within the time budget");
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
