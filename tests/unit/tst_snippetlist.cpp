// The one-buffer list of snippets against a QStringList given the same
// steps: after each step both must hold the same snippets in the same order.

#include "common/snippetlist.h"

#include <QTest>

Q_DECLARE_METATYPE(SnippetList)

namespace {
// One step of a script: "add TEXT", "utf8 TEXT", "remove N", "resize N",
// "again N" (appends snippet N of the list itself), "more A,B" (appends a
// list of its own) or "clear". An empty TEXT is an empty snippet.
void run(SnippetList &list, QStringList &expected, const QString &step) {
    const QString verb = step.section(u' ', 0, 0);
    const QString rest = step.section(u' ', 1);
    if (verb == QLatin1String("add")) {
        list.append(QStringView(rest));
        expected.append(rest);
    } else if (verb == QLatin1String("utf8")) {
        list.appendUtf8(rest.toUtf8());
        expected.append(rest);
    } else if (verb == QLatin1String("remove")) {
        list.removeAt(rest.toInt());
        expected.removeAt(rest.toInt());
    } else if (verb == QLatin1String("resize")) {
        list.resize(rest.toInt());
        expected.resize(rest.toInt());
    } else if (verb == QLatin1String("again")) {
        expected.append(expected.at(rest.toInt()));
        list.append(list.at(rest.toInt()));
    } else if (verb == QLatin1String("more")) {
        const QStringList more = rest.split(u',');
        list.append(SnippetList(more));
        expected.append(more);
    } else if (verb == QLatin1String("clear")) {
        list.clear();
        expected.clear();
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step: ") + step));
    }
}
} // namespace

class TestSnippetList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameAsAStringList_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("appends") << QStringList{
            "add one",     "utf8 two",         "add ",
            "add Grüße €", "utf8 caf\u00e9 😀", "add \uFEFFmark first"};
        QTest::newRow("removals at each end and between") << QStringList{
            "add a", "add bb", "add ccc", "add dddd", "remove 1", "remove 0", "remove 1", "add e"};
        QTest::newRow("emptied by removals, then filled again")
            << QStringList{"add a", "add b", "remove 0", "remove 0", "add c", "add dd"};
        QTest::newRow("grown with empty snippets, then cut")
            << QStringList{"add a", "resize 3", "add b", "resize 2", "resize 0", "add c"};
        QTest::newRow("a snippet of its own appended, over and over")
            << QStringList{"add abc", "add de",  "again 0", "again 2", "again 3",
                           "again 4", "again 1", "again 6", "again 5"};
        QTest::newRow("another list appended, to an empty one and to a full one")
            << QStringList{"more x,,y", "add z", "more u,v", "remove 0", "more w"};
        QTest::newRow("cleared") << QStringList{"add a", "clear", "add b"};
    }
    void sameAsAStringList() {
        QFETCH(QStringList, steps);
        SnippetList list;
        QStringList expected;
        for (const QString &step : steps) {
            run(list, expected, step);
            QVERIFY2(
                list.toStringList() == expected,
                qPrintable(QStringLiteral("after \"%1\": [%2], expected [%3]")
                               .arg(step, list.toStringList().join(u'|'), expected.join(u'|'))));
            QCOMPARE(list.size(), expected.size());
        }
    }

    // A line shows the start of its snippet, decoded from no more bytes
    // than those characters can take; a cut inside a character must not lose
    // or mangle it.
    void start_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("characters");
        QTest::addColumn<QString>("expected");
        QTest::newRow("shorter") << QStringLiteral("abc") << 5 << QStringLiteral("abc");
        QTest::newRow("ASCII, cut") << QString(100, u'x') << 7 << QString(7, u'x');
        QTest::newRow("two-byte characters")
            << QStringLiteral("ééééééééé") << 3 << QStringLiteral("ééé");
        QTest::newRow("the byte limit inside a four-byte character")
            << QStringLiteral("a😀😀😀😀😀") << 2 << QStringLiteral("a😀");
        QTest::newRow("four-byte characters only")
            << QStringLiteral("😀😀😀😀😀") << 3 << QStringLiteral("😀😀😀");
        QTest::newRow("mixed") << QStringLiteral("€a😀éb€") << 5 << QStringLiteral("€a😀éb");
    }
    void start() {
        QFETCH(QString, text);
        QFETCH(int, characters);
        QFETCH(QString, expected);
        SnippetList list;
        list.append(u"before");
        list.append(text);
        list.append(u"after");
        QCOMPARE(list.start(1, characters), expected);
        QCOMPARE(list.at(1), text);
    }

    // As the list file has always written it.
    void loneSurrogateKeptAsTheFileKeepsIt() {
        const QString text = QString(QChar(0xD800)) + u'x';
        SnippetList list;
        list.append(text);
        QCOMPARE(list.utf8(0), text.toUtf8());
    }

    // A copy keeps what it held when the original changes.
    void copiesStandApart() {
        SnippetList original(QStringList{"a", "b"});
        const SnippetList copy = original;
        original.append(u"c");
        original.removeAt(0);
        QCOMPARE(copy.toStringList(), (QStringList{"a", "b"}));
        QCOMPARE(original.toStringList(), (QStringList{"b", "c"}));
    }

    // Equal snippets whatever the buffer holds, and the boundaries count.
    void equality_data() {
        QTest::addColumn<SnippetList>("a");
        QTest::addColumn<SnippetList>("b");
        QTest::addColumn<bool>("equal");

        SnippetList removed(QStringList{"gone", "a", "b"});
        removed.removeAt(0);
        QTest::newRow("text left by a removal") << removed << SnippetList({"a", "b"}) << true;
        QTest::newRow("same text, split otherwise")
            << SnippetList({"ab", "c"}) << SnippetList({"a", "bc"}) << false;
        QTest::newRow("one more empty snippet")
            << SnippetList({"a"}) << SnippetList({"a", ""}) << false;
        QTest::newRow("both empty") << SnippetList() << SnippetList(QStringList{}) << true;
    }
    void equality() {
        QFETCH(SnippetList, a);
        QFETCH(SnippetList, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
    }
};

QTEST_APPLESS_MAIN(TestSnippetList)
#include "tst_snippetlist.moc"
