/*
 * Works the Instructions page of a freshly opened form as a user would, with clicks, typing and
 * the menu action, then reads back the memo, the topic buttons, the focus and the link label.
 * Buttons are looked up by object name, which lets the data tables name them as plain strings.
 * Most tests call showInstructions first, since clicks and scrolling need a page that is on
 * screen. The link tests put a StubOpener in the desktop's place, which supplies the answers and
 * keeps the URLs it was asked to open.
 */
#include "errorrecorder.h"
#include "formfixture.h"
#include "stubopener.h"
#include "testmain.h"

#include "help/helplinks.h"
#include "help/helptopics.h"
#include "help/urllabel.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

namespace {
// Object names, not captions. The loops over this list prove that no other topic is checked, so a
// new topic button has to be added here to be covered.
const char *const kTopicButtons[] = {"gettingstartedradio", "addtolistradio", "removeselectedradio",
                                     "minimizeradio"};

} // namespace

class TestHelp : public QObject {
    Q_OBJECT

    FormFixture f;

    // Searches below instructionpanel, so call it once the page has been opened, and with the
    // exact object name of a radio button: findChild gives null for anything else, and callers use
    // the result directly.
    QRadioButton *radio(const QString &name) const {
        return f.form->instructionpanel->findChild<QRadioButton *>(name);
    }
    // A failing QVERIFY returns from this helper alone; the test is marked as failed, but its
    // remaining lines still run.
    void showInstructions() {
        f.form->PageControl1->setCurrentWidget(f.form->TabSheet2);
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    }

private Q_SLOTS:
    void init() { f.open(); }
    void cleanup() { f.close(); }

    void pageStartsBlankAndMenuShowsIt() {
        QCOMPARE(f.form->PageControl1->currentWidget(), f.form->TabSheet1);
        f.form->Instructions1->trigger();
        QCOMPARE(f.form->PageControl1->currentWidget(), f.form->TabSheet2);
        for (const char *name : kTopicButtons)
            QVERIFY2(!radio(QLatin1String(name))->isChecked(), name);
        QVERIFY(f.form->instructionsmemo->toPlainText().isEmpty());
        // The memo is open to typing, which is why later tests care about what happens to the
        // user's own text.
        QVERIFY(!f.form->instructionsmemo->isReadOnly());

        // Again while the page shows: nothing moves, the user's text stays.
        QTest::mouseClick(radio(QStringLiteral("addtolistradio")), Qt::LeftButton);
        f.form->instructionsmemo->appendPlainText(QStringLiteral("my note"));
        const QString before = f.form->instructionsmemo->toPlainText();
        f.form->Instructions1->trigger();
        QCOMPARE(f.form->PageControl1->currentWidget(), f.form->TabSheet2);
        QCOMPARE(f.form->instructionsmemo->toPlainText(), before);
        QVERIFY(radio(QStringLiteral("addtolistradio"))->isChecked());
    }

    // However the page is first reached, all of it shows and the keyboard
    // focus moves from the main page to the help text.
    void pageOpensWholeWithTheFocusOnItsText_data() {
        QTest::addColumn<bool>("byTab");
        QTest::newRow("Help > Instructions") << false;
        QTest::newRow("the page's tab") << true;
    }
    void pageOpensWholeWithTheFocusOnItsText() {
        QFETCH(bool, byTab);
        f.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        // Activation may hand over the focus a little later, hence the retry. Starting from a
        // known place on the main page makes the final focus check prove a move.
        QTRY_VERIFY(f.form->toaddedit->hasFocus());
        if (byTab) {
            QTabBar *bar = f.form->PageControl1->tabBar();
            // Tab 1 is the Instructions page; the click goes to the middle of its tab, wherever
            // the style has laid it out.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        } else {
            f.form->Instructions1->trigger();
        }
        QCOMPARE(f.form->PageControl1->currentWidget(), f.form->TabSheet2);
        QVERIFY(f.form->instructionpanel);
        const QWidget *controls[] = {f.form->instructionpanel, f.form->instructionsmemo,
                                     f.form->RadioGroup1,      f.form->gettingstartedradio,
                                     f.form->addtolistradio,   f.form->removeselectedradio,
                                     f.form->minimizeradio,    f.form->zcURLLabel1};
        // isVisible is true only if every parent is visible as well, so a control left inside a
        // hidden panel fails here too.
        for (const QWidget *control : controls)
            QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
        QCOMPARE(QApplication::focusWidget(), f.form->instructionsmemo);
    }

