// The snippet list box places its lines itself rather than through
// QListView's layout. A plain QListWidget with the same delegate and
// settings is the yardstick: after the same clicks, keys, scrolls and
// removals both must show the same lines at the same places, select the
// same line and set their scroll bars alike.

#include "snippets/snippetlistbox.h"
#include "testmain.h"

#include <QImage>
#include <QListWidget>
#include <QScrollBar>

namespace {
constexpr QSize kViewSize(220, 150); // not a whole number of lines high

QString lineText(int row, int longRow) {
    QString text = QStringLiteral("line %1").arg(row);
    if (row == longRow)
        text += QString(300, u'w'); // wider than the view: scrolls sideways
    return text;
}

QModelIndex lineAt(const QListView *list, int row) {
    return list->model()->index(row, 0);
}

// Gives both lists the same texts in the same order, each through its own adding call. The list
// must be a SnippetListBox or a QListWidget, as the second cast's result is used without a check.
void fill(QListView *list, int count, int longRow) {
    for (int row = 0; row < count; ++row) {
        if (auto *box = qobject_cast<SnippetListBox *>(list))
            box->appendLine(lineText(row, longRow));
        else
            qobject_cast<QListWidget *>(list)->addItem(lineText(row, longRow));
    }
}

// One step of a script, such as "click 10 70", "key PageDown", "scroll 40",
// "scrollto 120 bottom", "remove current" or "remove 3".
void run(QListView *list, const QString &step) {
    // QStringList::value() gives an empty string past the end and toInt() reads that as 0, so a
    // step that lacks a number acts as if it had said 0.
    const QStringList words = step.split(u' ');
    const QString verb = words.value(0);
    if (verb == QLatin1String("click")) {
        // The point counts from the top left corner of the viewport, the same coordinates
        // visualRect() and indexAt() use in describe().
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(words.value(1).toInt(), words.value(2).toInt()));
    } else if (verb == QLatin1String("key")) {
        static const QHash<QString, Qt::Key> keys{{QStringLiteral("Up"), Qt::Key_Up},
                                                  {QStringLiteral("Down"), Qt::Key_Down},
                                                  {QStringLiteral("PageUp"), Qt::Key_PageUp},
                                                  {QStringLiteral("PageDown"), Qt::Key_PageDown},
                                                  {QStringLiteral("Home"), Qt::Key_Home},
                                                  {QStringLiteral("End"), Qt::Key_End},
                                                  {QStringLiteral("Left"), Qt::Key_Left},
                                                  {QStringLiteral("Right"), Qt::Key_Right}};
        // A failed check returns from run() alone: the failure is recorded, and the calling test
        // goes on to its next statement.
        QVERIFY2(keys.contains(words.value(1)), qPrintable(step));
        QTest::keyClick(list, keys.value(words.value(1)));
    } else if (verb == QLatin1String("scroll")) {
        // The bar holds the value within its range, so a number past the maximum scrolls to the
        // end.
        list->verticalScrollBar()->setValue(words.value(1).toInt());
    } else if (verb == QLatin1String("across")) {
        // This moves the view only where a line is wider than it; without one the range is empty
        // and the value stays put.
        list->horizontalScrollBar()->setValue(words.value(1).toInt());
    } else if (verb == QLatin1String("scrollto")) {
        static const QHash<QString, QAbstractItemView::ScrollHint> hints{
            {QStringLiteral("visible"), QAbstractItemView::EnsureVisible},
            {QStringLiteral("top"), QAbstractItemView::PositionAtTop},
            {QStringLiteral("bottom"), QAbstractItemView::PositionAtBottom},
            {QStringLiteral("center"), QAbstractItemView::PositionAtCenter}};
        // A missing or unknown hint word gives the enum's zero value, EnsureVisible, the same as
        // "visible".
        list->scrollTo(lineAt(list, words.value(1).toInt()), hints.value(words.value(2)));
    } else if (verb == QLatin1String("remove")) {
        // "current" is looked up in the list acted on, before anything is removed. The lists were
        // compared after the step before, so both name the same row here.
        const int row = words.value(1) == QLatin1String("current") ? list->currentIndex().row()
                                                                   : words.value(1).toInt();
        // takeItem() hands the item over to the caller, so the QListWidget branch has to delete
        // it; it gives null for a row that does not exist, which delete accepts.
        if (auto *box = qobject_cast<SnippetListBox *>(list))
            box->removeLine(row);
        else
            delete qobject_cast<QListWidget *>(list)->takeItem(row);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step: ") + step));
    }
}

