// Lists two machines changed apart: base, ours and theirs in, one list out.
// Lists are written "a,b,c"; "-" is the empty list and "a,,b" holds an empty
// snippet between a and b.

#include "storage/listmerge.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
// Reads the shorthand of the test rows. The check for "-" has to come first, because splitting an
// empty string gives one empty snippet, not an empty list.
SnippetList listOf(const QString &written) {
    if (written == QLatin1String("-"))
        return {};
    // The split keeps empty parts, so "a," becomes two snippets, the second of them empty. The
    // rows on empty snippets depend on this.
    return SnippetList(written.split(u','));
}

// The reverse of listOf, so results can be compared as text. A list holding one empty snippet
// comes out as "", which stays distinct from "-" for no snippets.
QString written(const SnippetList &list) {
    return list.isEmpty() ? QStringLiteral("-") : list.toStringList().join(u',');
}
} // namespace

// Tests merging in three steps: mergeLists on single three-way cases, ListMerger::unite on single
// unions, then one ListMerger fed several copies against the same merges made one by one. The
// first two compare with results written out in the rows. The last has no written result:
// mergesInTurn takes the one-by-one functions as the measure, so it relies on the earlier tests to
// show that those are right.
class TestListMerge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows fix two rules. Each text is merged by its count: a change on one side is applied to
    // the other, and an addition or removal made on both is taken once. The order is that of
    // theirs, with what ours added following in its own order.
    void threeWay_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("ours");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("merged");
        QTest::newRow("nothing changed") << "a,b"
                                         << "a,b"
                                         << "a,b"
                                         << "a,b";
        // The order comes from theirs too: b,c,a is kept as it is, not put back into the order of
        // the base.
        QTest::newRow("only theirs changed") << "a,b"
                                             << "a,b"
                                             << "b,c,a"
                                             << "b,c,a";
        QTest::newRow("only ours changed") << "a,b"
                                           << "b,c"
                                           << "a,b"
                                           << "b,c";
        QTest::newRow("additions on both sides, ours after the file's")
            << "shared"
            << "shared,desk 1,desk 2"
            << "shared,laptop"
            << "shared,laptop,desk 1,desk 2";
        QTest::newRow("a removal on each side") << "a,b,c"
                                                << "a,c"
                                                << "b,c"
                                                << "c";
        QTest::newRow("the same line removed on both") << "a,b"
                                                       << "a"
                                                       << "a"
                                                       << "a";
        QTest::newRow("a removal here, an addition there") << "a,b"
                                                           << "b"
                                                           << "a,b,c"
                                                           << "b,c";
        // The base has no x and each side has one, so the merge has one, not two. It stands where
        // theirs put it, before a.
        QTest::newRow("the same line added on both counts once") << "a"
                                                                 << "a,x"
                                                                 << "x,a"
                                                                 << "x,a";
        QTest::newRow("one copy of a repeated line removed") << "a,a,b"
                                                             << "a,b"
                                                             << "a,a,b"
                                                             << "a,b";
        // Both sides went from two to one. Adding up the removals would leave none; taken as the
        // same removal, one a stays.
        QTest::newRow("one copy removed on each side counts once") << "a,a"
                                                                   << "a"
                                                                   << "a"
                                                                   << "a";
        // Counts of a: one in the base, two in ours, none in theirs. One added and one removed
        // leave one, and since theirs has no a to hold its place, it goes to the end.
        QTest::newRow("a second copy added here, the line removed there") << "a,b"
                                                                          << "a,b,a"
                                                                          << "b"
                                                                          << "b,a";
        // From a base of none, ours added two and theirs three. The result is three, not five.
        QTest::newRow("repeats added on both sides: the larger count") << "-"
                                                                       << "a,a"
                                                                       << "a,a,a"
                                                                       << "a,a,a";
        // Theirs holds three empty snippets, the base one and ours none. The one removed by ours
        // leaves two, and the last occurrence goes: a,,b, still has the empty snippet between a
        // and b.
        QTest::newRow("empty snippets count like any other line") << "a,,b"
                                                                  << "a,b"
                                                                  << "a,,b,,"
                                                                  << "a,,b,";
        QTest::newRow("an empty snippet added here") << "a"
                                                     << "a,"
                                                     << "a,b"
                                                     << "a,b,";
        QTest::newRow("Delete Full List against additions elsewhere") << "a,b,c"
                                                                      << "-"
                                                                      << "a,b,c,new"
                                                                      << "new";
        // The missing a and b count as removals even though ours is not empty. Only x is new in
        // ours, and it follows the y of theirs.
        QTest::newRow("Delete Full List, then additions here") << "a,b"
                                                               << "x"
                                                               << "a,b,y"
                                                               << "y,x";
        // With nothing in the base, nothing can count as removed, so a line missing on one side is
        // an addition of the other.
        QTest::newRow("an empty base: first sync keeps both") << "-"
                                                              << "mine,both"
                                                              << "both,theirs"
                                                              << "both,theirs,mine";
        // An empty theirs is a real list here: it removes a and b, which the base held, but not c,
        // which it never had.
        QTest::newRow("the file emptied elsewhere, additions here") << "a,b"
                                                                    << "a,b,c"
                                                                    << "-"
                                                                    << "c";
        QTest::newRow("text differing only in case or spaces stays apart") << "a"
                                                                           << "a,A"
                                                                           << "a,a "
                                                                           << "a,a ,A";
        QTest::newRow("text beyond ASCII") << "Grüße"
                                           << "Grüße,€"
                                           << "Grüße,😀"
                                           << "Grüße,😀,€";
    }

    void threeWay() {
        QFETCH(QString, base);
        QFETCH(QString, ours);
        QFETCH(QString, theirs);
        QFETCH(QString, merged);
        // The base goes in as counts of each text, without its order, so no row can depend on the
        // order of the base.
        const TextCounts baseCounts = fingerprintOf(listOf(base)).counts;
        // The list passed first leads the order, and here that is theirs. mergesInTurn passes the
        // list merged so far first instead.
        QCOMPARE(written(mergeLists({baseCounts, {}}, listOf(theirs), listOf(ours))), merged);
    }

    // A conflict copy's base is unknown: its lines that ours lacks join, and
    // nothing goes.
    void conflictCopy_data() {
        QTest::addColumn<QString>("ours");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("merged");
        // The copy has the same lines in another order. Ours keeps its order, and unite must
        // report no change.
        QTest::newRow("the same list") << "a,b"
                                       << "b,a"
                                       << "a,b";
        QTest::newRow("lines of each side") << "a,b"
                                            << "c,a,d"
                                            << "a,b,c,d";
        QTest::newRow("lines the copy lacks stay") << "a,b,c"
                                                   << "b"
                                                   << "a,b,c";
        // The list has two a's and the copy three, so just one more a is added, at the end.
        QTest::newRow("repeats: the larger count") << "a,b,a"
                                                   << "a,a,a,b"
                                                   << "a,b,a,a";
        QTest::newRow("an empty copy") << "a"
                                       << "-"
                                       << "a";
        QTest::newRow("an empty list here") << "-"
                                            << "a,,b"
                                            << "a,,b";
    }

    void conflictCopy() {
        QFETCH(QString, ours);
        QFETCH(QString, copy);
        QFETCH(QString, merged);
        const SnippetList list = listOf(ours);
        ListMerger merger(list);
        // The return value is tested along with the result: unite must say true exactly when the
        // list came out different, so the rows that leave ours as it was expect false.
        QCOMPARE(merger.unite(listOf(copy)), merged != ours);
        QCOMPARE(written(merger.result()), merged);
    }

    // Copies merged one after the other into the list, each a union or a
    // three-way merge against its own base ("base:copy"), come out as the
    // merges made one at a time would: the order of the lines included, and
    // which of a repeated line's occurrences goes.
    void copiesInTurn_data() {
        QTest::addColumn<QString>("ours");
        QTest::addColumn<QStringList>("copies");
        QTest::newRow("unions") << "a,b" << QStringList{"c,a", "a,d,c", "b,b"};
        // The first copy removes b and adds x, giving a,c,x. The second removes a and adds y,
        // giving c,x,y. Its b does not come back: its base held b, so the list's lack of b counts
        // as a removal.
        QTest::newRow("three-way") << "a,b,c" << QStringList{"a,b,c:a,c,x", "a,b:b,y"};
        QTest::newRow("a line removed, then added again, goes to the end")
            << "a,b,a" << QStringList{"a,a:a", "-:b,a,a,a"};
        // x joins, goes, and joins again behind y, giving a,y,x. A merger that remembered the old
        // place of x would give a,x,y.
        QTest::newRow("a line added, then removed, then added")
            << "a" << QStringList{"x", "a,x:a", "y,x"};
        // After the union the list is a,b,b, with one b from the start and one added. The second
        // base then has three b's to remove, more than the list holds.
        QTest::newRow("what a base holds that the copy lacks goes from the added lines first")
            << "a,b" << QStringList{"b,b", "b,b,b:-"};
        QTest::newRow("an empty list") << "-" << QStringList{"a,,a", "a:-"};
        // Taken together the bases hold a, b, c and d, and the copy only b, so a and c both go.
        // Against the first base alone, c would count as added here and stay.
        QTest::newRow("two bases") << "a,b,c" << QStringList{"a,b/b,c,d:b"};
    }
    void copiesInTurn() {
        QFETCH(QString, ours);
        QFETCH(QStringList, copies);
        mergesInTurn(listOf(ours), copies);
    }

    // The same over lists drawn from a few texts, so that repeats, removals
    // and additions meet in every order.
    void copiesInTurnDrawn() {
        // The fixed seed draws the same lists on each run, so a failing round can be repeated.
        QRandomGenerator random(20261218);
        const auto drawn = [&random] {
            QStringList lines;
            // Draws zero to six lines from the four texts a to d, few enough that repeats are
            // common.
            for (quint32 line = random.bounded(7U); line > 0; --line)
                lines.append(QString(QChar(u'a' + random.bounded(4))));
            // Joining no lines would give "", which listOf reads as one empty snippet, so the
            // empty list needs its own sign.
            return lines.isEmpty() ? QStringLiteral("-") : lines.join(u',');
        };
        for (int round = 0; round < 2000; ++round) {
            QStringList copies;
            for (quint32 copy = 1 + random.bounded(4U); copy > 0; --copy)
                switch (random.bounded(3U)) {
                case 0:
                    copies.append(drawn());
                    break;
                case 1:
                    copies.append(drawn() + u':' + drawn());
                    break;
                default:
                    copies.append(drawn() + u'/' + drawn() + u':' + drawn());
                }
            mergesInTurn(listOf(drawn()), copies);
            // A failed check in mergesInTurn returns from that function only. Without this test
            // the remaining rounds would run on after the failure.
            if (QTest::currentTestFailed())
                return;
        }
    }

