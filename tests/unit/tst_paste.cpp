#include "formfixture.h"
#include "instance/openmenu.h"
#include "snippets/pasteintofocus.h"
#include "snippets/pastekeys.h"
#include "testmain.h"
#include "tray/trayicon.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <deque>
#include <optional>

Q_DECLARE_METATYPE(QList<int>)

namespace {
// A keyboard laid out as a common PC keyboard's first keysyms.
enum Key : xcb_keycode_t {
    kCtrl = 37,
    kA = 38,
    kShiftL = 50,
    kShiftR = 62,
    kAlt = 64,
    kCapsLock = 66,
    kNumLock = 77,
    kAltGr = 92,
    kInsert = 118,
    kSuper = 133,
};

X11Keyboard pcKeyboard() {
    X11Keyboard keyboard;
    const std::pair<Key, xcb_keysym_t> layout[] = {
        {kCtrl, 0xffe3},   {kA, 0x61},          {kShiftL, 0xffe1},  {kShiftR, 0xffe2},
        {kAlt, 0xffe9},    {kCapsLock, 0xffe5}, {kNumLock, 0xff7f}, {kAltGr, 0xfe03},
        {kInsert, 0xff63}, {kSuper, 0xffeb},
    };
    for (const auto &[key, keysym] : layout)
        keyboard.keysym[key] = keysym;
    return keyboard;
}

const QSet<int> kModifiers = {kCtrl, kShiftL, kShiftR, kAlt, kAltGr, kSuper};

// What the X server and the focused window see of the paste.
struct FakeDesk {
    static constexpr xcb_window_t kTarget = 0x600001;
    static constexpr xcb_window_t kOurs = 0x200001;

    xcb_window_t focus = kTarget;
    bool targetThere = true;
    bool xtest = true;
    std::deque<X11Typed> answers; // what each try finds; `then` once they run out
    X11Typed then = X11Typed::Typed;
    int tries = 0;
    QList<xcb_window_t> typedInto;
    QStringList clipboardWhenTyped;
    QList<std::pair<xcb_window_t, bool>> watches;

    PasteDesk desk() {
        return PasteDesk{
            [this] { return focus; },
            [](xcb_window_t window) { return window == kOurs; },
            [this](xcb_window_t window, bool watch) {
                watches.append({window, watch});
                return targetThere;
            },
            [this] { return xtest; },
            [this](xcb_window_t window) {
                ++tries;
                X11Typed answer = then;
                if (!answers.empty()) {
                    answer = answers.front();
                    answers.pop_front();
                }
                if (answer == X11Typed::Typed) {
                    typedInto.append(window);
                    clipboardWhenTyped.append(FormFixture::clipboard());
                }
                return answer;
            },
        };
    }
};

xcb_focus_in_event_t focusIn(xcb_window_t window, uint8_t mode) {
    xcb_focus_in_event_t event{};
    event.response_type = XCB_FOCUS_IN;
    event.event = window;
    event.mode = mode;
    return event;
}

xcb_destroy_notify_event_t destroyedEvent(xcb_window_t window) {
    xcb_destroy_notify_event_t event{};
    event.response_type = XCB_DESTROY_NOTIFY;
    event.event = window;
    event.window = window;
    return event;
}
} // namespace

class TestPaste : public QObject {
    Q_OBJECT

    FormFixture f;
    FakeDesk fake;
    std::optional<PasteIntoFocus::DeskProbe::Override> desk;

    void deliver(const void *event) {
        f.form->pastetofocus->nativeEventFilter("xcb_generic_event_t", const_cast<void *>(event),
                                                nullptr);
    }

    QAction *firstSnippet() const {
        return f.form->AddtoClipboard1->subentries()->entries().first();
    }

    // A choice as QMenu makes it: the menu closes, then the entry triggers.
    void choose(QAction *entry) {
        f.form->PopupMenu->hide();
        entry->trigger();
        QCoreApplication::processEvents(); // the menu's close
    }

private Q_SLOTS:
    void init() {
        fake = FakeDesk();
        desk.emplace(PasteIntoFocus::desk(), [this] { return fake.desk(); });
        f.open();
        f.form->appendsnippet(QStringLiteral("first"));
        f.form->appendsnippet(QStringLiteral("second"));
    }
    void cleanup() {
        f.close();
        desk.reset();
    }