// A bar reads like "down 50 in 0..190 page 10 step 1". Range and steps are included so that two
// bars at the same value but counting in different units still differ.
QString describe(const char *name, const QScrollBar *bar) {
    return QStringLiteral("%1 %2 in %3..%4 page %5 step %6")
        .arg(QLatin1StringView(name))
        .arg(bar->value())
        .arg(bar->minimum())
        .arg(bar->maximum())
        .arg(bar->pageStep())
        .arg(bar->singleStep());
}

// Puts all that is compared into one string, so that a single comparison covers it and a failure
// can print both lists side by side.
QString describe(const QListView *list) {
    QStringList parts;
    // An invalid index has row -1, so a list without a current line reads "current -1", and -1 is
    // then one of the rows measured below.
    const int current = list->currentIndex().row();
    parts << QStringLiteral("current %1").arg(current);
    QStringList selected;
    // The rows stay in the order the selection model gives them, so with several selected lines
    // their order would count too.
    for (const QModelIndex &index : list->selectionModel()->selectedIndexes())
        selected << QString::number(index.row());
    parts << QStringLiteral("selected [%1]").arg(selected.join(u','));
    parts << describe("down", list->verticalScrollBar());
    parts << describe("across", list->horizontalScrollBar());
    // Where the first, current and last lines are, and what lies under points
    // down the view, just past its end included.
    for (const int row : {0, current, list->model()->rowCount() - 1}) {
        // The rectangle is relative to the viewport: a line scrolled off the top has a negative y,
        // which makes this a check of the scroll offset as well as of the line's size.
        const QRect rect = list->visualRect(lineAt(list, row));
        parts << QStringLiteral("row %1 at %2,%3 %4x%5")
                     .arg(row)
                     .arg(rect.x())
                     .arg(rect.y())
                     .arg(rect.width())
                     .arg(rect.height());
    }
    const int height = list->viewport()->height();
    // Starts one pixel above the view and goes down in steps of 4: at a height of 150 the points
    // are -1, 3, 7 and so on to 151.
    for (int y = -1; y <= height + 1; y += 4) {
        // The first and the last pixel across, so a line must be found over the whole width of the
        // view and not just where its text is.
        for (const int x : {0, list->viewport()->width() - 1}) {
            parts << QStringLiteral("%1,%2:%3").arg(x).arg(y).arg(list->indexAt({x, y}).row());
        }
    }
    return parts.join(QStringLiteral("; "));
}

// Each list is a window of its own; the one acted on has the focus, as a
// list gains a current line when it gets the focus.
void focus(QListView *list) {
    // Activation and focus changes arrive as events; they are handled here so that a current line
    // gained with the focus is in place before the caller's next statement.
    list->activateWindow();
    list->setFocus();
    QCoreApplication::processEvents();
}

// The focus moves to the list first, since a list without it draws its selection and focus frame
// differently. Grabbing the viewport leaves out the scroll bars.
QImage picture(QListView *list) {
    focus(list);
    return list->viewport()->grab().toImage();
}
} // namespace

