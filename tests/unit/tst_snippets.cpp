/*
 * Works the snippet form as a user would, by clicks, keys, pastes and menu entries, and checks
 * that the list, its submenu, the clipboard and the saved file tell the same story. init() opens
 * one shared FormFixture and cleanup() closes it around each test function and each data row, so a
 * test begins with an empty list. A typical test fills the list, acts on it, then compares
 * f.lines() with the expected texts and asks f.inStep(). The clipboard outlives a single step, so
 * tests that check a copy often put other text there first, or a stale value could pass for a
 * fresh copy.
 */
#include "common/apperror.h"
#include "errorrecorder.h"
#include "formfixture.h"
#include "snippets/snippetmodel.h"
#include "testmain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>

namespace {
// Qt has two keys here: Key_Return on the main block and Key_Enter on the keypad, which addBy()
// sends with the keypad modifier. Handling one does not handle the other, hence a value for each.
enum class AddBy { Button, Enter, ShiftEnter, CtrlEnter, KeypadEnter };
// Ways the list comes to have lines and no selection.
enum class Unselected { AtStart, AfterLoad, AfterRemove, AfterDeleteFullList };
// Must exceed the number of entries the submenu holds at once; longListEntryCopiesWhatItShows()
// checks this before it scrolls.
constexpr int kLongList = 300;
// Well away from both ends of the list, so that row 10 lies above the scrolled window and row 299
// below it.
constexpr int kScrolledTo = 150;
constexpr char kThreeLines[] = "[numlines]\nvalue=2\n[text]\n0=alpha\n1=beta\n2=gamma\n";
} // namespace
// Test data columns carry their values through Qt's meta-type system, so an enum used in
// addColumn() and QFETCH must be known to it.
Q_DECLARE_METATYPE(AddBy)
Q_DECLARE_METATYPE(Unselected)

class TestSnippets : public QObject {
    Q_OBJECT

    FormFixture f;

