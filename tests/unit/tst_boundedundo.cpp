#include "snippets/boundedundo.h"
#include "snippets/undobudget.h"
#include "testmain.h"

#include <QLineEdit>
#include <memory>

namespace {
// Small enough that a few edits pass it.
constexpr qsizetype kLimit = 100;
constexpr qsizetype kOverLimit = 2 * kLimit;
enum class Place { CursorInside, CursorAtEnd, SelectedForward, SelectedBackward };
} // namespace
Q_DECLARE_METATYPE(Place)

class TestBoundedUndo : public QObject {
    Q_OBJECT

    std::unique_ptr<QLineEdit> edit;

    // The charge that empties the history lands once the change is done.
    static void settle() { QCoreApplication::processEvents(); }

private Q_SLOTS:
    void init() {
        edit = std::make_unique<QLineEdit>();
        edit->setMaxLength(std::numeric_limits<int>::max());
        new BoundedUndo(edit.get(), kLimit);
    }
    void cleanup() { edit.reset(); }

    // What Qt's line edit records, a command per character in or out: a
    // guess low by a selection replaced with the same characters would let
    // repeated pastes over a selection grow the history without bound.
    void commandsOfAChange_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("characters");
        QTest::newRow("typed into empty") << ""
                                          << "a" << 0 << 1;
        QTest::newRow("pasted inside") << "abcd"
                                       << "abXYZcd" << 0 << 3;
        QTest::newRow("one of a run deleted") << "aaaa"
                                              << "aaa" << 0 << 1;
        QTest::newRow("word deleted") << "one two"
                                      << "one " << 0 << 3;
        QTest::newRow("all selected and deleted") << "hello"
                                                  << "" << 5 << 5;
        QTest::newRow("selection replaced by itself") << "abc"
                                                      << "abc" << 3 << 6;
        QTest::newRow("selection replaced, same start") << "abc"
                                                        << "abd" << 3 << 6;
        QTest::newRow("selection inside replaced") << "xabcx"
                                                   << "xaQx" << 3 << 5;
        QTest::newRow("selection longer than the text") << "ab"
                                                        << "" << 9 << 2;
    }
    void commandsOfAChange() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, selected);
        QFETCH(int, characters);
        QCOMPARE(undoCommandsFor(before, after, selected),
                 characters + UndoBudget::kMarkersPerChange);
    }

    // Emptying the history leaves everything the user sees as it was, and
    // what follows is undone as usual.
    void historyEmptiedInPlace_data() {
        QTest::addColumn<Place>("place");
        QTest::newRow("cursor inside") << Place::CursorInside;
        QTest::newRow("cursor at the end") << Place::CursorAtEnd;
        QTest::newRow("selected forward") << Place::SelectedForward;
        QTest::newRow("selected backward") << Place::SelectedBackward;
    }
    void historyEmptiedInPlace() {
        QFETCH(Place, place);
        const QString text = QString(kOverLimit, u'x') + QStringLiteral("0123456789");
        edit->insert(text);
        const int end = int(text.size());
        switch (place) {
        case Place::CursorInside:
            edit->setCursorPosition(end - 5);
            break;
        case Place::CursorAtEnd:
            break;
        case Place::SelectedForward:
            edit->setSelection(end - 8, 3);
            break;
        case Place::SelectedBackward:
            edit->setSelection(end - 5, -3);
            break;
        }
        const int cursor = edit->cursorPosition();
        const int start = edit->selectionStart();
        const int length = edit->selectionLength();
        settle();

        QVERIFY(!edit->isUndoAvailable());
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->cursorPosition(), cursor);
        QCOMPARE(edit->selectionStart(), start);
        QCOMPARE(edit->selectionLength(), length);

        edit->insert(QStringLiteral("q"));
        const QString edited = edit->text();
        QCOMPARE(edited, QString(text).replace(length ? start : cursor, length, u'q'));
        edit->undo();
        QCOMPARE(edit->text(), text);
    }

    // Edits short of the limit keep their undo; an undo is no edit, and a
    // text set anew starts the count again, as adding a snippet does.
    void chargedOnlyForWhatTheHistoryKeeps_data() {
        QTest::addColumn<bool>("undoFirst");
        QTest::addColumn<bool>("setFirst");
        QTest::newRow("undone before the next edit") << true << false;
        QTest::newRow("set anew before the next edit") << false << true;
    }
    void chargedOnlyForWhatTheHistoryKeeps() {
        QFETCH(bool, undoFirst);
        QFETCH(bool, setFirst);
        // Together with the 30 below, short of the limit only if the undo is
        // not charged.
        edit->insert(QString(40, u'a'));
        if (undoFirst)
            edit->undo();
        if (setFirst)
            edit->setText(QStringLiteral("set"));
        settle();
        const QString before = edit->text();
        edit->insert(QString(30, u'b'));
        settle();

        QVERIFY(edit->isUndoAvailable());
        edit->undo();
        QCOMPARE(edit->text(), before);
    }
};

QUILLNEST_TEST_MAIN(TestBoundedUndo)
#include "tst_boundedundo.moc"