// Qt Test runs sameAsQListView() once for each row of its _data function. Both lists are locals of
// the test, so no row sees what another did.
class TestListBoxGeometry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameAsQListView_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("longRow");
        QTest::addColumn<QStringList>("steps");

        QTest::newRow("click a line") << 200 << -1 << QStringList{"click 10 40"};
        QTest::newRow("click the partly shown last line")
            << 200 << -1 << QStringList{"click 10 148"};
        // Five lines end above y 120 as long as each is under 24 pixels high, so the click lands
        // on no line.
        QTest::newRow("click below a short list") << 5 << -1 << QStringList{"click 10 120"};
        QTest::newRow("click after scrolling")
            << 200 << -1 << QStringList{"scroll 77", "click 10 60"};
        QTest::newRow("down past the page end")
            << 200 << -1 << QStringList{"click 10 140", "key Down", "key Down", "key Down"};
        QTest::newRow("up past the page top")
            << 200 << -1 << QStringList{"scroll 50", "click 10 2", "key Up", "key Up"};
        QTest::newRow("page down twice")
            << 200 << -1 << QStringList{"click 10 30", "key PageDown", "key PageDown"};
        QTest::newRow("page up from the middle")
            << 200 << -1 << QStringList{"scroll 100", "click 10 70", "key PageUp", "key PageUp"};
        QTest::newRow("page down to the end")
            << 30 << -1
            << QStringList{"click 10 5", "key PageDown", "key PageDown", "key PageDown"};
        QTest::newRow("page up to the top")
            << 30 << -1 << QStringList{"key End", "key PageUp", "key PageUp", "key PageUp"};
        QTest::newRow("home and end")
            << 500 << -1 << QStringList{"click 10 30", "key End", "key Up", "key Home", "key Down"};
        QTest::newRow("sideways keys keep the line")
            << 50 << -1 << QStringList{"click 10 30", "key Left", "key Right"};
        // Up on the first line and Down on the last have no line to go to.
        QTest::newRow("up and down at the ends")
            << 10 << -1 << QStringList{"click 10 2", "key Up", "key End", "key Down"};
        QTest::newRow("scroll to a line at each place")
            << 300 << -1
            << QStringList{"scrollto 150 top",   "scrollto 20 bottom",   "scrollto 200 center",
                           "scrollto 2 visible", "scrollto 299 visible", "scrollto 0 center"};
        // The second click is at the same point as the first and shows whether the lines below the
        // removed one moved up.
        QTest::newRow("remove in the middle")
            << 200 << -1
            << QStringList{"scroll 80", "click 10 40", "remove current", "click 10 40"};
        QTest::newRow("remove the last line scrolled to the end")
            << 200 << -1
            << QStringList{"key End", "remove current", "remove current", "click 10 20"};
        // Four removals leave 10 of the 14 lines, and the vertical range shrinks along the way.
        QTest::newRow("remove until the list fits")
            << 14 << -1 << QStringList{"key End",  "remove 0", "remove 0",
                                       "remove 0", "remove 0", "click 10 20"};
        // Once the list is empty, describe() asks for rows 0 and -1, neither of which exists; both
        // lists must answer alike even then.
        QTest::newRow("remove everything") << 2 << -1 << QStringList{"remove 0", "remove 0"};
        // Rows 3 and 0 come before the current line, so each removal lowers its row number by one.
        QTest::newRow("remove above the view")
            << 200 << -1 << QStringList{"scroll 120", "click 10 40", "remove 3", "remove 0"};
        QTest::newRow("long last line scrolls sideways")
            << 60 << 59 << QStringList{"click 10 20", "across 150", "click 200 40", "key Down"};
        QTest::newRow("long line not last") << 60 << 3 << QStringList{"across 40", "click 10 20"};
        // Row 59 is the last of 60, so End makes the long line current and the removal takes away
        // the reason to scroll sideways.
        QTest::newRow("removing the long line")
            << 60 << 59 << QStringList{"across 150", "key End", "remove current"};
    }

    // Compares after every step, so the first step that differs is named.
    void sameAsQListView() {
        QFETCH(int, count);
        QFETCH(int, longRow);
        QFETCH(QStringList, steps);

        SnippetListBox list;
        QListWidget yardstick;
        yardstick.setUniformItemSizes(true);
        yardstick.setSelectionMode(list.selectionMode());
        // A view does not own its delegate. The yardstick is declared after the list and so is
        // destroyed before it, while the shared delegate still exists.
        yardstick.setItemDelegate(list.itemDelegate());
        for (QListView *each :
             {static_cast<QListView *>(&list), static_cast<QListView *>(&yardstick)}) {
            fill(each, count, longRow);
            each->resize(kViewSize);
            each->show();
            QVERIFY(QTest::qWaitForWindowExposed(each));
        }
        // Each list has had the focus once before the first comparison; otherwise one could have a
        // current line and the other none.
        for (QListView *each :
             {static_cast<QListView *>(&list), static_cast<QListView *>(&yardstick)})
            focus(each);
        QCOMPARE(describe(&list), describe(&yardstick));
        for (const QString &step : steps) {
            for (QListView *each :
                 {static_cast<QListView *>(&list), static_cast<QListView *>(&yardstick)}) {
                focus(each);
                run(each, step);
            }
            // Item views put some layout work off to the event loop; it is done here, before
            // positions are read.
            QCoreApplication::processEvents();
            QVERIFY2(describe(&list) == describe(&yardstick),
                     qPrintable(QStringLiteral("after \"%1\":\n  list box  %2\n  QListView %3")
                                    .arg(step, describe(&list), describe(&yardstick))));
        }
        // Drawn alike too: the lines, the selection and the focus frame.
        QCOMPARE(picture(&list), picture(&yardstick));
    }
};

QUILLNEST_TEST_MAIN(TestListBoxGeometry)
#include "tst_listboxgeometry.moc"
