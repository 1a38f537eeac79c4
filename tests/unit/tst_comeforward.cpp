#include "formfixture.h"
#include "instance/instanceguard.h"
#include "instance/instancelock.h"
#include "instance/localserver.h"
#include "testmain.h"

#include "common/modalbox.h"
#include "tray/trayicon.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <chrono>
#include <future>
#include <memory>

namespace {
const QString kKey = QStringLiteral("quillnest-offscreen-0123456789abcdef");
constexpr std::chrono::milliseconds kPatience{2000};
} // namespace

// The running copy's side: a request that reaches the main window's guard
// brings the window to the user.
class TestComeForward : public QObject {
    Q_OBJECT

    FormFixture f;
    QTemporaryDir folder;
    std::unique_ptr<InstanceLock> lock;
    std::unique_ptr<QWidget> other;

    // Sends the request as a second start does, and waits for its answer.
    void askToComeForward(InstanceRequest request = InstanceRequest::ComeForward) {
        QSignalSpy answered(f.form->LMDOneInstance1, &InstanceGuard::answered);
        const InstanceLock second(folder.path(), kKey);
        QCOMPARE(second.standing(), InstanceLock::Standing::Another);
        // From a thread of its own, as it waits for the answer this one gives.
        auto sent = std::async(std::launch::async, [&second, request] {
            return second.send(request, kPatience, "token-of-the-start");
        });
        QVERIFY(answered.wait());
        QCOMPARE(sent.get(), InstanceLock::Asked::Taken);
        QCOMPARE(answered.at(0).at(0).value<InstanceRequest>(), request);
    }

private Q_SLOTS:
    void init() {
        f.open();
        lock = std::make_unique<InstanceLock>(folder.path(), kKey);
        QVERIFY(lock->server());
        f.form->LMDOneInstance1->serve(lock->server());
    }
    void cleanup() {
        other.reset();
        f.close();
        lock.reset();
    }

    void minimizedWindowIsRestored() {
        f.form->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(f.form->isMinimized());
        askToComeForward();
        QTRY_VERIFY(!f.form->isMinimized());
        QVERIFY(f.form->isVisible());
        QTRY_VERIFY(f.form->isActiveWindow());
    }

    void maximizedStaysMaximized() {
        f.form->setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
        QTRY_VERIFY(f.form->isMinimized());
        askToComeForward();
        QTRY_COMPARE(f.form->windowState() & ~Qt::WindowActive, Qt::WindowMaximized);
    }

    void windowBehindAnotherIsActivated() {
        other = std::make_unique<QWidget>();
        other->setGeometry(f.form->geometry());
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other.get()));
        QVERIFY(!f.form->isActiveWindow());
        askToComeForward();
        QTRY_VERIFY(f.form->isActiveWindow());
    }

    // A modal box takes all input: the user must get it back, whether it was
    // minimized or left behind another window, and from the tray too.
    void openModalBoxIsRaised_data() {
        QTest::addColumn<bool>("minimized");
        QTest::addColumn<bool>("inTray");
        QTest::newRow("behind another window") << false << false;
        QTest::newRow("minimized") << true << false;
        QTest::newRow("window in the tray") << false << true;
    }
    void openModalBoxIsRaised() {
        QFETCH(bool, minimized);
        QFETCH(bool, inTray);
        const TrayIcon::HostProbe::Override anArea(
            TrayIcon::hostProbe(), [](std::optional<TrayProtocol>) { return TrayHost::XEmbed; });
        if (inTray) {
            f.form->minimizebuttonClick();
            QVERIFY(f.form->isHidden());
        }
        QDialog box(nullptr, modalBoxFlags());
        box.setWindowModality(Qt::ApplicationModal);
        box.open();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        other = std::make_unique<QWidget>();
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other.get()));
        if (minimized) {
            box.setWindowState(Qt::WindowMinimized);
            QTRY_VERIFY(box.isMinimized());
        }

        askToComeForward();

        QTRY_VERIFY(box.isActiveWindow());
        QVERIFY(!box.isMinimized());
        QVERIFY(f.form->isVisible());
    }

    // --menu opens the tray menu at the pointer, whether the window shows or
    // hides in the tray, with the snippets in its submenu; the window stays
    // where it is.
    void menuOpensAtThePointer_data() {
        QTest::addColumn<InstanceRequest>("request");
        QTest::addColumn<bool>("inTray");
        QTest::newRow("menu, window shown") << InstanceRequest::OpenMenu << false;
        QTest::newRow("menu, window in the tray") << InstanceRequest::OpenMenu << true;
        QTest::newRow("paste, window shown") << InstanceRequest::PasteMenu << false;
        QTest::newRow("paste, window in the tray") << InstanceRequest::PasteMenu << true;
    }
    void menuOpensAtThePointer() {
        QFETCH(InstanceRequest, request);
        QFETCH(bool, inTray);
        const TrayIcon::HostProbe::Override anArea(
            TrayIcon::hostProbe(), [](std::optional<TrayProtocol>) { return TrayHost::XEmbed; });
        f.form->appendsnippet(QStringLiteral("first"));
        if (inTray) {
            f.form->minimizebuttonClick();
            QVERIFY(f.form->isHidden());
        }
        QVERIFY(!f.form->PopupMenu->isVisible());

        askToComeForward(request);

        QTRY_VERIFY(f.form->PopupMenu->isVisible());
        QCOMPARE(f.form->isHidden(), inTray);
        QCOMPARE(f.form->AddtoClipboard1->menu()->actions().size(), 1);
        // A second request while it is open leaves the one menu open.
        askToComeForward(request);
        QVERIFY(f.form->PopupMenu->isVisible());
        f.form->PopupMenu->hide();
    }

    // With a box open the menu would be of no use: the box comes up instead.
    void menuGivesWayToAModalBox() {
        QDialog box(nullptr, modalBoxFlags());
        box.setWindowModality(Qt::ApplicationModal);
        box.open();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        askToComeForward(InstanceRequest::OpenMenu);
        QVERIFY(!f.form->PopupMenu->isVisible());
        QTRY_VERIFY(box.isActiveWindow());
    }
};

QUILLNEST_TEST_MAIN(TestComeForward)
#include "tst_comeforward.moc"
