/*
 * Drives the form by key presses and asks its widgets' accessibility interfaces what a screen
 * reader would ask. Tests of the Instructions page mostly begin with showInstructions(), which
 * turns to the page and waits for an active window; those that open the link put a StubOpener in
 * place first and look at what it recorded. The colour tests at the end check the link's contrast
 * three ways: as a plain function, through a changed palette, and against pixels of the drawn
 * form.
 */
#include "formfixture.h"
#include "help/linkcolour.h"
#include "stubopener.h"
#include "testmain.h"

#include "help/urllabel.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

// Keyboard and screen-reader access: what a user without a mouse, or with a
// screen reader, depends on.
class TestAccess : public QObject {
    Q_OBJECT

    FormFixture f;

    // Waits for the window to be active because a widget has the keyboard focus only in an active
    // window: without that, the hasFocus() checks that follow would time out.
    void showInstructions() {
        f.form->PageControl1->setCurrentWidget(f.form->TabSheet2);
        f.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    }

private Q_SLOTS:
    void init() { f.open(); }
    void cleanup() { f.close(); }

    // Tab leaves the help text without typing into it and reaches the
    // topics (one stop, as a group of radio buttons is) and the link; the
    // arrow keys then go from topic to topic.
    void keyboardWalksTheInstructionsPage() {
        showInstructions();
        // A known text, so that a Tab typed into the box would show up as a change to it.
        f.form->instructionsmemo->setPlainText(QStringLiteral("help"));
        f.form->instructionsmemo->setFocus();
        QTRY_VERIFY(f.form->instructionsmemo->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(f.form->instructionsmemo->toPlainText(), QStringLiteral("help"));
        QCOMPARE(QApplication::focusWidget(), f.form->gettingstartedradio);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.form->zcURLLabel1);

        // The focus is on the link by now, so the walk with the arrow keys needs its starting
        // point back.
        f.form->gettingstartedradio->setFocus(Qt::TabFocusReason);
        // The steps form a ring: each starts where the one before it ended, each arrow key is used
        // once, and the last leads back to the first topic.
        const std::pair<Qt::Key, QRadioButton *> steps[] = {
            {Qt::Key_Down, f.form->addtolistradio},
            {Qt::Key_Right, f.form->minimizeradio},
            {Qt::Key_Up, f.form->removeselectedradio},
            {Qt::Key_Left, f.form->gettingstartedradio},
        };
        for (const auto &[key, expected] : steps) {
            // Sent to whichever widget has the focus now, as a real key press would be, so a wrong
            // step also upsets the ones after it.
            QTest::keyClick(QApplication::focusWidget(), key);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
    }

    // Qt has two codes for what users call Enter: Key_Return for the main key and Key_Enter for
    // the one on the keypad. Both have rows, since a handler may know one and miss the other.
    void linkOpensFromTheKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void linkOpensFromTheKeyboard() {
        QFETCH(int, key);
        StubOpener desktop;
        showInstructions();
        f.form->zcURLLabel1->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(f.form->zcURLLabel1->hasFocus());
        QTest::keyClick(f.form->zcURLLabel1, Qt::Key(key));
        // Comes before the address is compared, as at(0) needs a list that is not empty. It also
        // catches a key that opens the link twice.
        QCOMPARE(desktop.opened.size(), 1);
        QCOMPARE(desktop.opened.at(0).toString(), f.form->zcURLLabel1->URL);
    }

    void linkIsALinkToScreenReaders() {
        StubOpener desktop;
        showInstructions();
        QAccessibleInterface *link = QAccessible::queryAccessibleInterface(f.form->zcURLLabel1);
        QVERIFY(link);
        QCOMPARE(link->role(), QAccessible::Link);
        QCOMPARE(link->text(QAccessible::Name), QStringLiteral("Go to Tolvar Enterprises"));
        QAccessibleActionInterface *actions = link->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // No mouse or key event is involved here: the action a screen reader calls must reach the
        // same opener by itself.
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(desktop.opened.size(), 1);
    }

    void boxesHaveNames_data() {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("name");
        QTest::newRow("list") << "listbox"
                              << "Snippets";
        QTest::newRow("edit box") << "toaddedit"
                                  << "Text to add";
        QTest::newRow("help text") << "instructionsmemo"
                                   << "Help text";
    }
    void boxesHaveNames() {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        // The help text is on the Instructions page, so that page is brought up before widgets are
        // looked up by object name.
        showInstructions();
        auto *widget = f.form->findChild<QWidget *>(objectName);
        QVERIFY(widget);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    // A screen reader reads pages that are not showing: once one is active,
    // the Instructions page is there with its names, the main page still up.
    void screenReaderFindsTheInstructionsPage() {
        // QAccessible's active state belongs to the whole process. A failed check returns early
        // from the test, and the destructor still switches the state off for the tests that
        // follow.
        struct ReaderOff {
            ~ReaderOff() { QAccessible::setActive(false); }
        } off;
        QAccessible::setActive(true);
        // Shows that the page below was not reached by turning to it: the main page is still the
        // current one.
        QCOMPARE(f.form->PageControl1->currentWidget(), f.form->TabSheet1);
        QVERIFY(f.form->instructionsmemo);
        QAccessibleInterface *memo =
            QAccessible::queryAccessibleInterface(f.form->instructionsmemo);
        QVERIFY(memo);
        QCOMPARE(memo->text(QAccessible::Name), QStringLiteral("Help text"));
        QVERIFY(f.form->zcURLLabel1);
        QAccessibleInterface *link = QAccessible::queryAccessibleInterface(f.form->zcURLLabel1);
        QVERIFY(link);
        QCOMPARE(link->role(), QAccessible::Link);
        // The link has to sit inside the Instructions page, where a reader that walks the widget
        // tree would come upon it.
        QVERIFY(f.form->TabSheet2->isAncestorOf(f.form->zcURLLabel1));
    }

    // Enter on the selected line copies it again, after the clipboard has
    // changed since.
    void enterCopiesTheSelectedLine() {
        f.add(QStringLiteral("one"));
        f.add(QStringLiteral("two"));
        // Lines count from 0, so this is "two". The click copies it, as the next check shows.
        f.clickLine(1);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("two"));
        // Without this the clipboard would still hold "two" from the click, and the last check
        // would pass even if Enter did nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("other"));
        QTest::keyClick(f.form->listbox, Qt::Key_Return);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("two"));
    }

