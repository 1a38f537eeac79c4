#include "blockedconfig.h"
#include "errorrecorder.h"
#include "formfixture.h"
#include "scopedenv.h"
#include "testmain.h"

#include "common/programend.h"
#include "lifecycle/outsideend.h"
#include "lifecycle/terminationsignals.h"
#include "tray/trayicon.h"
#include "tray/traymenu.h"

#include "storage/listfile.h"
#include "storage/rescuefile.h"
#include "storage/statefolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryFile>
#include <QTimer>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

// Stands for a platform on which a minimized window does not stay minimized:
// each minimize is answered, from the event loop, by the normal state. Gives
// up after kGiveUp answers, so that a loop shows as a count, not a hang.
class NonStickingMinimize : public QObject {
public:
    static constexpr int kGiveUp = 50;
    int minimizes = 0;

    explicit NonStickingMinimize(QWidget *window)
        : m_window(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_window && event->type() == QEvent::WindowStateChange &&
            m_window->isMinimized()) {
            if (++minimizes < kGiveUp) {
                QTimer::singleShot(0, this, [this] {
                    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
};

// How a request to leave the screen reaches the program.
enum class Request { Close, Minimize, SessionEnd };
Q_DECLARE_METATYPE(Request)
Q_DECLARE_METATYPE(TrayHost)
Q_DECLARE_METATYPE(TrayProtocol)

// What becomes of the notification area while the window is hidden.
enum class AreaStep {
    Goes,                // and the desktop says so
    ComesBack,           // and the desktop says so
    ComesBackUnreported, // where the desktop says nothing
    OtherChange,         // the desktop tells of a change that leaves the area there
};
Q_DECLARE_METATYPE(AreaStep)

class TestTray : public QObject {
    Q_OBJECT

    FormFixture f;
    bool areaPresent = true;
    TrayHost areaHost = TrayHost::XEmbed; // the kind of area, while there is one
    int ends = 0;
    int looks = 0;     // for the notification area, by the icon
    int exitCode = -1; // of the last end
    std::optional<TrayIcon::HostProbe::Override> area;
    // The icon's watch on the area: how many run, for which protocol the
    // last one started, and what tells it of a change while one runs.
    int watching = 0;
    std::optional<TrayProtocol> watchedProtocol;
    std::function<void()> areaChanged;
    std::optional<TrayIcon::AreaWatch::Override> watch;
    std::optional<ProgramEnder::Override> ender;
    // The icon's waits last no time: each ends at the next pass of the
    // event loop, so the test counts passes and looks, not milliseconds.
    std::optional<TrayIcon::WaitLength::Override> noWaits;
    int absencesTimed = 0; // waits begun for an area that has gone to come back

    // The area takes the step, and the desktop tells the icon's watch of it
    // where the step says so.
    void apply(AreaStep step) {
        areaPresent = step != AreaStep::Goes;
        if (step != AreaStep::ComesBackUnreported && areaChanged)
            areaChanged();
    }

    // Runs the event loop until nothing is left for it to do at once: every
    // wait of the icon that has begun has ended, and what it started too.
    static void settle() {
        constexpr int kPasses = 20;
        for (int pass = 0; pass < kPasses; ++pass)
            QCoreApplication::processEvents();
    }

    TrayIcon *tray() const { return f.form->tray; }
    bool iconShown() const {
        return tray()->Active() && tray()->platformIcon() && tray()->platformIcon()->isVisible();
    }
    bool hidden() const { return !f.form->isVisible(); }

    // Returns what the session manager would be told, or true for the others.
    bool send(Request request) {
        switch (request) {
        case Request::Close:
            f.form->close();
            break;
        case Request::Minimize:
            f.form->showMinimized();
            QTest::qWait(0); // the minimize event runs once the minimize is done
            QCoreApplication::processEvents();
            break;
        case Request::SessionEnd:
            return sessionMayEnd(f.form.get());
        }
        return true;
    }

    // A new start with the list file in a folder that cannot be made (see
    // BlockedConfigFolder): there is no file, so the list starts empty.
    void startWhereSavesFail() { f.restart(); }

    void hideToTray() {
        f.form->close();
        QVERIFY(hidden());
        QVERIFY(iconShown());
    }

private Q_SLOTS:
    void init() {
        // Qt Test installs its crash handler over ours once the tests start;
        // watch the signals afresh, the way the program does. Afresh for each
        // test, too: only a program's first signal is served.
        delete qApp->findChild<TerminationSignals *>();
        auto *watcher = new TerminationSignals(qApp);
        connect(watcher, &TerminationSignals::received, qApp, [] { endOnSignal(Form1); });

        areaPresent = true;
        areaHost = TrayHost::XEmbed;
        ends = 0;
        looks = 0;
        exitCode = -1;
        watching = 0;
        watchedProtocol.reset();
        areaChanged = nullptr;
        QDir(stateFolder()).removeRecursively();
        area.emplace(TrayIcon::hostProbe(), [this](std::optional<TrayProtocol>) {
            ++looks;
            return areaPresent ? areaHost : TrayHost::None;
        });
        watch.emplace(TrayIcon::areaWatch(),
                      [this](std::optional<TrayProtocol> protocol, std::function<void()> changed) {
                          ++watching;
                          watchedProtocol = protocol;
                          areaChanged = std::move(changed);
                          auto running = std::make_unique<QObject>();
                          connect(running.get(), &QObject::destroyed, this, [this] {
                              --watching;
                              areaChanged = nullptr;
                          });
                          return running;
                      });
        absencesTimed = 0;
        noWaits.emplace(TrayIcon::waitLength(), [this](TrayIcon::Wait wait) {
            absencesTimed += wait == TrayIcon::Wait::AreaAbsence ? 1 : 0;
            return 0;
        });
        ender.emplace(programEnder(), [this](int code) {
            ++ends;
            exitCode = code;
        });
        f.open();
    }
    void cleanup() {
        f.close();
        noWaits.reset();
        ender.reset();
        watch.reset();
        area.reset();
    }

    void staysAliveWithoutWindows() {
        QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
        QVERIFY(!QCoreApplication::isQuitLockEnabled());
    }

    void startsShownWithoutIcon() {
        QVERIFY(f.form->isVisible());
        QVERIFY(!tray()->Active());
        QVERIFY(!tray()->platformIcon() || !tray()->platformIcon()->isVisible());
        QVERIFY(!exitrequested);
    }

    void requestsHideToTray_data() {
        QTest::addColumn<Request>("request");
        QTest::addColumn<bool>("alreadyInTray");
        QTest::newRow("close box, shown") << Request::Close << false;
        QTest::newRow("close box, in tray") << Request::Close << true;
        QTest::newRow("minimize, shown") << Request::Minimize << false;
        QTest::newRow("session end, shown") << Request::SessionEnd << false;
        QTest::newRow("session end, in tray") << Request::SessionEnd << true;
    }
    void requestsHideToTray() {
        QFETCH(Request, request);
        QFETCH(bool, alreadyInTray);
        if (alreadyInTray)
            hideToTray();

        const bool sessionMayEnd = send(request);

        QVERIFY(hidden());
        QVERIFY(iconShown());
        QCOMPARE(ends, 0);
        QVERIFY(!exitrequested);
        if (request == Request::SessionEnd)
            QVERIFY(!sessionMayEnd);
    }

    void noNotificationAreaMinimizesInstead_data() {
        QTest::addColumn<Request>("request");
        QTest::newRow("close box") << Request::Close;
        QTest::newRow("minimize") << Request::Minimize;
        QTest::newRow("session end") << Request::SessionEnd;
    }
    void noNotificationAreaMinimizesInstead() {
        QFETCH(Request, request);
        areaPresent = false;
        send(request);
        QVERIFY(f.form->isVisible());
        QVERIFY(f.form->isMinimized());
        QVERIFY(!tray()->Active());
        QCOMPARE(ends, 0);

        // Once an area is there, the next close hides to it.
        areaPresent = true;
        f.form->close();
        QVERIFY(hidden());
        QVERIFY(iconShown());
    }

    // An area that goes while the window is hidden leaves it nowhere to be
    // reached: once it has stayed away, the window falls back to the
    // taskbar. A panel that restarts at once keeps the program in the tray.
    // The steps all come within the time the area may stay away; a look at
    // its end finds an area that came back without a word. An area that
    // stays keeps the icon as it is: no loss, and no new icon after it.
    // Each absence gets the whole time from its start: one that follows a
    // return is timed anew, one the desktop reports twice is not.
    void areaThatGoesWhileHidden_data() {
        using Steps = QList<AreaStep>;
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<bool>("fallsBack");
        QTest::addColumn<int>("absences");
        const AreaStep goes = AreaStep::Goes;
        const AreaStep back = AreaStep::ComesBack;
        QTest::newRow("gone for good") << Steps{goes} << true << 1;
        QTest::newRow("restarting panel") << Steps{goes, back} << false << 1;
        QTest::newRow("restarted, then gone for good") << Steps{goes, back, goes} << true << 2;
        QTest::newRow("gone, said twice, back") << Steps{goes, goes, back} << false << 1;
        QTest::newRow("back without a word")
            << Steps{goes, AreaStep::ComesBackUnreported} << false << 1;
        QTest::newRow("another change") << Steps{AreaStep::OtherChange} << false << 0;
    }
    void areaThatGoesWhileHidden() {
        QFETCH(QList<AreaStep>, steps);
        QFETCH(bool, fallsBack);
        QFETCH(int, absences);
        hideToTray();
        QSignalSpy lost(tray(), &TrayIcon::areaLost);

        for (AreaStep step : steps)
            apply(step);
        QVERIFY(hidden());
        settle();
        QCOMPARE(absencesTimed, absences);
        QCOMPARE(lost.count(), fallsBack ? 1 : 0);
        areaPresent = true;

        if (fallsBack) {
            QVERIFY(f.form->isVisible());
            QVERIFY(f.form->isMinimized());
            QVERIFY(!tray()->Active());
            QVERIFY(!tray()->platformIcon()->isVisible());
            // Once an area is back, the next close hides to it again.
            f.form->close();
            QVERIFY(hidden());
            QVERIFY(iconShown());
        } else {
            QVERIFY(hidden());
            QVERIFY(iconShown());
        }
        QCOMPARE(ends, 0);
    }

    // The icon watches for the desktop's word that the area has changed
    // while it is in the tray, for the protocol it speaks, and at no other
    // time: the watch wakes the program.
    void watchesTheAreaOnlyInTheTray_data() {
        QTest::addColumn<TrayHost>("host");
        QTest::addColumn<TrayProtocol>("protocol");
        QTest::newRow("XEmbed") << TrayHost::XEmbed << TrayProtocol::XEmbed;
        QTest::newRow("StatusNotifierItem")
            << TrayHost::StatusNotifier << TrayProtocol::StatusNotifier;
        QTest::newRow("GNOME Shell") << TrayHost::GnomeShell << TrayProtocol::StatusNotifier;
    }
    void watchesTheAreaOnlyInTheTray() {
        QFETCH(TrayHost, host);
        QFETCH(TrayProtocol, protocol);
        areaHost = host;
        QCOMPARE(watching, 0);

        hideToTray();
        QCOMPARE(watching, 1);
        QCOMPARE(watchedProtocol, std::optional(protocol));
        f.form->restorebutton->trigger();
        QCOMPARE(watching, 0);

        // Gone from the tray by the area's loss, too.
        hideToTray();
        apply(AreaStep::Goes);
        settle();
        QVERIFY(f.form->isMinimized());
        QCOMPARE(watching, 0);
        // Back in the tray, the watch is for the protocol of the icon Qt keeps.
        areaPresent = true;
        f.form->close();
        QVERIFY(hidden());
        QCOMPARE(watching, 1);
        QCOMPARE(watchedProtocol, std::optional(protocol));
    }

    // Hidden in the tray with nothing happening, the program sleeps: each
    // look for the area wakes it, so it looks only when the desktop tells of
    // a change.
    void idleInTrayLooksNoMore() {
        hideToTray();
        const int atHide = looks;
        settle();
        QCOMPARE(looks, atHide);
    }

    // Wayland has no minimized state to report back: a minimize request drops
    // back to the normal state at once. The program's own minimize (there is
    // no tray to hide to) must not be taken for the user's, or close and
    // minimize chase each other for ever.
    void minimizeThatDoesNotStickEndsOnce_data() {
        QTest::addColumn<Request>("request");
        // Each request of the program, and the test platform's echo of it.
        QTest::addColumn<int>("maxMinimizes");
        QTest::newRow("close box") << Request::Close << 2;
        QTest::newRow("minimize") << Request::Minimize << 4; // the user's, then ours
    }
    void minimizeThatDoesNotStickEndsOnce() {
        QFETCH(Request, request);
        QFETCH(int, maxMinimizes);
        areaPresent = false;
        f.add(QStringLiteral("kept"));
        // Installed after the minimize watcher, so it sees each change first,
        // as the platform's answer comes before anything the program queues.
        NonStickingMinimize platform(f.form.get());

        send(request);
        settle();
        const int settled = platform.minimizes;
        settle();

        QCOMPARE(platform.minimizes, settled);
        QVERIFY2(settled <= maxMinimizes, qPrintable(QString::number(settled)));
        QCOMPARE(ends, 0);
        QVERIFY(f.form->isVisible());
        QCOMPARE(f.lines(), QStringList{QStringLiteral("kept")});
    }

    void restoreBringsBackTheWindow_data() {
        QTest::addColumn<Request>("request");
        QTest::newRow("after close box") << Request::Close;
        QTest::newRow("after minimize") << Request::Minimize;
    }
    void restoreBringsBackTheWindow() {
        QFETCH(Request, request);
        f.form->setGeometry(QRect(QPoint(40, 50), f.form->size() + QSize(30, 20)));
        const QRect before = f.form->geometry();
        send(request);
        QVERIFY(hidden());

        f.form->restorebutton->trigger();

        QVERIFY(f.form->isVisible());
        QVERIFY(!f.form->isMinimized());
        QCOMPARE(f.form->geometry(), before);
        QVERIFY(!tray()->Active());
        QVERIFY(!tray()->platformIcon() || !tray()->platformIcon()->isVisible());
    }

    void saveAndExitEndsTheProgram_data() {
        QTest::addColumn<bool>("fromTrayMenu");
        QTest::addColumn<bool>("inTray");
        QTest::newRow("File menu, shown") << false << false;
        QTest::newRow("tray menu, in tray") << true << true;
        QTest::newRow("tray menu, shown") << true << false;
    }
    void saveAndExitEndsTheProgram() {
        QFETCH(bool, fromTrayMenu);
        QFETCH(bool, inTray);
        if (inTray)
            hideToTray();

        (fromTrayMenu ? f.form->CloseProgram1 : f.form->Close1)->trigger();

        QVERIFY(exitrequested);
        QCOMPARE(ends, 1);
        QVERIFY(hidden()); // closed, and a hidden window did not come back
    }

    void afterSaveAndExitEveryRequestEnds_data() {
        QTest::addColumn<Request>("request");
        QTest::newRow("close box") << Request::Close;
        QTest::newRow("minimize") << Request::Minimize;
        QTest::newRow("session end") << Request::SessionEnd;
    }
    void afterSaveAndExitEveryRequestEnds() {
        QFETCH(Request, request);
        exitrequested = true;
        const bool sessionMayEnd = send(request);
        QVERIFY(sessionMayEnd);
        QCOMPARE(ends, 1);
        QVERIFY(!tray()->Active());
    }

    void saveAndExitWritesTheFile() {
        f.add(QStringLiteral("alpha"));
        f.form->CloseProgram1->trigger();
        QCOMPARE(ends, 1);
        QCOMPARE(FormFixture::readListFileWithoutRecord(),
                 QByteArray("[numlines]\nvalue=0\n[text]\n0=alpha\n"));
    }

    void requestsOtherThanSaveAndExitDoNotWrite_data() { requestsHideToTray_data(); }
    void requestsOtherThanSaveAndExitDoNotWrite() {
        QFETCH(Request, request);
        QFETCH(bool, alreadyInTray);
        if (alreadyInTray)
            hideToTray();
        const QByteArray before = FormFixture::readListFile();
        f.add(QStringLiteral("unsaved"));
        send(request);
        QCOMPARE(FormFixture::readListFile(), before);
    }

    // A save that fails leaves the program as it was, and every later close,
    // minimize or session-end query tries again.
    void failedSaveIsRetried_data() {
        QTest::addColumn<bool>("inTray");
        QTest::addColumn<Request>("retry");
        QTest::newRow("shown, close box") << false << Request::Close;
        QTest::newRow("shown, minimize") << false << Request::Minimize;
        QTest::newRow("shown, session end") << false << Request::SessionEnd;
        QTest::newRow("in tray, session end") << true << Request::SessionEnd;
    }
    void failedSaveIsRetried() {
        QFETCH(bool, inTray);
        QFETCH(Request, retry);
        const BlockedConfigFolder blocked;
        QVERIFY(blocked.isValid());
        startWhereSavesFail();
        f.add(QStringLiteral("keep me"));
        if (inTray)
            hideToTray();

        ErrorRecorder errors;
        f.form->CloseProgram1->trigger();
        QCOMPARE(errors.shown.size(), 1);
        QVERIFY(errors.shown.at(0).second.startsWith(QStringLiteral("Unable to write to ")));
        QCOMPARE(ends, 0);
        QVERIFY(exitrequested);
        QCOMPARE(hidden(), inTray);
        QCOMPARE(iconShown(), inTray);

        // Failing again shows the error again and hides nothing.
        const bool mayEnd = send(retry);
        if (retry == Request::SessionEnd)
            QVERIFY(!mayEnd);
        QCOMPARE(errors.shown.size(), 2);
        QCOMPARE(ends, 0);
        QCOMPARE(hidden(), inTray);
        if (retry == Request::Minimize)
            QVERIFY(f.form->isMinimized());

        // Once the file can be written, the next request saves and ends.
        QVERIFY(blocked.unblock());
        if (retry == Request::Minimize)
            f.form->showNormal(); // to minimize it once more
        QVERIFY(send(retry));
        QCOMPARE(errors.shown.size(), 2);
        QCOMPARE(ends, 1);
        QVERIFY(FormFixture::readListFile().contains("0=keep me\n"));
        // The user was told each time, and could act: nothing went elsewhere.
        QCOMPARE(rescueFiles(), QStringList());
    }

    void minimizeEventHookedOnce() {
        // "Load List" hooks the minimize event again; the hook must not double.
        f.form->LoadList1->trigger();
        f.form->LoadList1->trigger();
        exitrequested = true;
        send(Request::Minimize);
        QCOMPARE(ends, 1);
    }

    void terminationSignalsSaveAndExit_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void terminationSignalsSaveAndExit() {
        QFETCH(int, signalNumber);
        f.add(QStringLiteral("alpha"));
        hideToTray();
        QCOMPARE(std::raise(signalNumber), 0);
        QTRY_COMPARE(ends, 1);
        QCOMPARE(exitCode, kExitSaved);
        QCOMPARE(FormFixture::readListFileWithoutRecord(),
                 QByteArray("[numlines]\nvalue=0\n[text]\n0=alpha\n"));
    }

    // Whoever sends the signal will not answer an error box: where the save
    // fails, the list goes to a rescue file, and the program ends all the
    // same, with an exit code that says the list file was not written.
    void failedSaveAtSignalStillEnds_data() {
        QTest::addColumn<bool>("unreadableAtStart"); // else a folder that cannot be made
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<bool>("stateBlocked");
        QTest::addColumn<bool>("rescued");
        const QStringList two{QStringLiteral("keep me"), QStringLiteral("and me")};
        QTest::newRow("save fails") << false << two << false << true;
        QTest::newRow("unread file") << true << two << false << true;
        QTest::newRow("rescue fails too") << false << two << true << false;
        QTest::newRow("nothing to keep") << true << QStringList() << false << false;
    }
    void failedSaveAtSignalStillEnds() {
        QFETCH(bool, unreadableAtStart);
        QFETCH(QStringList, added);
        QFETCH(bool, stateBlocked);
        QFETCH(bool, rescued);
        std::optional<BlockedConfigFolder> blocked;
        const auto removeFolder = qScopeGuard([] { QDir(listFilePath()).removeRecursively(); });
        if (unreadableAtStart) {
            // A folder where the file should be cannot be read: the start
            // shows that, and no save may replace what is there.
            f.close();
            FormFixture::removeListFile();
            QVERIFY(QDir().mkpath(listFilePath()));
            ErrorRecorder startErrors;
            f.openAsIs();
            QCOMPARE(startErrors.shown.size(), 1);
        } else {
            blocked.emplace();
            QVERIFY(blocked->isValid());
            startWhereSavesFail();
        }
        std::optional<ScopedEnv> stateHome;
        QTemporaryFile stateBlocker;
        if (stateBlocked) {
            QVERIFY(stateBlocker.open());
            stateHome.emplace("XDG_STATE_HOME", QFile::encodeName(stateBlocker.fileName()));
        }
        for (const QString &text : added)
            f.add(text);

        ErrorRecorder errors;
        QCOMPARE(std::raise(SIGTERM), 0);
        QTRY_COMPARE(ends, 1);
        QCOMPARE(exitCode, kExitNotSaved);
        QCOMPARE(errors.shown.size(), 0);
        const QStringList files = rescueFiles();
        QCOMPARE(files.size(), rescued ? 1 : 0);
        if (rescued)
            QCOMPARE(loadListFile(files.at(0)).snippets.toStringList(), added);
        if (unreadableAtStart)
            QVERIFY(QFileInfo(listFilePath()).isDir());
    }

    // A signal while the box of a failed "Save and Exit" is open is served
    // at once, from the box's loop: the box may wait for good.
    void signalDuringErrorBoxIsServed() {
        const BlockedConfigFolder blocked;
        QVERIFY(blocked.isValid());
        startWhereSavesFail();
        f.add(QStringLiteral("keep me"));
        hideToTray();

        int boxes = 0;
        int endsWhileOpen = 0;
        const Application::ErrorPresenter::Override box(Application::errorPresenter(),
                                                        [&](const QString &, const QString &) {
                                                            ++boxes;
                                                            // While the box is open the user makes
                                                            // the file writable, and SIGTERM comes.
                                                            blocked.unblock();
                                                            QCOMPARE(std::raise(SIGTERM), 0);
                                                            QTRY_COMPARE(ends, 1);
                                                            endsWhileOpen = ends;
                                                        });
        f.form->CloseProgram1->trigger();
        QCOMPARE(boxes, 1);
        QCOMPARE(endsWhileOpen, 1);
        QCOMPARE(exitCode, kExitSaved);
        QVERIFY(FormFixture::readListFile().contains("0=keep me\n"));
    }

    void toolTipIsCut_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        auto letters = [](int n) {
            QString t;
            for (int i = 0; i < n; ++i)
                t += QChar(u'a' + i % 26);
            return t;
        };
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
        QTest::newRow("designed") << QString() << QStringLiteral("Quillnest - Click for Options");
        QTest::newRow("62") << letters(62) << letters(62);
        QTest::newRow("63") << letters(63) << letters(62);
        QTest::newRow("70") << letters(70) << letters(62);
        QTest::newRow("pair at the cut stays whole")
            << letters(61) + emoji + QStringLiteral("bc") << letters(61) + emoji;
    }
    void toolTipIsCut() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        if (!text.isEmpty())
            tray()->ToolTip = text;
        tray()->setActive(true);
        QCOMPARE(tray()->platformIcon()->toolTip(), shown);
        QCOMPARE(tray()->platformIcon()->icon().cacheKey(), tray()->Icon.cacheKey());
    }

    // A left click opens the menu once the double-click time has passed; a
    // double-click runs "Restore" and opens nothing; a right click opens the
    // menu at once.
    void iconClicks() {
        hideToTray();
        QSystemTrayIcon *icon = tray()->platformIcon();
        QMenu *menu = f.form->PopupMenu;

        Q_EMIT icon->activated(QSystemTrayIcon::Trigger);
        QVERIFY(!menu->isVisible());
        settle();
        QVERIFY(menu->isVisible());
        menu->hide();

        Q_EMIT icon->activated(QSystemTrayIcon::MiddleClick);
        settle();
        QVERIFY(!menu->isVisible());

        Q_EMIT icon->activated(QSystemTrayIcon::Context);
        QVERIFY(menu->isVisible());
        menu->hide();

        Q_EMIT icon->activated(QSystemTrayIcon::Trigger);
        Q_EMIT icon->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(f.form->isVisible());
        QVERIFY(!tray()->Active());
        settle();
        QVERIFY(!menu->isVisible());
    }

    // What the icon does with the activations a StatusNotifierItem host sends.
    // Most send a separate Trigger per click (a double-click is two of them)
    // and Context for the right button; GNOME Shell opens the menu itself on
    // a click and sends one Trigger for a double-click. On Wayland the
    // program has nowhere to open a menu of its own while the window is
    // hidden.
    void hostActivations_data() {
        QTest::addColumn<TrayHost>("host");
        QTest::addColumn<bool>("ownMenus");
        QTest::addColumn<QList<int>>("reasons");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("menuOpens");
        const int trigger = QSystemTrayIcon::Trigger;
        const int context = QSystemTrayIcon::Context;
        const TrayHost sni = TrayHost::StatusNotifier;
        const TrayHost gnome = TrayHost::GnomeShell;
        QTest::newRow("X11, one activation") << sni << true << QList<int>{trigger} << false << true;
        QTest::newRow("X11, two activations")
            << sni << true << QList<int>{trigger, trigger} << true << false;
        QTest::newRow("Wayland, one activation")
            << sni << false << QList<int>{trigger} << true << false;
        QTest::newRow("Wayland, two activations")
            << sni << false << QList<int>{trigger, trigger} << true << false;
        QTest::newRow("Wayland, context") << sni << false << QList<int>{context} << false << false;
        QTest::newRow("GNOME Shell, its double-click")
            << gnome << true << QList<int>{trigger} << true << false;
        QTest::newRow("GNOME Shell on Wayland, its double-click")
            << gnome << false << QList<int>{trigger} << true << false;
    }
    void hostActivations() {
        QFETCH(TrayHost, host);
        QFETCH(bool, ownMenus);
        QFETCH(QList<int>, reasons);
        QFETCH(bool, restored);
        QFETCH(bool, menuOpens);
        areaHost = host;
        const TrayIcon::PopUpProbe::Override popUps(TrayIcon::popUpProbe(),
                                                    [ownMenus] { return ownMenus; });
        hideToTray();
        QSystemTrayIcon *icon = tray()->platformIcon();
        QMenu *menu = f.form->PopupMenu;

        for (int reason : reasons)
            Q_EMIT icon->activated(static_cast<QSystemTrayIcon::ActivationReason>(reason));
        settle();

        QCOMPARE(f.form->isVisible(), restored);
        QCOMPARE(tray()->Active(), !restored);
        QCOMPARE(menu->isVisible(), menuOpens);
        menu->hide();
    }

    // The tooltip says what a click does: where it opens a menu (ours, or
    // one GNOME Shell draws) the designed text, where it restores the window
    // the other.
    void toolTipFitsWhatAClickDoes_data() {
        QTest::addColumn<TrayHost>("host");
        QTest::addColumn<bool>("ownMenus");
        QTest::addColumn<bool>("clickRestores");
        QTest::newRow("XEmbed") << TrayHost::XEmbed << true << false;
        QTest::newRow("StatusNotifierItem, X11") << TrayHost::StatusNotifier << true << false;
        QTest::newRow("StatusNotifierItem, Wayland") << TrayHost::StatusNotifier << false << true;
        QTest::newRow("GNOME Shell, X11") << TrayHost::GnomeShell << true << false;
        QTest::newRow("GNOME Shell, Wayland") << TrayHost::GnomeShell << false << false;
    }
    void toolTipFitsWhatAClickDoes() {
        QFETCH(TrayHost, host);
        QFETCH(bool, ownMenus);
        QFETCH(bool, clickRestores);
        areaHost = host;
        const TrayIcon::PopUpProbe::Override popUps(TrayIcon::popUpProbe(),
                                                    [ownMenus] { return ownMenus; });
        hideToTray();
        QCOMPARE(tray()->platformIcon()->toolTip(),
                 clickRestores ? QStringLiteral("Quillnest - Click to Restore")
                               : QStringLiteral("Quillnest - Click for Options"));
    }

    // A restore the window manager answers by mapping the window minimized
    // (X11 does so when Qt has left an iconic initial state behind) is no
    // minimize of the user's: the window must not go back to the tray.
    void windowMappedMinimizedStaysOut() {
        hideToTray();
        f.form->restorebutton->trigger();
        // The platform's answer, before the window was ever exposed again.
        f.form->setWindowState(f.form->windowState() | Qt::WindowMinimized);
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(f.form->isVisible());
        QVERIFY(!tray()->Active());

        // Once the user has seen it, a minimize is theirs again.
        f.form->setWindowState(f.form->windowState() & ~Qt::WindowMinimized);
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        send(Request::Minimize);
        QVERIFY(hidden());
        QVERIFY(iconShown());
    }

    // No menu covers the desktop's panels: one placed by Qt over a panel is
    // moved into the free area, as little as it takes.
    void menusKeptInsideTheFreeArea_data() {
        QTest::addColumn<QRect>("placed");
        QTest::addColumn<QRect>("kept");
        // A screen of 1280 by 800 with a panel of 44 along the bottom.
        QTest::newRow("inside") << QRect(100, 100, 150, 120) << QRect(100, 100, 150, 120);
        QTest::newRow("over the bottom panel")
            << QRect(1100, 690, 150, 100) << QRect(1100, 656, 150, 100);
        QTest::newRow("past the right edge")
            << QRect(1200, 300, 150, 100) << QRect(1130, 300, 150, 100);
        QTest::newRow("over a top panel") << QRect(500, 10, 150, 100) << QRect(500, 32, 150, 100);
        QTest::newRow("taller than the area") << QRect(0, 0, 150, 900) << QRect(0, 32, 150, 900);
    }
    void menusKeptInsideTheFreeArea() {
        QFETCH(QRect, placed);
        QFETCH(QRect, kept);
        const QRect freeArea(0, 32, 1280, 800 - 32 - 44);
        QCOMPARE(keptInside(placed, freeArea), kept);
    }

    void menuEntriesChosenWithLeftButtonOnly() {
        hideToTray();
        QMenu *menu = f.form->PopupMenu;
        menu->popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QSignalSpy chosen(f.form->restorebutton, &QAction::triggered);
        const QPoint at = menu->actionGeometry(f.form->restorebutton).center();

        QTest::mouseClick(menu, Qt::RightButton, {}, at);
        QCOMPARE(chosen.count(), 0);
        QVERIFY(menu->isVisible());
        QVERIFY(hidden());

        QTest::mouseClick(menu, Qt::LeftButton, {}, at);
        QCOMPARE(chosen.count(), 1);
        QVERIFY(f.form->isVisible());
    }

    void longSubmenuScrolls() {
        const int screenHeight = f.form->screen()->availableGeometry().height();
        for (int i = 0; i < screenHeight / 10; ++i)
            f.form->appendsnippet(QStringLiteral("snippet %1").arg(i));
        hideToTray();
        QMenu *submenu = f.form->AddtoClipboard1->subentries();
        const QList<QAction *> entries = submenu->actions();
        submenu->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(submenu));

        QVERIFY(submenu->height() <= screenHeight);
        // One column: Qt lays out a menu that cannot scroll in several.
        QCOMPARE(submenu->actionGeometry(entries.last()).left(),
                 submenu->actionGeometry(entries.first()).left());
        submenu->hide();
    }
};

QUILLNEST_TEST_MAIN(TestTray)
#include "tst_tray.moc"