private:
    // Runs the same copies down two paths: oneAtATime is a finished list after each copy, while
    // merger carries its own state from start to end.
    static void mergesInTurn(const SnippetList &ours, const QStringList &copies) {
        SnippetList oneAtATime = ours;
        ListMerger merger(ours);
        for (const QString &copy : copies) {
            const qsizetype colon = copy.indexOf(u':');
            // Without a colon the index is -1, so mid starts at 0 and the whole text is the copy.
            const SnippetList theirs = listOf(copy.mid(colon + 1));
            SnippetList next;
            bool changed = false;
            if (colon < 0) {
                next = unionLists(oneAtATime, theirs);
                changed = merger.unite(theirs);
            } else {
                // Several bases ("x/y"): each text as the one holding it most.
                const QStringList bases = copy.left(colon).split(u'/');
                const TextCounts head = fingerprintOf(listOf(bases.front())).counts;
                std::vector<CountChanges> versions;
                // The first base is in this loop too, compared with itself, so versions has one
                // entry for each base written.
                for (const QString &base : bases)
                    versions.push_back(changesBetween(head, fingerprintOf(listOf(base)).counts));
                next = mergeLists({head, versions}, oneAtATime, theirs);
                changed = merger.merge({head, versions}, theirs);
            }
            // Must come before oneAtATime is replaced, since it compares the new list with the one
            // before this copy. The comparison covers order as well as counts.
            QVERIFY2(changed == (next != oneAtATime), qPrintable(written(ours) + " with " + copy));
            oneAtATime = next;
        }
        // The merger's list is read only here, after the last copy, so its changes have to pile up
        // correctly without a result being asked for in between.
        QVERIFY2(merger.result() == oneAtATime,
                 qPrintable(written(ours) + " with " + copies.join(u' ') + ": " +
                            written(merger.result()) + " where one at a time gives " +
                            written(oneAtATime)));
    }
};

// No application object is created: these tests work on lists in memory and need no event loop.
QTEST_APPLESS_MAIN(TestListMerge)
#include "tst_listmerge.moc"