    // While the user holds a modifier, the plan is to wait and touch no key:
    // a modifier let go and pressed again through XTEST stays down on XTEST's
    // keyboard once the user lets go of the real one. Otherwise Shift+Insert
    // reaches the window with no other modifier, nothing else is touched,
    // lock keys keep their state, and every key ends as it was.
    void keysLeaveTheKeyboardAsItWas_data() {
        QTest::addColumn<QList<int>>("held");
        QTest::addColumn<bool>("wait");
        QTest::newRow("nothing held") << QList<int>{} << false;
        QTest::newRow("the shortcut's Ctrl") << QList<int>{kCtrl} << true;
        QTest::newRow("Ctrl and Alt") << QList<int>{kCtrl, kAlt} << true;
        QTest::newRow("Shift, the paste's own modifier") << QList<int>{kShiftL} << true;
        QTest::newRow("the other Shift") << QList<int>{kShiftR} << true;
        QTest::newRow("Super and AltGr") << QList<int>{kSuper, kAltGr} << true;
        QTest::newRow("Ctrl beside a letter") << QList<int>{kA, kCtrl} << true;
        QTest::newRow("Caps Lock and Num Lock") << QList<int>{kCapsLock, kNumLock} << false;
        QTest::newRow("a letter") << QList<int>{kA} << false;
    }
    void keysLeaveTheKeyboardAsItWas() {
        QFETCH(QList<int>, held);
        QFETCH(bool, wait);
        X11Keyboard keyboard = pcKeyboard();
        QSet<int> down;
        for (const int key : held) {
            keyboard.down[size_t(key)] = true;
            down.insert(key);
        }
        const QSet<int> before = down;
        const X11KeyPlan plan = pasteKeys(keyboard);
        QCOMPARE(plan.wait, wait);
        if (wait) {
            QVERIFY(plan.events.empty());
            return;
        }
        bool inserted = false;
        for (const X11KeyEvent &event : plan.events) {
            QVERIFY2(event.key == kShiftL || event.key == kShiftR || event.key == kInsert,
                     qPrintable(QString::number(event.key)));
            // A press of a key that is down, or a release of one that is up,
            // would leave the server's count of it wrong.
            QVERIFY2(down.contains(event.key) != event.press,
                     qPrintable(QString::number(event.key)));
            if (event.press)
                down.insert(event.key);
            else
                down.remove(event.key);
            QVERIFY2(event.key != kCapsLock && event.key != kNumLock, "a lock key was touched");
            if (event.key == kInsert && event.press) {
                inserted = true;
                QSet<int> modifiers = down & kModifiers;
                QCOMPARE(modifiers.size(), 1);
                QVERIFY(modifiers.contains(kShiftL) || modifiers.contains(kShiftR));
            }
        }
        QVERIFY(inserted);
        QCOMPARE(down, before);
    }

    void noKeysWithoutShiftOrInsert_data() {
        QTest::addColumn<int>("missing");
        QTest::newRow("no Insert") << int(kInsert);
        QTest::newRow("no Shift") << -1;
    }
    void noKeysWithoutShiftOrInsert() {
        QFETCH(int, missing);
        X11Keyboard keyboard = pcKeyboard();
        if (missing < 0) {
            keyboard.keysym[kShiftL] = 0;
            keyboard.keysym[kShiftR] = 0;
        } else {
            keyboard.keysym[size_t(missing)] = 0;
        }
        // Held keys are no reason to wait for keys that are not there.
        keyboard.down[kCtrl] = true;
        const X11KeyPlan plan = pasteKeys(keyboard);
        QVERIFY(plan.events.empty());
        QVERIFY(!plan.wait);
    }

