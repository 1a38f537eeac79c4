/*
 * Exercises a menu that shows a window of entries over a longer list of lines, and the action that
 * carries such a menu as its submenu. fill() builds a new menu whose caption callback reads from
 * lines, so a test changes lines first and tells the menu second. showsItsLines() then compares
 * the entries with the slice of lines that starts at the menu's offset. Table rows give offsets
 * and entry rows as plain numbers, and kLast is resolved against the live menu. Tests of keys,
 * wheel and pointer open the menu before they send events, and cleanup() drops it after each row.
 */
#include "snippets/submenuentry.h"
#include "snippets/windowedmenu.h"
#include "testmain.h"

#include <QScreen>
#include <QSignalSpy>
#include <QWheelEvent>
#include <memory>

namespace {
constexpr int kLongList = 500;
constexpr int kMiddle = 200;
// Table shorthand: the last entry, or the window at the end of the list.
constexpr int kLast = -1;
// An expected jump to one end of the list. None means the expected offset is counted from the
// starting offset instead.
enum class Wrap { None, ToTop, ToEnd };
} // namespace
// Lets Wrap serve as a column of test data. The macro specializes a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Wrap)

class TestSubmenu : public QObject {
    Q_OBJECT

    QStringList lines;
    // Null until fill() runs and again after cleanup(), so the helpers below may be called only
    // between the two.
    std::unique_ptr<WindowedMenu> menu;

    // Each line enters lines before the menu hears of it, so a caption asked for during append()
    // already finds its position. The callback reads the list live and keeps no copy, so lines and
    // menu must change in step.
    void fill(int length) {
        lines.clear();
        menu = std::make_unique<WindowedMenu>();
        menu->setCaptions([this](qsizetype position) { return lines.at(position); });
        for (int i = 0; i < length; ++i) {
            lines.append(QStringLiteral("line %1").arg(i));
            menu->append(lines.last());
        }
    }
    // The largest offset at which the window is still full: 500 lines with 20 entries give 480,
    // and a list that shows whole gives 0.
    qsizetype lastOffset() const { return lines.size() - menu->entries().size(); }
    qsizetype offsetFor(int wanted) const { return wanted == kLast ? lastOffset() : wanted; }
    QAction *entryAt(int row) const {
        return row == kLast ? menu->entries().last() : menu->entries().at(row);
    }
    QStringList captions() const {
        QStringList out;
        for (const QAction *entry : menu->entries())
            out << entry->text();
        return out;
    }
    // Every entry shows the line its position stands for.
    bool showsItsLines() const {
        const QStringList shown = captions();
        // An empty window fails, as two empty lists would otherwise compare equal. A test that
        // expects no entries has to check that separately.
        return menu->count() == lines.size() && !shown.isEmpty() &&
               menu->offset() + shown.size() <= lines.size() &&
               shown == lines.mid(menu->offset(), shown.size());
    }
    // popup() returns before the window is on screen, so this waits for it to be exposed before a
    // test sends input or measures entries.
    void popUp() {
        menu->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
    }

private Q_SLOTS:
    void cleanup() { menu.reset(); }

