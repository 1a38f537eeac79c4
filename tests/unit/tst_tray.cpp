#include "errorrecorder.h"
#include "formfixture.h"
#include "testmain.h"

#include "tray/outsideend.h"
#include "tray/programend.h"
#include "tray/terminationsignals.h"
#include "tray/trayicon.h"

#include "storage/listfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <csignal>

// How a request to leave the screen reaches the program.
enum class Request { Close, Minimize, SessionEnd };
Q_DECLARE_METATYPE(Request)

class TestTray : public QObject {
    Q_OBJECT

    FormFixture f;
    bool areaPresent = true;
    int ends = 0;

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
            return sessionmayend(f.form.get());
        }
        return true;
    }

    void hideToTray() {
        f.form->close();
        QVERIFY(hidden());
        QVERIFY(iconShown());
    }

private Q_SLOTS:
    void initTestCase() {
        // Qt Test installs its crash handler over ours once the tests start;
        // watch the signals afresh, the way the program does.
        delete qApp->findChild<TerminationSignals *>();
        auto *watcher = new TerminationSignals(qApp);
        connect(watcher, &TerminationSignals::received, qApp, [] { endonsignal(Form1); });
    }

    void init() {
        areaPresent = true;
        ends = 0;
        TrayIcon::setAreaProbe([this] { return areaPresent; });
        setprogramender([this] { ++ends; });
        f.open();
    }
    void cleanup() {
        f.close();
        setprogramender(nullptr);
        TrayIcon::setAreaProbe(nullptr);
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
        QCOMPARE(FormFixture::readListFile(), QByteArray("[numlines]\nvalue=0\n[text]\n0=alpha\n"));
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
        // A regular file where the configuration folder should be.
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", configHome); });
        QFile blocker(scratch.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(qputenv("XDG_CONFIG_HOME",
                        scratch.filePath(QStringLiteral("blocker/config")).toLocal8Bit()));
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
        QVERIFY(blocker.remove());
        if (retry == Request::Minimize)
            f.form->showNormal(); // to minimize it once more
        QVERIFY(send(retry));
        QCOMPARE(errors.shown.size(), 2);
        QCOMPARE(ends, 1);
        QVERIFY(FormFixture::readListFile().contains("0=keep me\n"));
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
        hideToTray();
        QCOMPARE(std::raise(signalNumber), 0);
        QTRY_COMPARE(ends, 1);
        QVERIFY(exitrequested);
    }

    // A second SIGTERM while the box of a failed exit save is open is not
    // lost: once the box closes, the program tries to end again.
    void signalDuringErrorBoxIsRetried() {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_CONFIG_HOME", configHome);
            Application::setErrorPresenter(nullptr);
        });
        QFile blocker(scratch.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(qputenv("XDG_CONFIG_HOME",
                        scratch.filePath(QStringLiteral("blocker/config")).toLocal8Bit()));
        f.add(QStringLiteral("keep me"));
        hideToTray();

        int boxes = 0;
        Application::setErrorPresenter([&](const QString &, const QString &) {
            ++boxes;
            // While the box is open the user makes the file writable, and a
            // second SIGTERM arrives and is served by the box's event loop.
            blocker.remove();
            QCOMPARE(std::raise(SIGTERM), 0);
            QTest::qWait(200);
        });
        QCOMPARE(std::raise(SIGTERM), 0);
        QTRY_COMPARE(ends, 1);
        QCOMPARE(boxes, 1);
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
        QTRY_VERIFY(menu->isVisible());
        menu->hide();

        Q_EMIT icon->activated(QSystemTrayIcon::MiddleClick);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QVERIFY(!menu->isVisible());

        Q_EMIT icon->activated(QSystemTrayIcon::Context);
        QVERIFY(menu->isVisible());
        menu->hide();

        Q_EMIT icon->activated(QSystemTrayIcon::Trigger);
        Q_EMIT icon->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(f.form->isVisible());
        QVERIFY(!tray()->Active());
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QVERIFY(!menu->isVisible());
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