    // What the menu opened by --paste types, and where.
    void pasteAfterTheMenu_data() {
        QTest::addColumn<QString>("how");        // what the user does in the menu
        QTest::addColumn<xcb_window_t>("focus"); // when the command came
        QTest::addColumn<bool>("targetThere");
        QTest::addColumn<bool>("xtest");
        QTest::addColumn<bool>("typed");
        const xcb_window_t target = FakeDesk::kTarget;
        QTest::newRow("a snippet") << "snippet" << target << true << true << true;
        QTest::newRow("a snippet, the entry triggering before the menu closes")
            << "snippet, menu still open" << target << true << true << true;
        QTest::newRow("Escape") << "close" << target << true << true << false;
        QTest::newRow("Restore") << "restore" << target << true << true << false;
        QTest::newRow("focus on a window of ours")
            << "snippet" << FakeDesk::kOurs << true << true << false;
        QTest::newRow("no focus window")
            << "snippet" << xcb_window_t(XCB_WINDOW_NONE) << true << true << false;
        QTest::newRow("focus window gone") << "snippet" << target << false << true << false;
        QTest::newRow("no XTEST") << "snippet" << target << true << false << false;
    }
    void pasteAfterTheMenu() {
        QFETCH(QString, how);
        QFETCH(xcb_window_t, focus);
        QFETCH(bool, targetThere);
        QFETCH(bool, xtest);
        QFETCH(bool, typed);
        fake.focus = focus;
        fake.targetThere = targetThere;
        fake.xtest = xtest;
        if (!xtest)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Nothing pasted: .*XTEST"));

        openPasteMenu(f.form.get(), nullptr);
        QVERIFY(f.form->PopupMenu->isVisible());
        if (how == QLatin1String("snippet")) {
            choose(firstSnippet());
        } else if (how == QLatin1String("snippet, menu still open")) {
            firstSnippet()->trigger();
            QVERIFY(fake.typedInto.isEmpty()); // not while the menu has the keyboard
            f.form->PopupMenu->hide();
            QCoreApplication::processEvents();
        } else if (how == QLatin1String("restore")) {
            choose(f.form->restorebutton);
        } else {
            f.form->PopupMenu->hide();
            QCoreApplication::processEvents();
        }

        QCOMPARE(fake.typedInto, typed ? QList<xcb_window_t>{focus} : QList<xcb_window_t>{});
        if (typed)
            QCOMPARE(fake.clipboardWhenTyped, QStringList{QStringLiteral("first")});
        if (how.startsWith(QLatin1String("snippet")))
            QCOMPARE(f.clipboard(), QStringLiteral("first"));
        QVERIFY(!f.form->pastetofocus->pending());
        // A window that we watched is watched no longer.
        for (const auto &[window, watch] : std::as_const(fake.watches)) {
            QCOMPARE(window, focus);
            if (watch && targetThere)
                QVERIFY(fake.watches.contains({focus, false}));
        }
        QVERIFY(!fake.watches.contains({FakeDesk::kOurs, true}));

        // The same menu opened from the tray icon afterwards copies only.
        f.form->tray->popUpMenuAtPointer();
        QVERIFY(f.form->PopupMenu->isVisible());
        choose(f.form->AddtoClipboard1->subentries()->entries().last());
        QCOMPARE(f.clipboard(), QStringLiteral("second"));
        QCOMPARE(fake.typedInto.size(), typed ? 1 : 0);
    }

    // While the user still holds a modifier, the keyboard is looked at again
    // until it is let go, and the paste typed once; held for the whole
    // patience, nothing is typed, then or later, and one line says why.
    void heldModifiersPutThePasteOff_data() {
        QTest::addColumn<int>("heldLooks"); // -1: held for good
        QTest::newRow("let go after a look") << 1;
        QTest::newRow("let go after a few looks") << 5;
        QTest::newRow("held through the patience") << -1;
    }
    void heldModifiersPutThePasteOff() {
        QFETCH(int, heldLooks);
        const bool letGo = heldLooks >= 0;
        // Either the keys go up long before the patience runs out, or it runs
        // out at the first moment; the keyboard is looked at again at once.
        const PasteIntoFocus::Patience::Override patience(PasteIntoFocus::patience(),
                                                          [&] { return letGo ? 60000 : 0; });
        const PasteIntoFocus::HeldKeysLook::Override look(PasteIntoFocus::heldKeysLook(),
                                                          [] { return 0; });
        const QRegularExpression said("^Nothing pasted: a modifier key was still held; "
                                      "the snippet is on the clipboard$");
        if (!letGo)
            QTest::ignoreMessage(QtWarningMsg, said);
        QTest::failOnWarning(said); // said once at most
        if (letGo)
            fake.answers.assign(size_t(heldLooks), X11Typed::KeysHeld);
        else
            fake.then = X11Typed::KeysHeld;

        openPasteMenu(f.form.get(), nullptr);
        choose(firstSnippet());
        QTRY_VERIFY(!f.form->pastetofocus->pending());
        const QList<xcb_window_t> typed =
            letGo ? QList<xcb_window_t>{FakeDesk::kTarget} : QList<xcb_window_t>{};
        QCOMPARE(fake.typedInto, typed);
        if (letGo)
            QCOMPARE(fake.tries, heldLooks + 1);
        QCOMPARE(f.clipboard(), QStringLiteral("first"));

        // Keys let go after that, and the window's focus, type nothing more.
        fake.then = X11Typed::Typed;
        const auto later = focusIn(FakeDesk::kTarget, XCB_NOTIFY_MODE_NORMAL);
        deliver(&later);
        QCoreApplication::processEvents();
        QCOMPARE(fake.typedInto, typed);
    }

