#include "formfixture.h"
#include "snippets/steadycursor.h"
#include "snippets/undobudget.h"
#include "testmain.h"

#include <QAbstractEventDispatcher>
#include <QLineEdit>
#include <QStyleHints>
#include <QTimerEvent>

namespace {
constexpr qsizetype kShort = 100;
constexpr qsizetype kMegabyte = 1024 * 1024;
constexpr qsizetype kPasted = 64 * 1024;
// Enough rounds of pasting kPasted and deleting it to fill the history twice
// (each time it fills, it is emptied), and one more, which it still holds.
constexpr int kRounds = int(2 * UndoBudget::kLimitCommands / (2 * kPasted) + 1);
enum class Away { FocusToList, SnippetAdded, WindowClosed };

struct PaintCounter : QObject {
    int paints = 0;
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace
Q_DECLARE_METATYPE(Away)

// The edit box holding a long text: what its cursor's blink draws, what its
// undo history keeps, and the text it adds.
class TestEditBox : public QObject {
    Q_OBJECT

    FormFixture f;

    QLineEdit *focusedBox() {
        f.form->activateWindow();
        if (!QTest::qWaitForWindowActive(f.form.get()))
            return nullptr;
        f.form->toaddedit->setFocus(Qt::OtherFocusReason);
        return f.form->toaddedit->hasFocus() ? f.form->toaddedit : nullptr;
    }

    // The characters the box draws for one tick of its cursor's blink. Qt
    // blinks by a timer on the line edit's inner control, at half the flash
    // time; the tick is sent rather than waited for.
    static qsizetype drawnPerBlink(QLineEdit *box) {
        QCoreApplication::processEvents(); // what was due before the tick
        PaintCounter counter(box);
        const int interval = QGuiApplication::styleHints()->cursorFlashTime() / 2;
        for (QObject *part : box->children()) {
            const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(part);
            for (const auto &timer : timers) {
                if (interval > 0 && timer.interval == interval) {
                    QTimerEvent tick(timer.timerId);
                    QCoreApplication::sendEvent(part, &tick);
                }
            }
        }
        QCoreApplication::processEvents();
        return counter.paints * box->text().size();
    }

    static void pasteSelectAllDelete(QLineEdit *box, int rounds) {
        QGuiApplication::clipboard()->setText(QString(kPasted, u'p'));
        for (int round = 0; round < rounds; ++round) {
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Delete);
            QCoreApplication::processEvents();
        }
    }

private Q_SLOTS:
    void init() { f.open(); }
    void cleanup() { f.close(); }

    // A blink redrew the box's whole text: a megabyte took a third of a core
    // for as long as the box had the focus.
    void blinkDrawsLittle_data() {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<qsizetype>("cutTo");
        QTest::addColumn<bool>("steady");
        QTest::newRow("short text blinks") << kShort << qsizetype(-1) << false;
        QTest::newRow("long text holds still")
            << SteadyCursor::kSteadyFrom << qsizetype(-1) << true;
        QTest::newRow("a megabyte holds still") << kMegabyte << qsizetype(-1) << true;
        QTest::newRow("cut back short, blinks again") << kMegabyte << kShort << false;
    }
    void blinkDrawsLittle() {
        QFETCH(qsizetype, length);
        QFETCH(qsizetype, cutTo);
        QFETCH(bool, steady);
        QLineEdit *box = focusedBox();
        QVERIFY(box);
        QGuiApplication::clipboard()->setText(QString(length, u'x'));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text().size(), length);
        if (cutTo >= 0) {
            box->setSelection(int(cutTo), int(length - cutTo));
            QTest::keyClick(box, Qt::Key_Delete);
        }

        const qsizetype drawn = drawnPerBlink(box);
        if (steady)
            QCOMPARE(drawn, qsizetype(0));
        else
            QVERIFY2(drawn > 0, "the cursor blinks");
    }

    // The flash time is the application's: held at 0 only while the box has
    // the focus with a long text in it.
    void flashTimeGivenBack_data() {
        QTest::addColumn<Away>("away");
        QTest::newRow("focus moves to the list") << Away::FocusToList;
        QTest::newRow("snippet added") << Away::SnippetAdded;
        QTest::newRow("window closed") << Away::WindowClosed;
    }
    void flashTimeGivenBack() {
        QFETCH(Away, away);
        const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
        QVERIFY(flashTime > 0);
        QLineEdit *box = focusedBox();
        QVERIFY(box);
        QGuiApplication::clipboard()->setText(QString(kMegabyte, u'x'));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(drawnPerBlink(box), qsizetype(0));

        switch (away) {
        case Away::FocusToList:
            f.form->listbox->setFocus(Qt::TabFocusReason);
            break;
        case Away::SnippetAdded:
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(f.lines().value(0).size(), kMegabyte);
            QVERIFY(box->hasFocus());
            break;
        case Away::WindowClosed:
            f.form.reset();
            break;
        }
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), flashTime);
    }

    // Each paste and each deletion kept a command per character: 500 rounds
    // of 64 KiB held a gigabyte. Undo reaches back no further than the budget,
    // and still undoes the latest edits.
    void undoReachesBackWithinTheBudget() {
        QLineEdit *box = f.form->toaddedit;
        pasteSelectAllDelete(box, kRounds);
        QVERIFY(box->text().isEmpty());

        qsizetype reach = 0;
        for (int step = 0; box->isUndoAvailable(); ++step) {
            const qsizetype before = box->text().size();
            box->undo();
            if (step == 0)
                QCOMPARE(box->text().size(), kPasted);
            reach += qAbs(box->text().size() - before);
        }
        QVERIFY2(reach >= 2 * kPasted, qPrintable(QString::number(reach)));
        QVERIFY2(reach <= UndoBudget::kLimitCommands, qPrintable(QString::number(reach)));
    }

    // One paste of more than the budget empties the history at once, with
    // the cursor where the paste left it: inside the text, so that what is
    // typed next goes there, and the box adds the whole text as edited.
    void longTextAddedWhole() {
        QLineEdit *box = f.form->toaddedit;
        QTest::keyClicks(box, QStringLiteral("<>"));
        QTest::keyClick(box, Qt::Key_Left);
        const QString pasted = QString(UndoBudget::kLimitCommands, u'a') + QString(kPasted, u'b');
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY(!box->isUndoAvailable());
        QTest::keyClicks(box, QStringLiteral("|"));
        QTest::keyClick(box, Qt::Key_Return);

        const QString snippet = u'<' + pasted + QStringLiteral("|>");
        QVERIFY(f.lines() == QStringList{snippet});
        QGuiApplication::clipboard()->clear();
        f.clickLine(0);
        QVERIFY(FormFixture::clipboard() == snippet);
    }
};

QUILLNEST_TEST_MAIN(TestEditBox)
#include "tst_editbox.moc"