    // Replaces whatever the edit box holds with the text, then submits it in the given way. It
    // checks nothing itself, so it serves refused texts as well as accepted ones.
    void addBy(AddBy how, const QString &text) {
        f.form->toaddedit->setText(text);
        switch (how) {
        case AddBy::Button:
            QTest::mouseClick(f.form->addbutton, Qt::LeftButton);
            break;
        case AddBy::Enter:
            QTest::keyClick(f.form->toaddedit, Qt::Key_Return);
            break;
        case AddBy::ShiftEnter:
            QTest::keyClick(f.form->toaddedit, Qt::Key_Return, Qt::ShiftModifier);
            break;
        case AddBy::CtrlEnter:
            QTest::keyClick(f.form->toaddedit, Qt::Key_Return, Qt::ControlModifier);
            break;
        case AddBy::KeypadEnter:
            QTest::keyClick(f.form->toaddedit, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        }
    }

    // Needs an empty list, since it compares the whole list with the texts and not just the lines
    // it added. A failed comparison returns from this helper only; the calling test runs on,
    // already marked as failed.
    void fill(const QStringList &texts) {
        for (const QString &t : texts)
            f.add(t);
        QCOMPARE(f.lines(), texts);
    }

private Q_SLOTS:
    // Runs before each data row too, so rows cannot see each other's snippets.
    void init() { f.open(); }
    void cleanup() { f.close(); }

    // A 10 MB snippet is laid out as its first few thousand characters, as
    // cheap to draw as a long line, while a click still copies all of it.
    void hugeSnippetDrawsItsStartOnly() {
        // Row 0 gets exactly as many characters as are shown and row 1 gets 10 MB of the same
        // letter. Their widths can only match if the layout stops at that limit.
        const qsizetype shown = SnippetModel::kShownCharacters;
        const QString huge(10 * 1024 * 1024, u'x');
        f.form->appendsnippet(QString(shown, u'x'));
        f.form->appendsnippet(huge);
        auto *list = f.form->listbox;
        // Asks the delegate for its size hint with options taken from the viewport, so the
        // measured width rests on the list's own font and style.
        const auto width = [list](int row) {
            QStyleOptionViewItem option;
            option.initFrom(list->viewport());
            return list->itemDelegate()->sizeHint(option, list->model()->index(row, 0)).width();
        };
        QCOMPARE(width(1), width(0));
        // Grabbing renders the viewport, so the huge line goes through painting as well as through
        // measuring.
        QVERIFY(!list->viewport()->grab().isNull());

        f.clickLine(1);
        // The clipboard is checked by length, which a copy of the shown start alone would fail;
        // the list's own text is then compared in full.
        QCOMPARE(FormFixture::clipboard().size(), huge.size());
        QCOMPARE(list->line(1), huge);
    }

    void add_data() {
        QTest::addColumn<AddBy>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");

        // Crossed with three texts each, the five ways give 15 rows; the four rows after the loop
        // try further texts by one way each.
        const std::pair<const char *, AddBy> ways[] = {{"button", AddBy::Button},
                                                       {"Enter", AddBy::Enter},
                                                       {"Shift+Enter", AddBy::ShiftEnter},
                                                       {"Ctrl+Enter", AddBy::CtrlEnter},
                                                       {"keypad Enter", AddBy::KeypadEnter}};
        for (const auto &[name, how] : ways) {
            QTest::addRow("%s: empty refused", name) << how << "" << false;
            QTest::addRow("%s: one blank refused", name) << how << " " << false;
            QTest::addRow("%s: text", name) << how << "hello" << true;
        }
        // Only an empty text and one single blank are refused. Two blanks, or a tab alone, count
        // as a snippet, so the check must not trim the text first.
        QTest::newRow("two blanks accepted") << AddBy::Enter << "  " << true;
        QTest::newRow("lone tab accepted") << AddBy::Button << "\t" << true;
        QTest::newRow("blanks kept untrimmed") << AddBy::Enter << " a b " << true;
        QTest::newRow("ampersand and equals") << AddBy::Button << "R&D = [x]; y" << true;
    }
    void add() {
        QFETCH(AddBy, how);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // Stands before the action so that it is there to record an error box; a refused text must
        // be turned down without one.
        ErrorRecorder errors;

        addBy(how, text);

        QCOMPARE(f.lines(), accepted ? QStringList{text} : QStringList{});
        // An accepted text leaves the edit box empty for the next one, while a refused text stays
        // there to be corrected.
        QCOMPARE(f.form->toaddedit->text(), accepted ? QString() : text);
        QVERIFY(f.inStep());
        QVERIFY(errors.shown.isEmpty());
    }

    // Pasted between typed text, so that the cursor must keep its place too.
    void pastedLineBreaksBecomeBlanks_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("snippet");
        QTest::addColumn<QByteArray>("savedValue");
        QTest::newRow("one line") << "line1 line2"
                                  << "<line1 line2>" << QByteArray("<line1 line2>");
        QTest::newRow("LF") << "line1\nline2"
                            << "<line1 line2>" << QByteArray("<line1 line2>");
        QTest::newRow("CR") << "line1\rline2"
                            << "<line1 line2>" << QByteArray("<line1 line2>");
        QTest::newRow("CRLF") << "line1\r\nline2"
                              << "<line1 line2>" << QByteArray("<line1 line2>");
        QTest::newRow("U+2028") << QStringLiteral("line1\u2028line2") << "<line1 line2>"
                                << QByteArray("<line1 line2>");
        QTest::newRow("U+2029") << QStringLiteral("line1\u2029line2") << "<line1 line2>"
                                << QByteArray("<line1 line2>");
        // CRLF counts as one break and LF followed by CR as two. So the two CRLF after a give two
        // blanks, the LF and CR after b give two more, and the closing U+2029 gives one.
        QTest::newRow("many breaks, one at the end")
            << QStringLiteral("a\r\n\r\nb\n\rc\u2029") << "<a  b  c >" << QByteArray("<a  b  c >");
        QTest::newRow("only breaks") << "\r\n\n"
                                     << "<  >" << QByteArray("<  >");
    }
    void pastedLineBreaksBecomeBlanks() {
        QFETCH(QString, pasted);
        QFETCH(QString, snippet);
        QFETCH(QByteArray, savedValue);
        auto *edit = f.form->toaddedit;
        // Typing both brackets and stepping left puts the cursor between them. The closing bracket
        // ends up last only if the paste goes in at the cursor.
        QTest::keyClicks(edit, QStringLiteral("<>"));
        QTest::keyClick(edit, Qt::Key_Left);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), snippet);

        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(f.lines(), QStringList{snippet});
        QVERIFY(f.inStep());
        f.clickLine(0);
        QCOMPARE(f.clipboard(), snippet);
        f.subentries().at(0)->trigger();
        QCOMPARE(f.clipboard(), snippet);
        // Saving and loading again shows that no line break is left in the text, since one would
        // split the value over two lines of the file.
        f.form->SaveList1->trigger();
        // The value needs no quotes although it holds blanks, as the brackets keep those blanks
        // away from its ends.
        QCOMPARE(FormFixture::readListFileWithoutRecord(),
                 "[numlines]\nvalue=0\n[text]\n0=" + savedValue + "\n");
        f.form->LoadList1->trigger();
        QCOMPARE(f.lines(), QStringList{snippet});
    }

    // QLineEdit stops at 32,767 characters unless told otherwise.
    void longPastedSnippetGoesInWhole() {
        const QString pasted(100'000, u'p');
        auto *edit = f.form->toaddedit;
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // One more typed character shows that the box is not full after the paste; at a length
        // limit it would be dropped.
        QTest::keyClicks(edit, QStringLiteral("q"));
        QTest::keyClick(edit, Qt::Key_Return);

        const QString snippet = pasted + u'q';
        QCOMPARE(f.lines(), QStringList{snippet});
        // The pasted text is still on the clipboard and would differ from the snippet by just the
        // last letter; clearing it leaves the click as the only source.
        QGuiApplication::clipboard()->clear();
        f.clickLine(0);
        QCOMPARE(f.clipboard(), snippet);
        f.form->SaveList1->trigger();
        // Empties the list, so that the lines compared below can come only from the file.
        f.form->Button1->click();
        f.form->LoadList1->trigger();
        QCOMPARE(f.lines(), QStringList{snippet});
    }

    // The edit box forgets what was added from it: Ctrl+Z there must not
    // bring back a snippet, a removed one or a pasted password least of all.
    void addedTextLeavesNoUndo() {
        auto *edit = f.form->toaddedit;
        // Typed rather than set, because setText() clears the undo history of a QLineEdit itself
        // and the test would then prove nothing.
        QTest::keyClicks(edit, QStringLiteral("secret"));
        QTest::keyClick(edit, Qt::Key_Return);
        f.clickLine(0);
        f.form->removebutton->click();
        QVERIFY(f.lines().isEmpty());

        edit->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(edit->text(), QString());
        // An empty box after one Ctrl+Z could still have older steps behind it, so the history
        // itself must be gone.
        QVERIFY(!edit->isUndoAvailable());
    }

    void newLineGoesLastAndSelectionStays() {
        fill({"one", "two"});
        f.clickLine(0);
        f.add("two"); // a duplicate is a line of its own
        QCOMPARE(f.lines(), QStringList({"one", "two", "two"}));
        QVERIFY(f.inStep());
        QCOMPARE(f.form->listbox->selectedRow(), 0);
    }

    void captionsAndFullTextOnClipboard_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        // Twelve characters are the most that a caption shows whole. With 13 it becomes the first
        // ten and three dots, 13 characters again, while the clipboard still gets the full text.
        QTest::newRow("12 whole") << "abcdefghijkl"
                                  << "abcdefghijkl";
        QTest::newRow("13 cut") << "abcdefghijklm"
                                << "abcdefghij...";
        QTest::newRow("20 cut") << "abcdefghijklmnopqrst"
                                << "abcdefghij...";
    }
    void captionsAndFullTextOnClipboard() {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        // The line ahead puts the text at row 1, so an entry that copied the first snippet
        // whatever its place would be found out.
        fill({"before", text});
        QCOMPARE(f.subentries().at(1)->text(), caption);

        f.clickLine(1);
        QCOMPARE(f.clipboard(), text);

        QGuiApplication::clipboard()->setText(QStringLiteral("other"));
        f.subentries().at(1)->trigger();
        QCOMPARE(f.clipboard(), text);
    }

    void clickOnSelectedLineCopiesAgain() {
        fill({"alpha", "beta"});
        f.clickLine(1);
        // The second click leaves the selection as it is, so a copy made only when the selection
        // changes would leave this text standing.
        QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        f.clickLine(1);
        QCOMPARE(f.clipboard(), QStringLiteral("beta"));
    }

    void arrowKeysCopyEachNewLine() {
        fill({"alpha", "beta", "gamma"});
        f.clickLine(0);
        QTest::keyClick(f.form->listbox, Qt::Key_Down);
        QCOMPARE(f.clipboard(), QStringLiteral("beta"));
        QTest::keyClick(f.form->listbox, Qt::Key_Down);
        QCOMPARE(f.clipboard(), QStringLiteral("gamma"));
        QTest::keyClick(f.form->listbox, Qt::Key_Home);
        QCOMPARE(f.clipboard(), QStringLiteral("alpha"));
    }

    void firstArrowKeySelectsTopLine_data() {
        QTest::addColumn<Unselected>("state");
        QTest::addColumn<int>("key");
        const std::pair<const char *, Unselected> states[] = {
            {"at start", Unselected::AtStart},
            {"after Load List", Unselected::AfterLoad},
            {"after a remove", Unselected::AfterRemove},
            {"after Delete Full List", Unselected::AfterDeleteFullList}};
        for (const auto &[name, state] : states) {
            QTest::addRow("%s, Down", name) << state << int(Qt::Key_Down);
            QTest::addRow("%s, Up", name) << state << int(Qt::Key_Up);
        }
    }
    // Each case reaches the same three lines with nothing selected by its own route, so the steps
    // after the switch hold for them all. Up must select the top line just as Down does.
    void firstArrowKeySelectsTopLine() {
        QFETCH(Unselected, state);
        QFETCH(int, key);
        switch (state) {
        case Unselected::AtStart:
            // init() has already opened a form, which must be closed so that the next one finds
            // the list file when it starts.
            f.close();
            FormFixture::writeListFile(kThreeLines);
            f.openAsIs();
            break;
        case Unselected::AfterLoad:
            fill({"old", "lines"});
            f.clickLine(1);
            FormFixture::writeListFile(kThreeLines);
            f.form->LoadList1->trigger();
            break;
        case Unselected::AfterRemove:
            fill({"alpha", "beta", "removed", "gamma"});
            f.clickLine(2);
            QTest::keyClick(f.form->listbox, Qt::Key_Delete);
            break;
        case Unselected::AfterDeleteFullList:
            fill({"old", "lines"});
            f.clickLine(1);
            QTest::mouseClick(f.form->Button1, Qt::LeftButton);
            fill({"alpha", "beta", "gamma"});
            break;
        }
        QCOMPARE(f.lines(), QStringList({"alpha", "beta", "gamma"}));
        QVERIFY(!f.form->listbox->selectionModel()->hasSelection());
        // Into the list with Tab, as a user gets there with the keyboard.
        f.form->activateWindow();
        // A widget gets the keyboard focus only in an active window, and activation may come late,
        // so the test waits for it.
        QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
        // Moves the focus away first: setting it on a list that already has it would send no focus
        // event, and the arrival by Tab would go untested.
        f.form->toaddedit->setFocus(Qt::OtherFocusReason);
        f.form->listbox->setFocus(Qt::TabFocusReason);
        QVERIFY(f.form->listbox->hasFocus());
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        QTest::keyClick(f.form->listbox, Qt::Key(key));

        QCOMPARE(f.form->listbox->selectedRow(), 0);
        QCOMPARE(f.clipboard(), QStringLiteral("alpha"));
        QTest::keyClick(f.form->listbox, Qt::Key_Down); // and on from there
        QCOMPARE(f.clipboard(), QStringLiteral("beta"));
    }

    void remove_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("button, first")
            << 0 << false << Qt::KeyboardModifiers() << QStringList{"b", "c"};
        QTest::newRow("button, middle")
            << 1 << false << Qt::KeyboardModifiers() << QStringList{"a", "c"};
        QTest::newRow("Delete, last")
            << 2 << true << Qt::KeyboardModifiers() << QStringList{"a", "b"};
        QTest::newRow("Shift+Delete")
            << 1 << true << Qt::KeyboardModifiers(Qt::ShiftModifier) << QStringList{"a", "c"};
        QTest::newRow("Ctrl+Delete")
            << 0 << true << Qt::KeyboardModifiers(Qt::ControlModifier) << QStringList{"b", "c"};
    }
    void remove() {
        QFETCH(int, row);
        QFETCH(bool, byKey);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QStringList, left);
        ErrorRecorder errors;
        fill({"a", "b", "c"});

        f.clickLine(row);
        QCOMPARE(f.clipboard(), QStringList({"a", "b", "c"}).at(row)); // selecting copies too
        if (byKey)
            QTest::keyClick(f.form->listbox, Qt::Key_Delete, modifiers);
        else
            QTest::mouseClick(f.form->removebutton, Qt::LeftButton);

        QCOMPARE(f.lines(), left);
        QVERIFY(f.inStep());
        // The selection does not pass to the neighbouring line, so a second Delete cannot take a
        // line the user never chose.
        QVERIFY(!f.form->listbox->selectionModel()->hasSelection());
        QVERIFY(errors.shown.isEmpty());
        // The entry now at the removed position copies the line that moved up.
        if (row < left.size()) {
            // With b removed from a, b, c, entry 1 must now copy c. After the last line is removed
            // no entry stands at that row, hence the condition.
            f.subentries().at(row)->trigger();
            QCOMPARE(f.clipboard(), left.at(row));
        }
    }

    void removeWithNothingSelectedDoesNothing_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("empty list") << QStringList{};
        QTest::newRow("lines, none selected") << QStringList{"a", "b"};
    }
    void removeWithNothingSelectedDoesNothing() {
        QFETCH(QStringList, texts);
        ErrorRecorder errors;
        fill(texts);
        // Button and Delete key are tried in turn on the same list; neither may remove a line or
        // show an error.
        QTest::mouseClick(f.form->removebutton, Qt::LeftButton);
        QTest::keyClick(f.form->listbox, Qt::Key_Delete);
        QCOMPARE(f.lines(), texts);
        QVERIFY(f.inStep());
        QVERIFY(errors.shown.isEmpty());
    }

    void deleteFullList_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("empty") << QStringList{};
        QTest::newRow("three") << QStringList{"a", "b", "c"};
    }
    void deleteFullList() {
        QFETCH(QStringList, texts);
        ErrorRecorder errors;
        fill(texts);
        QTest::mouseClick(f.form->Button1, Qt::LeftButton);
        QVERIFY(f.lines().isEmpty());
        QVERIFY(f.inStep());
        QCOMPARE(submenucount, 0);
        // Without snippets the action has no submenu at all, rather than an empty one; the first
        // snippet added brings it back.
        QCOMPARE(f.form->AddtoClipboard1->menu(), nullptr);
        QVERIFY(errors.shown.isEmpty());
        // The list keeps working afterwards.
        f.add(QStringLiteral("again"));
        QVERIFY(f.inStep());
        QVERIFY(f.form->AddtoClipboard1->menu() != nullptr);
    }

    void emptySnippetCopiesEmptyText() {
        // Goes past the edit box, which refuses an empty text.
        f.form->appendsnippet(QString());
        QVERIFY(f.inStep());
        QCOMPARE(f.subentries().at(0)->text(), QString());
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        f.subentries().at(0)->trigger();
        QCOMPARE(f.clipboard(), QString());
    }

    // A list longer than the submenu shows: an entry copies the line it
    // shows, after scrolling and after lines above, inside or below the
    // window go. The snippets fit a caption whole, so what shows is the text.
    void longListEntryCopiesWhatItShows_data() {
        QTest::addColumn<int>("removed");
        // A negative row stands for removing nothing.
        QTest::newRow("nothing removed") << -1;
        QTest::newRow("line above the window") << 10;
        QTest::newRow("line inside the window") << kScrolledTo + 1;
        QTest::newRow("line below the window") << kLongList - 1;
    }
    void longListEntryCopiesWhatItShows() {
        QFETCH(int, removed);
        // The highest index again, 299 for 300 lines.
        QByteArray file = "[numlines]\nvalue=" + QByteArray::number(kLongList - 1) + "\n[text]\n";
        for (int i = 0; i < kLongList; ++i)
            file += QByteArray::number(i) + "=line " + QByteArray::number(i) + "\n";
        FormFixture::writeListFile(file);
        f.form->LoadList1->trigger();
        QCOMPARE(f.lines().size(), kLongList);
        WindowedMenu *menu = f.form->AddtoClipboard1->subentries();
        QVERIFY(f.subentries().size() < kLongList);
        // Scrolled before the removal, so that the removal has to correct a window already away
        // from the top.
        menu->scrollTo(kScrolledTo);
        if (removed >= 0) {
            f.form->listbox->setCurrentRow(removed);
            QTest::mouseClick(f.form->removebutton, Qt::LeftButton);
            QCOMPARE(f.lines().size(), kLongList - 1);
        }
        QVERIFY(f.inStep());
        // These rows count from the top of the window, not of the list. The entry's own caption is
        // the expected text, so the check holds wherever the window stands after the removal.
        for (const int row : {0, 2}) {
            QAction *entry = f.subentries().at(row);
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            entry->trigger();
            QCOMPARE(f.clipboard(), entry->text());
        }
    }

    void removeOutOfRangeIsAnError() {
        fill({"a"});
        qint32 position = 1;
        QVERIFY_THROWS_EXCEPTION(AppError, f.form->removefrompopupmenu(position));
        QCOMPARE(position, 1);
        QCOMPARE(submenucount, 1);
    }
};

QUILLNEST_TEST_MAIN(TestSnippets)
#include "tst_snippets.moc"