    // A menu the user opened from the icon stays the icon's: --paste while
    // it shows aims nothing.
    void trayMenuOpenAlreadyCopiesOnly() {
        f.form->tray->popUpMenuAtPointer();
        openPasteMenu(f.form.get(), nullptr);
        QVERIFY(!f.form->pastetofocus->pending());
        choose(firstSnippet());
        QVERIFY(fake.typedInto.isEmpty());
    }

    // When the window does not have the focus back at once, its next focus
    // decides: one that comes back for good types, a grab's does not, and
    // nothing is typed once the window is gone or the wait has run out.
    void focusComingBack_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("typed");
        QTest::newRow("focus back") << "back" << true;
        QTest::newRow("focus back from a grab") << "ungrab" << true;
        QTest::newRow("focus only to a grab") << "grab" << false;
        QTest::newRow("focus to another window") << "other" << false;
        QTest::newRow("window gone") << "gone" << false;
        QTest::newRow("wait run out") << "late" << false;
    }
    void focusComingBack() {
        QFETCH(QString, meanwhile);
        QFETCH(bool, typed);
        const PasteIntoFocus::Patience::Override patience(PasteIntoFocus::patience(), [&] {
            return meanwhile == QLatin1String("late") ? 0 : 60000;
        });
        fake.answers = {X11Typed::NotFocused};
        openPasteMenu(f.form.get(), nullptr);
        choose(firstSnippet());
        QVERIFY(fake.typedInto.isEmpty());

        const xcb_window_t target = FakeDesk::kTarget;
        if (meanwhile == QLatin1String("back")) {
            const auto event = focusIn(target, XCB_NOTIFY_MODE_NORMAL);
            deliver(&event);
        } else if (meanwhile == QLatin1String("ungrab")) {
            const auto event = focusIn(target, XCB_NOTIFY_MODE_UNGRAB);
            deliver(&event);
        } else if (meanwhile == QLatin1String("grab")) {
            for (const uint8_t mode : {XCB_NOTIFY_MODE_GRAB, XCB_NOTIFY_MODE_WHILE_GRABBED}) {
                const auto event = focusIn(target, mode);
                deliver(&event);
            }
        } else if (meanwhile == QLatin1String("other")) {
            const auto event = focusIn(target + 1, XCB_NOTIFY_MODE_NORMAL);
            deliver(&event);
        } else if (meanwhile == QLatin1String("gone")) {
            const auto event = destroyedEvent(target);
            deliver(&event);
            QVERIFY(!fake.watches.contains({target, false})); // nothing to undo
        } else {
            QTRY_VERIFY(!f.form->pastetofocus->pending());
        }
        QCOMPARE(fake.typedInto.size(), typed ? 1 : 0);
        QCOMPARE(f.form->pastetofocus->pending(), !typed && meanwhile != QLatin1String("gone") &&
                                                      meanwhile != QLatin1String("late"));

        // The window that gets the focus later, on the user's own account,
        // gets nothing more.
        const auto later = focusIn(target, XCB_NOTIFY_MODE_NORMAL);
        if (!f.form->pastetofocus->pending())
            deliver(&later);
        QCOMPARE(fake.typedInto.size(), typed ? 1 : 0);
    }
};

QUILLNEST_TEST_MAIN(TestPaste)
#include "tst_paste.moc"
