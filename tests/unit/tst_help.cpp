#include "errorrecorder.h"
#include "formfixture.h"
#include "stubopener.h"
#include "testmain.h"

#include "help/helplinks.h"
#include "help/urllabel.h"

#include <QAction>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QUrl>

namespace {
const QString kGettingStarted = QStringLiteral(
    "Getting Started:\n"
    "Quillnest operation is pretty simple.  It keeps track of commonly used items that you use day "
    "to day, and even hour to hour, and allows you a method to quickly copy and paste those items "
    "into your emails, instant messenger windows, emails, or whatever.\n"
    "To get started, type something you use frequently into the box provided below the Add to "
    "List button and then click the Add to List button or press the enter key, which will add "
    "that phrase to the list of tracked items.\n"
    "To then use that item, simply click on it in the list.  When you click on that text, the text "
    "is automatically copied into the Windows Clipboard, after you click the item, simply paste "
    "into whatever document you are working with.\n"
    "To Remove an item from the list, simply select an item, and either press the delete key, or "
    "click the Remove Selected button.\n"
    "You can minimize the program with the normal minimize button, or use the Minimize to Tray "
    "button, to send the program completely to the system tray (the area near your clock).  This "
    "will keep it out of the way, while still always at your fingertips,\n"
    "Right click on the Quillnest icon to restore the program.");
const QString kAddToList = QStringLiteral(
    "The Add to List Button:\n"
    "Add something to the box below this button, and either press the enter key, or click this "
    "button to add it to your list of tracked items.");
const QString kRemoveSelected = QStringLiteral(
    "The Remove Selected Button:\n"
    "Click on a line in your list of tracked items, and click this button to remove it from the "
    "list.");
const QString kMinimizeToTray = QStringLiteral(
    "The Minimize to Tray Button:\n"
    "Click this button to minimize Quillnest to an icon near your clock, in the system tray.  "
    "Right click on that icon to restore the program to the screen.");

const char *const kTopicButtons[] = {"gettingstartedradio", "addtolistradio", "removeselectedradio",
                                     "minimizeradio"};

} // namespace

class TestHelp : public QObject {
    Q_OBJECT

    FormFixture f;

    QRadioButton *radio(const QString &name) const {
        return f.form->instructionpanel->findChild<QRadioButton *>(name);
    }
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

    // Click `first` (if any), type into the memo, then click `second`.
    void topics_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("memo");

        QTest::newRow("getting started") << ""
                                         << ""
                                         << "gettingstartedradio" << kGettingStarted;
        QTest::newRow("add to list") << ""
                                     << ""
                                     << "addtolistradio" << kAddToList;
        QTest::newRow("remove selected") << ""
                                         << ""
                                         << "removeselectedradio" << kRemoveSelected;
        QTest::newRow("minimize to tray") << ""
                                          << ""
                                          << "minimizeradio" << kMinimizeToTray;
        QTest::newRow("another topic replaces, never appends")
            << "addtolistradio"
            << ""
            << "gettingstartedradio" << kGettingStarted;
        QTest::newRow("long text replaced by a short one")
            << "gettingstartedradio"
            << ""
            << "removeselectedradio" << kRemoveSelected;
        QTest::newRow("typed text lost to another topic") << "removeselectedradio"
                                                          << "my own notes"
                                                          << "addtolistradio" << kAddToList;
        QTest::newRow("topic chosen already keeps typed text")
            << "minimizeradio"
            << " my own notes"
            << "minimizeradio" << kMinimizeToTray + " my own notes";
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
            edit->moveCursor(QTextCursor::End);
            QTest::keyClicks(edit, typed);
        }
        QTest::mouseClick(radio(second), Qt::LeftButton);

        QCOMPARE(edit->toPlainText(), memo);
        for (const char *name : kTopicButtons)
            QCOMPARE(radio(QLatin1String(name))->isChecked(), second == QLatin1String(name));
        if (first != second)
            QCOMPARE(edit->verticalScrollBar()->value(), 0); // a new topic reads from its top
    }

    void longTopicShowsFromItsTop() {
        showInstructions();
        QPlainTextEdit *edit = f.form->instructionsmemo;
        QTest::mouseClick(radio(QStringLiteral("addtolistradio")), Qt::LeftButton);
        edit->appendPlainText(kGettingStarted); // the user scrolls far down in text of their own
        edit->moveCursor(QTextCursor::End);
        QVERIFY(edit->verticalScrollBar()->value() > 0);
        QTest::mouseClick(radio(QStringLiteral("gettingstartedradio")), Qt::LeftButton);
        QCOMPARE(edit->toPlainText(), kGettingStarted);
        QCOMPARE(edit->verticalScrollBar()->value(), 0);
    }

    // The handlers act on their own button's state, not on being called.
    void handlerWithItsButtonUncheckedDoesNothing() {
        f.form->instructionsmemo->setPlainText(QStringLiteral("kept"));
        f.form->gettingstartedradioClick(f.form->gettingstartedradio);
        f.form->minimizeradioClick(f.form->minimizeradio);
        QCOMPARE(f.form->instructionsmemo->toPlainText(), QStringLiteral("kept"));
    }

    void linkLabelLooksLikeALink() {
        UrlLabel *link = f.form->zcURLLabel1;
        QCOMPARE(link->text(), QStringLiteral("Go to\nTolvar\nEnterprises"));
        QCOMPARE(link->toolTip(),
                 QStringLiteral("Click HERE to go to\nTolvar Enterprises Website."));
        QCOMPARE(link->URL, QString::fromLatin1(kProductPage));
        QVERIFY(link->LastClickOK);
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
        QVERIFY(link->font().underline());
        QCOMPARE(link->font().pixelSize(), 11);
        // Arial or a face with its metrics, never whatever sans serif is left.
        const QStringList metricCompatible = {"Arial", "Liberation Sans", "Arimo"};
        QVERIFY2(metricCompatible.contains(QFontInfo(link->font()).family()),
                 qPrintable(QFontInfo(link->font()).family()));
    }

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
        connect(link, &UrlLabel::clicked, this, [&] { ++clicks; });

        for (int i = 0; i < answers.size(); ++i) {
            QTest::mouseClick(link, Qt::LeftButton);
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
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 20, 0));
        QVERIFY(desktop.opened.isEmpty());
    }
};

QUILLNEST_TEST_MAIN(TestHelp)
#include "tst_help.moc"
