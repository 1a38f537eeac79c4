/*
 * Checks how a snippet is shortened for display and how a caption becomes menu text. Each slot
 * runs once per row that its _data slot adds, comparing the function's result with the expected
 * text in that row.
 */
#include "snippets/caption.h"
#include "testmain.h"

class TestCaption : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The limit counts code points, not QString's UTF-16 units: up to 12 stay whole, while 13 or
    // more become the first 10 plus "...".
    void displayForm_data() {
        QTest::addColumn<QString>("snippet");
        QTest::addColumn<QString>("shown");

        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one code point, two units
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("short") << "abc"
                               << "abc";
        QTest::newRow("12 whole") << "abcdefghijkl"
                                  << "abcdefghijkl";
        QTest::newRow("13 cut to 13") << "abcdefghijklm"
                                      << "abcdefghij...";
        QTest::newRow("long") << QString(3000, QLatin1Char('x'))
                              << QString(10, QLatin1Char('x')) + "...";
        QTest::newRow("blanks kept") << "  a  "
                                     << "  a  ";
        QTest::newRow("12 accented")
            << QString::fromUtf8("éééééééééééé") << QString::fromUtf8("éééééééééééé");
        QTest::newRow("12 emoji whole") << emoji.repeated(12) << emoji.repeated(12);
        QTest::newRow("13 emoji cut between pairs")
            << emoji.repeated(13) << emoji.repeated(10) + "...";
        // 13 code points in 14 units: the emoji fills units 10 and 11, so a cut after 10 units
        // would leave half a surrogate pair. The expected text keeps 10 code points, which are 11
        // units.
        QTest::newRow("pair straddles the cut") << QString(9, QLatin1Char('a')) + emoji + "bcd"
                                                << QString(9, QLatin1Char('a')) + emoji + "...";
    }
    void displayForm() {
        QFETCH(QString, snippet);
        QFETCH(QString, shown);
        // The leading :: is needed, as the slot of the same name hides the free function inside
        // the class.
        QCOMPARE(::displayForm(snippet), shown);
    }

    void menuItemText_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "abc"
                               << "abc";
        // Qt menus read a single & as the mark of a mnemonic, so it is doubled to be shown.
        QTest::newRow("ampersand shows as itself") << "R&D"
                                                   << "R&&D";
        QTest::newRow("tab opens no shortcut column") << "a\tb"
                                                      << "a b";
    }
    void menuItemText() {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QCOMPARE(::menuItemText(caption), text);
    }
};

QUILLNEST_TEST_MAIN(TestCaption)
#include "tst_caption.moc"
