// Lists two machines changed apart: base, ours and theirs in, one list out.
// Lists are written "a,b,c"; "-" is the empty list and "a,,b" holds an empty
// snippet between a and b.

#include "storage/listmerge.h"

#include <QTest>

namespace {
SnippetList listOf(const QString &written) {
    if (written == QLatin1String("-"))
        return {};
    return SnippetList(written.split(u','));
}

QString written(const SnippetList &list) {
    return list.isEmpty() ? QStringLiteral("-") : list.toStringList().join(u',');
}
} // namespace

class TestListMerge : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void threeWay_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("ours");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("merged");
        QTest::newRow("nothing changed") << "a,b"
                                         << "a,b"
                                         << "a,b"
                                         << "a,b";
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
        QTest::newRow("the same line added on both counts once") << "a"
                                                                 << "a,x"
                                                                 << "x,a"
                                                                 << "x,a";
        QTest::newRow("one copy of a repeated line removed") << "a,a,b"
                                                             << "a,b"
                                                             << "a,a,b"
                                                             << "a,b";
        QTest::newRow("one copy removed on each side counts once") << "a,a"
                                                                   << "a"
                                                                   << "a"
                                                                   << "a";
        QTest::newRow("a second copy added here, the line removed there") << "a,b"
                                                                          << "a,b,a"
                                                                          << "b"
                                                                          << "b,a";
        QTest::newRow("repeats added on both sides: the larger count") << "-"
                                                                       << "a,a"
                                                                       << "a,a,a"
                                                                       << "a,a,a";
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
        QTest::newRow("Delete Full List, then additions here") << "a,b"
                                                               << "x"
                                                               << "a,b,y"
                                                               << "y,x";
        QTest::newRow("an empty base: first sync keeps both") << "-"
                                                              << "mine,both"
                                                              << "both,theirs"
                                                              << "both,theirs,mine";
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
        const TextCounts baseCounts = fingerprintOf(listOf(base)).counts;
        QCOMPARE(written(mergeLists({baseCounts, {}}, listOf(ours), listOf(theirs), Lead::Theirs)),
                 merged);
    }

    // A conflict copy's base is unknown: its lines that ours lacks join, and
    // nothing goes.
    void conflictCopy_data() {
        QTest::addColumn<QString>("ours");
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("merged");
        QTest::newRow("the same list") << "a,b"
                                       << "b,a"
                                       << "a,b";
        QTest::newRow("lines of each side") << "a,b"
                                            << "c,a,d"
                                            << "a,b,c,d";
        QTest::newRow("lines the copy lacks stay") << "a,b,c"
                                                   << "b"
                                                   << "a,b,c";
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
        QCOMPARE(written(unionLists(listOf(ours), listOf(copy), Lead::Ours)), merged);
    }
};

QTEST_APPLESS_MAIN(TestListMerge)
#include "tst_listmerge.moc"
