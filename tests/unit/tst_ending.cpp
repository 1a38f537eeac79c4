// Ends that ask nobody: what becomes of the list when its save fails, what a
// second termination signal does, and the watch on the display's loss.

#include "testmain.h"

#include "common/apperror.h"
#include "common/programend.h"
#include "lifecycle/displayloss.h"
#include "lifecycle/endingsave.h"

#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <csignal>
#include <memory>

namespace {
// Long enough for a thread that does not wait to end many times over.
constexpr unsigned long kOtherThreadGraceMs = 300;
// Well short of the watch's own patience with the GUI thread (10 s).
constexpr unsigned long kLetGoWithinMs = 5000;
constexpr int kProbeMs = 10000;

// What a step of saveOrRescue() does.
enum class Step { Succeeds, Fails, GivesNothing };
} // namespace
Q_DECLARE_METATYPE(Step)

class TestEnding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void saveOrRescue_data() {
        QTest::addColumn<Step>("save");
        QTest::addColumn<Step>("rescue");
        QTest::addColumn<int>("rescues"); // times the rescue was tried
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("saved") << Step::Succeeds << Step::Succeeds << 0 << QString() << kExitSaved;
        QTest::newRow("rescued")
            << Step::Fails << Step::Succeeds << 1
            << "quillnest: Unable to write to /c/Quillnest.ini; the list was kept in /s/r.ini\n"
            << kExitNotSaved;
        QTest::newRow("rescue failed")
            << Step::Fails << Step::Fails << 1
            << "quillnest: Unable to write to /c/Quillnest.ini; the list could not be kept "
               "either: Unable to write to /s/r.ini\n"
            << kExitNotSaved;
        QTest::newRow("nothing to keep")
            << Step::Fails << Step::GivesNothing << 1
            << "quillnest: Unable to write to /c/Quillnest.ini; the list was empty\n"
            << kExitNotSaved;
    }
    void saveOrRescue() {
        QFETCH(Step, save);
        QFETCH(Step, rescue);
        QFETCH(int, rescues);
        QFETCH(QString, report);
        QFETCH(int, exitCode);
        int rescueCalls = 0;
        const EndingSave outcome = ::saveOrRescue(
            [save] {
                if (save == Step::Fails)
                    throw AppError(QStringLiteral("Unable to write to /c/Quillnest.ini"));
            },
            [&] {
                ++rescueCalls;
                if (rescue == Step::Fails)
                    throw AppError(QStringLiteral("Unable to write to /s/r.ini"));
                return rescue == Step::Succeeds ? QStringLiteral("/s/r.ini") : QString();
            });
        QCOMPARE(rescueCalls, rescues);
        QCOMPARE(endingReport(QStringLiteral("quillnest"), outcome), report);
        QCOMPARE(endingExitCode(outcome), exitCode);
    }

    // The same signal again ends the process at once, served or not; another
    // one after the first is ignored, as systemd sends SIGHUP right after a
    // session's SIGTERM.
    void secondSignal_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<int>("killedBy"); // 0: it ran to its end
        QTest::newRow("one") << QStringList{"TERM", "serve"} << QStringList{"served 15", "alive"}
                             << 0;
        QTest::newRow("again, once served")
            << QStringList{"TERM", "serve", "TERM", "serve"} << QStringList{"served 15"} << SIGTERM;
        QTest::newRow("again, before it was served")
            << QStringList{"TERM", "TERM", "serve"} << QStringList{} << SIGTERM;
        QTest::newRow("SIGHUP after SIGTERM") << QStringList{"TERM", "HUP", "serve", "HUP", "serve"}
                                              << QStringList{"served 15", "alive"} << 0;
        QTest::newRow("Ctrl+C twice, a hang-up between")
            << QStringList{"INT", "serve", "HUP", "INT", "serve"} << QStringList{"served 2"}
            << SIGINT;
    }
    void secondSignal() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, output);
        QFETCH(int, killedBy);
        QProcess probe;
        probe.start(QStringLiteral(SIGNAL_PROBE), steps);
        QVERIFY2(probe.waitForFinished(kProbeMs), "the probe hung");
        QCOMPARE(QString::fromLocal8Bit(probe.readAllStandardOutput())
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 output);
        if (killedBy == 0) {
            QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
            QCOMPARE(probe.exitCode(), 0);
        } else {
            QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
            QCOMPARE(probe.exitCode(), killedBy);
        }
    }

    void displayLossMessages_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("loss");
        QTest::newRow("X11, event loop")
            << "The X11 connection broke (error 1). Did the X11 server die?" << true;
        QTest::newRow("X11, Xlib") << "The X11 connection broke: I/O error (code 1)" << true;
        QTest::newRow("Wayland, gone") << "The Wayland connection broke. Did the Wayland "
                                          "compositor die?"
                                       << true;
        QTest::newRow("Wayland, protocol")
            << "The Wayland connection experienced a fatal error: Protocol error" << true;
        QTest::newRow("another warning") << "QXcbConnection: XCB error: 3 (BadWindow)" << false;
        QTest::newRow("quoted, not at the start")
            << "quillnest: The X11 connection broke (error 1)" << false;
    }
    void displayLossMessages() {
        QFETCH(QString, message);
        QFETCH(bool, loss);
        QCOMPARE(isDisplayLossMessage(message), loss);
    }

    // The save runs once, for Qt's warning, and always on the GUI thread: a
    // warning from another thread (Wayland's) waits for the event loop to
    // save. Every message still reaches the handler before.
    void watchSavesOnceOnTheGuiThread_data() {
        QTest::addColumn<bool>("fromAnotherThread");
        QTest::newRow("GUI thread (X11)") << false;
        QTest::newRow("another thread (Wayland)") << true;
    }
    void watchSavesOnceOnTheGuiThread() {
        QFETCH(bool, fromAnotherThread);
        const char *loss = "The Wayland connection broke. Did the Wayland compositor die?";
        QList<QThread *> savedOn;
        const DisplayLossWatch watch([&savedOn] { savedOn << QThread::currentThread(); });

        QTest::ignoreMessage(QtInfoMsg, loss);
        qInfo("%s", loss);
        QTest::ignoreMessage(QtWarningMsg, "some other warning");
        qWarning("some other warning");
        QCOMPARE(savedOn.size(), 0);

        QTest::ignoreMessage(QtWarningMsg, loss);
        if (fromAnotherThread) {
            const std::unique_ptr<QThread> other(QThread::create([loss] { qWarning("%s", loss); }));
            other->start();
            QTRY_VERIFY(other->isFinished()); // the event loop runs the save it waits for
        } else {
            qWarning("%s", loss);
        }
        QCOMPARE(savedOn, QList<QThread *>{QThread::currentThread()});

        QTest::ignoreMessage(QtWarningMsg, loss);
        qWarning("%s", loss);
        QCOMPARE(savedOn.size(), 1);
    }

    // Qt ends the process on the thread that logs the loss, as soon as the
    // message is handled: another thread's message, while the GUI thread's
    // save is under way, must wait for that save to end.
    void watchHoldsAnotherThreadUntilTheSaveEnds() {
        const char *loss = "The Wayland connection broke. Did the Wayland compositor die?";
        std::unique_ptr<QThread> other;
        bool otherEndedDuringTheSave = true;
        const DisplayLossWatch watch([&] {
            other.reset(QThread::create([loss] { qWarning("%s", loss); }));
            other->start();
            // A negative check: the thread must not get past its message.
            otherEndedDuringTheSave = other->wait(kOtherThreadGraceMs);
        });
        QTest::ignoreMessage(QtWarningMsg, loss);
        QTest::ignoreMessage(QtWarningMsg, loss);
        qWarning("%s", loss);
        QVERIFY(!otherEndedDuringTheSave);
        QVERIFY(other->wait());
    }

    // Qt's warning reaches the watch even where the user's logging rules
    // turn warnings off, set before the watch or while it watches; what the
    // rules turn off stays silent.
    void watchSeesTheLossWhereRulesSilenceWarnings_data() {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("setWhileWatching");
        QTest::newRow("all warnings off") << "*.warning=false" << false;
        QTest::newRow("default category's warnings off") << "default.warning=false" << false;
        QTest::newRow("turned off while watching") << "*.warning=false" << true;
    }
    void watchSeesTheLossWhereRulesSilenceWarnings() {
        QFETCH(QString, rules);
        QFETCH(bool, setWhileWatching);
        const auto rulesBack = qScopeGuard([] { QLoggingCategory::setFilterRules({}); });
        if (!setWhileWatching)
            QLoggingCategory::setFilterRules(rules);
        int saves = 0;
        const DisplayLossWatch watch([&saves] { ++saves; });
        if (setWhileWatching)
            QLoggingCategory::setFilterRules(rules);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

        qWarning("some other warning");
        QCOMPARE(saves, 0);
        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        QCOMPARE(saves, 1);
    }

    // A thread that meets the loss once the event loop has ended waits for
    // a save nothing will run: the watch's end lets it go.
    void watchLetsAWaitingThreadGoAsItEnds() {
        const char *loss = "The Wayland connection broke. Did the Wayland compositor die?";
        std::unique_ptr<QThread> other;
        int saves = 0;
        {
            const DisplayLossWatch watch([&saves] { ++saves; });
            QTest::ignoreMessage(QtWarningMsg, loss);
            other.reset(QThread::create([loss] { qWarning("%s", loss); }));
            other->start();
            // A negative check: it waits for the GUI thread.
            QVERIFY(!other->wait(kOtherThreadGraceMs));
        }
        QVERIFY(other->wait(kLetGoWithinMs));
        QCoreApplication::processEvents();
        QCOMPARE(saves, 0);
    }

    void watchEndsWithItsLife() {
        int saves = 0;
        {
            const DisplayLossWatch watch([&saves] { ++saves; });
        }
        const char *loss = "The Wayland connection broke. Did the Wayland compositor die?";
        QTest::ignoreMessage(QtWarningMsg, loss);
        qWarning("%s", loss);
        QCOMPARE(saves, 0);
    }
};

QUILLNEST_TEST_MAIN(TestEnding)
#include "tst_ending.moc"
