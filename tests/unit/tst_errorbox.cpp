/*
 * Checks what becomes of an AppError: the text it is shown with, and that the program carries on
 * after it. Errors are raised inside Application::guard or from an event handler, and the box's
 * title and text are then read back from an ErrorRecorder made before the throw. The last test
 * makes no recorder and works the real modal box from a timer.
 */
#include "common/apperror.h"
#include "errorrecorder.h"
#include "testmain.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

namespace {
class ThrowingObject : public QObject {
public:
    bool event(QEvent *e) override {
        // Just this one type throws; other events the object receives keep QObject's handling.
        if (e->type() == QEvent::User)
            throw AppError(QStringLiteral("thrown from an event"));
        return QObject::event(e);
    }
};
} // namespace

class TestErrorBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows pin the rule by character code: a full stop is added when the last character's code
    // is above that of '.' (0x2E). So '/' (0x2F) and '3' (0x33) gain one, while '-' (0x2D), ')'
    // (0x29) and '!' (0x21) do not. Empty text has no last character and stays empty.
    void fullStop_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Unable to write to /x/Quillnest.ini"
                                << "Unable to write to /x/Quillnest.ini.";
        QTest::newRow("full stop already") << "Done."
                                           << "Done.";
        QTest::newRow("digit sorts after") << "Index 3"
                                           << "Index 3.";
        QTest::newRow("bang sorts before") << "Stop!"
                                           << "Stop!";
        QTest::newRow("closing bracket sorts before") << "Index (3)"
                                                      << "Index (3)";
        QTest::newRow("hyphen sorts before") << "a -"
                                             << "a -";
        QTest::newRow("slash sorts after") << "path/"
                                           << "path/.";
        QTest::newRow("empty") << ""
                               << "";
    }
    void fullStop() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(Application::errorBoxText(message), shown);
    }

    void guardEndsHandlerAndShowsOneBox() {
        ErrorRecorder errors;
        bool reachedAfterThrow = false;
        // guard returns false when the handler threw and true when it ran to its end, so a caller
        // can tell the two apart without catching anything.
        const bool completed = Application::guard([&] {
            throw AppError(QStringLiteral("Cannot open clipboard"));
            reachedAfterThrow = true; // NOLINT: the point is that this never runs
        });
        QVERIFY(!completed);
        QVERIFY(!reachedAfterThrow);
        QCOMPARE(errors.shown.size(), 1);
        QCOMPARE(errors.shown.at(0).first, QStringLiteral("Quillnest"));
        QCOMPARE(errors.shown.at(0).second, QStringLiteral("Cannot open clipboard."));
    }

    void guardLetsCleanHandlersRun() {
        ErrorRecorder errors;
        int runs = 0;
        QVERIFY(Application::guard([&] { ++runs; }));
        QCOMPARE(runs, 1);
        QVERIFY(errors.shown.isEmpty());
    }

    void errorFromEventCodeIsShownAndProgramGoesOn() {
        ErrorRecorder errors;
        ThrowingObject target;
        QEvent event(QEvent::User);
        // sendEvent delivers before it returns, so the error has to be caught and recorded by the
        // next line. An exception that got out would end this test here.
        QCoreApplication::sendEvent(&target, &event);
        QCOMPARE(errors.shown.size(), 1);
        QCOMPARE(errors.shown.at(0).second, QStringLiteral("thrown from an event."));
    }

    // The real box, not the recorder: nothing else takes input while it is
    // open, so it offers nothing to minimize or maximize and a window manager
    // that minimizes it anyway sees it come straight back.
    void realBoxStaysInSight() {
        QString text;
        Qt::WindowFlags flags;
        bool cameBack = false;
        // Queued before guard is called, because guard does not return while the modal box is
        // open: the box's own event loop runs this lambda. That also keeps the captured locals
        // alive while it works.
        QTimer::singleShot(0, this, [&] {
            // Without a box the lambda leaves early, text stays empty and the comparison after
            // guard fails.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            text = box->text();
            flags = box->windowFlags();
            box->setWindowState(Qt::WindowMinimized);
            cameBack = QTest::qWaitFor([box] { return !box->isMinimized() && box->isVisible(); });
            // Closes the box whether or not it came back; guard would otherwise go on waiting for
            // a user.
            box->accept();
        });
        Application::guard([] { throw AppError(QStringLiteral("Cannot open clipboard")); });
        QCOMPARE(text, QStringLiteral("Cannot open clipboard."));
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(cameBack);
    }
};

QUILLNEST_TEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