    void chosenEntryStandsForOffsetPlusIndex_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("row");
        // Row 4 exists only if all five lines have entries. Then lastOffset() is 0, and the
        // request for 3 is clamped to 0.
        QTest::newRow("short list shows whole, scrolls not") << 5 << 3 << 4;
        QTest::newRow("long list at the top") << kLongList << 0 << 0;
        QTest::newRow("long list scrolled") << kLongList << 123 << 2;
        QTest::newRow("scrolled past the end stops at the end") << kLongList << 10'000 << kLast;
        QTest::newRow("scrolled above the top stops at the top") << kLongList << -5 << 1;
    }
    void chosenEntryStandsForOffsetPlusIndex() {
        QFETCH(int, length);
        QFETCH(int, scroll);
        QFETCH(int, row);
        fill(length);
        QVERIFY(menu->entries().size() < kLongList); // a window, not an entry per line
        menu->scrollTo(scroll);
        const qsizetype offset = std::clamp<qsizetype>(scroll, 0, lastOffset());
        QCOMPARE(menu->offset(), offset);
        QVERIFY(showsItsLines());

        QSignalSpy chosen(menu.get(), &WindowedMenu::entryTriggered);
        QAction *entry = entryAt(row);
        entry->trigger();
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).value<QAction *>(), entry);
        const qsizetype index = menu->entries().indexOf(entry);
        QCOMPARE(menu->positionOf(entry), offset + index);
        QCOMPARE(entry->text(), lines.at(offset + index));
        // An action the menu did not create has no position, and -1 cannot be mistaken for a line.
        QAction stranger;
        QCOMPARE(menu->positionOf(&stranger), -1);
    }

    void removalKeepsEntriesOnTheirLines_data() {
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("sameLinesShow");
        QTest::newRow("above the window") << kMiddle << 10 << true;
        QTest::newRow("first line showing") << kMiddle << kMiddle << false;
        QTest::newRow("inside the window") << kMiddle << kMiddle + 3 << false;
        QTest::newRow("below the window") << kMiddle << kLongList - 1 << true;
        // No line is left below to fill the gap, so the window has to take one in from above to
        // stay full.
        QTest::newRow("window at the end, line inside") << kLast << kLongList - 2 << false;
        QTest::newRow("window at the end, line above") << kLast << 0 << true;
    }
    void removalKeepsEntriesOnTheirLines() {
        QFETCH(int, scroll);
        QFETCH(int, position);
        QFETCH(bool, sameLinesShow);
        fill(kLongList);
        menu->scrollTo(offsetFor(scroll));
        const QStringList before = captions();

        // The list changes first: while it handles remove(), the menu may ask for captions by
        // their new positions.
        lines.removeAt(position);
        menu->remove(position);

        QVERIFY(showsItsLines());
        QCOMPARE(menu->entries().size(), before.size()); // the window stays full
        // The texts made by fill() are all different, so equal captions mean that the very same
        // lines show.
        QCOMPARE(captions() == before, sameLinesShow);
    }

    void shortListShrinksToNothing() {
        fill(3);
        // Takes out the middle line, then the first, then the only one left.
        for (const qsizetype position : {1, 0, 0}) {
            lines.removeAt(position);
            menu->remove(position);
            QCOMPARE(menu->entries().size(), lines.size());
            QVERIFY(lines.isEmpty() || showsItsLines());
        }
        QCOMPARE(menu->count(), 0);
    }

    void plainEntryWhileEmpty_data() {
        QTest::addColumn<bool>("byClear");
        QTest::newRow("each line removed") << false;
        QTest::newRow("cleared") << true;
    }
    // With no subentries the action offers no menu and acts as a plain entry, while subentries()
    // still gives access to the menu object. The test goes from empty to filled, back to empty by
    // either way, and to filled again.
    void plainEntryWhileEmpty() {
        QFETCH(bool, byClear);
        QStringList texts{"a", "b", "c"};
        SubmenuEntry entry(QStringLiteral("Add to Clipboard"), nullptr);
        // The callback holds a reference to texts, which is declared before entry and so outlives
        // it.
        entry.setCaptions([&texts](qsizetype position) { return texts.at(position); });
        QCOMPARE(entry.menu(), nullptr);
        for (const QString &text : texts)
            entry.appendSubentry(text);
        QCOMPARE(entry.menu(), entry.subentries());
        QCOMPARE(entry.count(), texts.size());

        if (byClear) {
            texts.clear();
            entry.clearSubentries();
        }
        // After a clear, texts is already empty and this loop does nothing, so both rows reach the
        // same checks.
        while (!texts.isEmpty()) {
            texts.removeFirst();
            entry.removeSubentry(0);
        }
        QCOMPARE(entry.menu(), nullptr);
        QCOMPARE(entry.count(), 0);
        QVERIFY(entry.subentries()->entries().isEmpty());
        QVERIFY(entry.subentries()->actions().isEmpty());

        texts.append(QStringLiteral("again"));
        entry.appendSubentry(texts.last());
        QCOMPARE(entry.menu(), entry.subentries());
        QSignalSpy chosen(&entry, &SubmenuEntry::subentryTriggered);
        entry.subentries()->entries().first()->trigger();
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(entry.positionOf(chosen.at(0).at(0).value<QAction *>()), 0);
    }

    // Where wrap is None, the offset should change by entriesMoved plus pagesMoved pages.
    // Otherwise wrap alone sets it and both counts are ignored. wantRow is the highlighted row
    // after the key.
    void keysScrollPastTheEdge_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("entriesMoved");
        QTest::addColumn<int>("pagesMoved");
        QTest::addColumn<Wrap>("wrap");
        QTest::addColumn<int>("wantRow");
        QTest::newRow("Down inside the window")
            << kMiddle << 0 << int(Qt::Key_Down) << 0 << 0 << Wrap::None << 1;
        // The window moves by one and the highlight keeps its row, so the highlight still advances
        // by one line.
        QTest::newRow("Down on the last entry")
            << kMiddle << kLast << int(Qt::Key_Down) << 1 << 0 << Wrap::None << kLast;
        QTest::newRow("Up on the first entry")
            << kMiddle << 0 << int(Qt::Key_Up) << -1 << 0 << Wrap::None << 0;
        QTest::newRow("Down at the end of the list")
            << kLast << kLast << int(Qt::Key_Down) << 0 << 0 << Wrap::ToTop << 0;
        QTest::newRow("Up at the top of the list")
            << 0 << 0 << int(Qt::Key_Up) << 0 << 0 << Wrap::ToEnd << kLast;
        QTest::newRow("PageDown") << kMiddle << 2 << int(Qt::Key_PageDown) << 0 << 1 << Wrap::None
                                  << 2;
        QTest::newRow("PageUp") << kMiddle << 2 << int(Qt::Key_PageUp) << 0 << -1 << Wrap::None
                                << 2;
        // The window cannot move any further, so only the highlight moves, from the first row to
        // the last.
        QTest::newRow("PageDown at the end")
            << kLast << 0 << int(Qt::Key_PageDown) << 0 << 0 << Wrap::ToEnd << kLast;
        QTest::newRow("Home") << kMiddle << 3 << int(Qt::Key_Home) << 0 << 0 << Wrap::ToTop << 0;
        QTest::newRow("End") << kMiddle << 3 << int(Qt::Key_End) << 0 << 0 << Wrap::ToEnd << kLast;
    }
    void keysScrollPastTheEdge() {
        QFETCH(int, start);
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(int, entriesMoved);
        QFETCH(int, pagesMoved);
        QFETCH(Wrap, wrap);
        QFETCH(int, wantRow);
        fill(kLongList);
        popUp();
        const qsizetype page = menu->entries().size() - 1;
        // Has to follow popUp(), because opening the menu sets the offset back to 0.
        menu->scrollTo(offsetFor(start));
        const qsizetype from = menu->offset();
        menu->setActiveAction(entryAt(row));

        QTest::keyClick(menu.get(), Qt::Key(key));

        const qsizetype wanted = wrap == Wrap::ToTop   ? 0
                                 : wrap == Wrap::ToEnd ? lastOffset()
                                                       : from + entriesMoved + pagesMoved * page;
        QCOMPARE(menu->offset(), wanted);
        QCOMPARE(menu->activeAction(), entryAt(wantRow));
        QVERIFY(showsItsLines());
        QVERIFY(menu->isVisible());

        // What Return chooses is the line the highlight shows.
        QSignalSpy chosen(menu.get(), &WindowedMenu::entryTriggered);
        const QString highlighted = menu->activeAction()->text();
        QTest::keyClick(menu.get(), Qt::Key_Return);
        QCOMPARE(chosen.count(), 1);
        const qsizetype position = menu->positionOf(chosen.at(0).at(0).value<QAction *>());
        QCOMPARE(lines.at(position), highlighted);
    }

    // Qt reports 120 for one notch of a common wheel, negative when turned down. So -360 in a
    // single event moves three entries, from 200 to 203, and -60 is too little to move one.
    void wheelScrolls_data() {
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("moved");
        QTest::newRow("one notch down") << -120 << 1;
        QTest::newRow("one notch up") << 120 << -1;
        QTest::newRow("three notches down") << -360 << 3;
        QTest::newRow("half a notch") << -60 << 0;
    }
    void wheelScrolls() {
        QFETCH(int, angle);
        QFETCH(int, moved);
        fill(kLongList);
        popUp();
        menu->scrollTo(kMiddle);
        const QPoint at = menu->actionGeometry(menu->entries().first()).center();
        QWheelEvent wheel(at, menu->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(menu.get(), &wheel);
        QCOMPARE(menu->offset(), kMiddle + moved);
        QVERIFY(showsItsLines());
    }

    // A long list: a menu that fits the screen, scroll areas above and below
    // the entries, and resting the pointer on one scrolls; a click there
    // neither chooses nor closes.
    void scrollAreas() {
        fill(kLongList);
        popUp();
        const QRect screen = menu->screen()->availableGeometry();
        QVERIFY(menu->height() <= screen.height());
        const QRect top = menu->scrollArea(true);
        const QRect bottom = menu->scrollArea(false);
        QVERIFY(!top.isEmpty());
        QVERIFY(!bottom.isEmpty());
        // The comparisons are strict, so neither scroll area may share a pixel row with an entry.
        QVERIFY(menu->actionGeometry(menu->entries().first()).top() > top.bottom());
        QVERIFY(menu->actionGeometry(menu->entries().last()).bottom() < bottom.top());

        QSignalSpy chosen(menu.get(), &WindowedMenu::entryTriggered);
        QTest::mouseMove(menu.get(), bottom.center());
        // The pointer moves only once, so reaching 2 shows that the scrolling repeats while it
        // rests there.
        QTRY_VERIFY(menu->offset() >= 2);
        QTest::mouseMove(menu.get(), top.center());
        QTRY_COMPARE(menu->offset(), 0);
        QVERIFY(showsItsLines());
        QTest::mouseClick(menu.get(), Qt::LeftButton, {}, bottom.center());
        QVERIFY(menu->isVisible());
        QCOMPARE(chosen.count(), 0);
        menu->hide();
    }

    // Opens the same menu object twice: the offset must not outlast the closing.
    void reopensAtTheTop() {
        fill(kLongList);
        popUp();
        menu->scrollTo(kMiddle);
        menu->hide();
        popUp();
        QCOMPARE(menu->offset(), 0);
        QVERIFY(showsItsLines());
    }

    void shortListHasNoScrollAreas() {
        fill(5);
        popUp();
        QVERIFY(menu->scrollArea(true).isEmpty());
        QVERIFY(menu->scrollArea(false).isEmpty());
        // The menu holds no actions besides its entries, so nothing was added for scrolling.
        QCOMPARE(menu->actions(), menu->entries());
    }
};

QUILLNEST_TEST_MAIN(TestSubmenu)
#include "tst_submenu.moc"