    // Click `first` (if any), type into the memo, then click `second`.
    void topics_data() {
        // An empty first or typed skips that step. The memo column holds the whole text expected
        // at the end, so leftovers from an earlier topic would show up as a difference.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("memo");

        QTest::newRow("getting started")
            << ""
            << ""
            << "gettingstartedradio" << helpTopicText(HelpTopic::GettingStarted);
        QTest::newRow("add to list") << ""
                                     << ""
                                     << "addtolistradio" << helpTopicText(HelpTopic::AddToList);
        QTest::newRow("remove selected")
            << ""
            << ""
            << "removeselectedradio" << helpTopicText(HelpTopic::RemoveSelected);
        QTest::newRow("minimize to tray")
            << ""
            << ""
            << "minimizeradio" << helpTopicText(HelpTopic::MinimizeToTray);
        QTest::newRow("another topic replaces, never appends")
            << "addtolistradio"
            << ""
            << "gettingstartedradio" << helpTopicText(HelpTopic::GettingStarted);
        QTest::newRow("long text replaced by a short one")
            << "gettingstartedradio"
            << ""
            << "removeselectedradio" << helpTopicText(HelpTopic::RemoveSelected);
        QTest::newRow("typed text lost to another topic")
            << "removeselectedradio"
            << "my own notes"
            << "addtolistradio" << helpTopicText(HelpTopic::AddToList);
        // The same button is clicked twice. The second click changes no choice, so the memo keeps
        // the topic's text with the notes directly behind it, the leading space included.
        QTest::newRow("topic chosen already keeps typed text")
            << "minimizeradio"
            << " my own notes"
            << "minimizeradio" << helpTopicText(HelpTopic::MinimizeToTray) + " my own notes";
    }
    void topics() {
        QFETCH(QString, first);
        QFETCH(QString, typed);
        QFETCH(QString, second);
        QFETCH(QString, memo);
        showInstructions();
        QPlainTextEdit *edit = f.form->instructionsmemo;

        if (!first.isEmpty())
            QTest::mouseClick(radio(first), Qt::LeftButton);
        if (!typed.isEmpty()) {
            edit->setFocus();
            // Keys go in at the cursor, and the last row expects the notes after the topic's text,
            // so the cursor has to be at the end first.
            edit->moveCursor(QTextCursor::End);
            QTest::keyClicks(edit, typed);
        }
        QTest::mouseClick(radio(second), Qt::LeftButton);

        QCOMPARE(edit->toPlainText(), memo);
        // Checks both ways: the button clicked last is on and the other three are off.
        for (const char *name : kTopicButtons)
            QCOMPARE(radio(QLatin1String(name))->isChecked(), second == QLatin1String(name));
        // Choosing the same topic again leaves the text alone, and with it the view, which the
        // move to the end may have scrolled; so the position is checked only when the topic
        // changed.
        if (first != second)
            QCOMPARE(edit->verticalScrollBar()->value(), 0); // a new topic reads from its top
    }

    // The table above tells the topics apart by their texts.
    void topicTextsDiffer() {
        // A set drops duplicates, so four texts remain only if no two are equal.
        QSet<QString> texts;
        for (const HelpTopic topic : {HelpTopic::GettingStarted, HelpTopic::AddToList,
                                      HelpTopic::RemoveSelected, HelpTopic::MinimizeToTray}) {
            const QString text = helpTopicText(topic);
            QVERIFY(text.contains(u'\n')); // a heading line, then the text
            QVERIFY(!text.contains(u'\r'));
            texts.insert(text);
        }
        QCOMPARE(texts.size(), 4);
    }

    void longTopicShowsFromItsTop() {
        showInstructions();
        QPlainTextEdit *edit = f.form->instructionsmemo;
        // Starts from another topic so that the later click on gettingstartedradio is a real
        // change; a button already checked would leave the memo as it is.
        QTest::mouseClick(radio(QStringLiteral("addtolistradio")), Qt::LeftButton);
        edit->appendPlainText(helpTopicText(
            HelpTopic::GettingStarted)); // the user scrolls far down in text of their own
        edit->moveCursor(QTextCursor::End);
        // Makes sure the view really is scrolled; otherwise the final check for 0 would pass
        // without anything having moved.
        QVERIFY(edit->verticalScrollBar()->value() > 0);
        QTest::mouseClick(radio(QStringLiteral("gettingstartedradio")), Qt::LeftButton);
        QCOMPARE(edit->toPlainText(), helpTopicText(HelpTopic::GettingStarted));
        QCOMPARE(edit->verticalScrollBar()->value(), 0);
    }