    // navyKept marks the backgrounds on which plain navy must come back unchanged; on the others
    // it has to be replaced. Mid grey counts among the latter, though it is neither a dark scheme
    // nor a light one.
    void linkColourReads_data() {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("navyKept");
        QTest::newRow("button face") << QColor(0xef, 0xef, 0xef) << true;
        QTest::newRow("white") << QColor(Qt::white) << true;
        QTest::newRow("Fusion dark") << QColor(0x35, 0x35, 0x35) << false;
        QTest::newRow("Breeze dark") << QColor(0x31, 0x36, 0x3b) << false;
        QTest::newRow("black") << QColor(Qt::black) << false;
        QTest::newRow("mid grey") << QColor(0x80, 0x80, 0x80) << false;
    }
    void linkColourReads() {
        QFETCH(QColor, background);
        QFETCH(bool, navyKept);
        const QColor navy(0x00, 0x00, 0x80);
        const QColor shown = readableLinkColour(navy, background);
        QVERIFY2(contrastRatio(shown, background) >= kReadableContrast,
                 qPrintable(shown.name() + " on " + background.name()));
        QCOMPARE(shown == navy, navyKept);
        // Still a blue.
        QVERIFY(shown.blue() >= shown.red() && shown.blue() >= shown.green());

        // The label follows a palette change, here of a panel that paints
        // its window colour behind it.
        showInstructions();
        QPalette palette = f.form->instructionpanel->palette();
        palette.setColor(QPalette::Window, background);
        // Makes the panel really paint its window colour, so that the colour set in the palette is
        // the one behind the label.
        f.form->instructionpanel->setAutoFillBackground(true);
        f.form->instructionpanel->setPalette(palette);
        // The label must arrive at the same colour as the direct call above, so it has to start
        // from the same navy and take the panel's colour as its background.
        QCOMPARE(f.form->zcURLLabel1->palette().color(QPalette::WindowText), shown);
    }

    // A style may paint the page lighter or darker than the window colour:
    // the link must read on the page as drawn, sampled beside its text.
    void linkReadsOnThePageAsDrawn_data() {
        // Window and button colours differ in each row. Which of them ends up behind the link is
        // up to the style, so the test reads the drawn pixel and assumes neither.
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("button");
        QTest::newRow("dark window, lighter page")
            << QColor(0x35, 0x35, 0x35) << QColor(0x53, 0x53, 0x55);
        QTest::newRow("grey window, dark page")
            << QColor(0x90, 0x90, 0x90) << QColor(0x30, 0x30, 0x30);
    }
    void linkReadsOnThePageAsDrawn() {
        QFETCH(QColor, window);
        QFETCH(QColor, button);
        showInstructions();
        QPalette palette = f.form->palette();
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::Button, button);
        f.form->setPalette(palette);

        const UrlLabel *link = f.form->zcURLLabel1;
        const QImage shot = f.form->grab().toImage();
        // Two pixels in from the right edge and one down, so at 98,1 in a label 100 wide, to hit
        // background and not a letter. The picture is of the whole form, hence the mapping.
        const QPoint besideText = link->mapTo(f.form.get(), QPoint(link->width() - 2, 1));
        const QColor drawnOn = shot.pixelColor(besideText);
        const QColor text = link->palette().color(QPalette::WindowText);
        QVERIFY2(contrastRatio(text, drawnOn) >= kReadableContrast,
                 qPrintable(text.name() + " on " + drawnOn.name()));
    }
};

// The main() this supplies sets up scratch folders before the application object exists, so the
// snippets added above stay out of the user's own list.
QUILLNEST_TEST_MAIN(TestAccess)
#include "tst_access.moc"