    // The handlers act on their own button's state, not on being called.
    void handlerWithItsButtonUncheckedDoesNothing() {
        // A new form has no topic chosen, so both buttons are unchecked when their handlers are
        // called directly below. The text "kept" would be replaced if either handler ignored that
        // state.
        showInstructions();
        f.form->instructionsmemo->setPlainText(QStringLiteral("kept"));
        f.form->gettingstartedradioClick(f.form->gettingstartedradio);
        f.form->minimizeradioClick(f.form->minimizeradio);
        QCOMPARE(f.form->instructionsmemo->toPlainText(), QStringLiteral("kept"));
    }

    void linkLabelLooksLikeALink() {
        showInstructions();
        UrlLabel *link = f.form->zcURLLabel1;
        QVERIFY(!link->text().isEmpty() && !link->text().contains(u'\r'));
        QVERIFY(!link->toolTip().isEmpty() && !link->toolTip().contains(u'\r'));
        QCOMPARE(link->URL, QString::fromLatin1(kProductPage));
        // Holds before any click has been made: true is the starting value, not the result of an
        // opening.
        QVERIFY(link->LastClickOK);
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
        QVERIFY(link->font().underline());
        // The size has to be set in pixels; for a font sized in points pixelSize() gives -1.
        QCOMPARE(link->font().pixelSize(), 11);
        // Arial or a face with its metrics, never whatever sans serif is left.
        const QStringList metricCompatible = {"Arial", "Liberation Sans", "Arimo"};
        // QFontInfo reports the face actually used, whereas the font itself would only repeat the
        // family asked for.
        QVERIFY2(metricCompatible.contains(QFontInfo(link->font()).family()),
                 qPrintable(QFontInfo(link->font()).family()));
    }

    // Each list gives the desktop's answers in order, one click per answer. Lists of two show that
    // LastClickOK follows the latest click in both directions.
    void linkClickOpensTheProductPage_data() {
        QTest::addColumn<QList<bool>>("answers");
        QTest::newRow("desktop accepts") << QList<bool>{true};
        QTest::newRow("desktop refuses") << QList<bool>{false};
        QTest::newRow("refused, then the next click tries again") << QList<bool>{false, true};
        QTest::newRow("accepted, then refused") << QList<bool>{true, false};
    }
    void linkClickOpensTheProductPage() {
        QFETCH(QList<bool>, answers);
        ErrorRecorder errors;
        StubOpener desktop;
        desktop.answers = answers;
        showInstructions();
        UrlLabel *link = f.form->zcURLLabel1;
        int clicks = 0;
        // Counted separately from the openings, to show that clicked is emitted for refused clicks
        // as well.
        connect(link, &UrlLabel::clicked, this, [&] { ++clicks; });

        for (int i = 0; i < answers.size(); ++i) {
            QTest::mouseClick(link, Qt::LeftButton);
            // Exactly one opening per click. With {false, true} the first click leaves one URL and
            // LastClickOK false, the second leaves two and true, so a refusal does not block the
            // next try.
            QCOMPARE(desktop.opened.size(), i + 1);
            QCOMPARE(desktop.opened.last(), QUrl(QString::fromLatin1(kProductPage)));
            QCOMPARE(link->LastClickOK, answers.at(i));
        }
        QCOMPARE(clicks, answers.size());
        QVERIFY(errors.shown.isEmpty()); // a refusal shows nothing
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void linkIgnoresOtherButtonsAndDragsOff() {
        StubOpener desktop;
        showInstructions();
        UrlLabel *link = f.form->zcURLLabel1;
        QTest::mouseClick(link, Qt::RightButton);
        QTest::mousePress(link, Qt::LeftButton);
        // The release lands 20 pixels beyond the label's right edge, so the press that began on
        // the link must not count as a click.
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 20, 0));
        QVERIFY(desktop.opened.isEmpty());
    }
};

QUILLNEST_TEST_MAIN(TestHelp)
#include "tst_help.moc"
