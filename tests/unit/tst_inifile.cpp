// The INI layer alone: the integer rule, and where writes land in a file
// that holds more than the program's own sections.

#include "storage/inifile.h"
#include "storage/profiletext.h"

#include <QTest>

class TestIniFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void integer_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // the default, 7, where the text is no number

        QTest::newRow("decimal") << "42" << 42;
        QTest::newRow("leading blanks and sign") << "  -3" << -3;
        QTest::newRow("plus sign") << "+5" << 5;
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("dollar hex") << "$1F" << 31;
        QTest::newRow("0x hex") << "0x10" << 16;
        QTest::newRow("0X hex") << "0Xff" << 255;
        QTest::newRow("negative hex") << "-$10" << -16;
        QTest::newRow("hex wraps into the sign") << "$FFFFFFFF" << -1;
        QTest::newRow("largest") << "2147483647" << 2147483647;
        QTest::newRow("smallest") << "-2147483648" << int(-2147483648LL);
        QTest::newRow("too large") << "2147483648" << 7;
        QTest::newRow("too small") << "-2147483649" << 7;
        QTest::newRow("hex beyond 32 bits") << "$100000000" << 7;
        QTest::newRow("empty") << "" << 7;
        QTest::newRow("sign alone") << "-" << 7;
        QTest::newRow("prefix alone") << "0x" << 7;
        QTest::newRow("trailing text") << "12abc" << 7;
        QTest::newRow("blank between sign and digits") << "- 1" << 7;
        QTest::newRow("hex digits without prefix") << "1F" << 7;
        QTest::newRow("non-ASCII digits") << QStringLiteral("٣") << 7;
    }
    void integer() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(profileInteger(text).value_or(7), value);
    }

    void quotedValueReadsBackAsWritten_data() {
        QTest::addColumn<QString>("value");
        for (const char *v : {"", " ", "\t", "\"", "'", "\"\"", "''", " \"a\" ", "'b\"", "c'",
                              "\"d", "e\t ", " f", "=;[]", "\"\"\"\"", "g\r", "\rh\ri"})
            QTest::newRow(v) << QString::fromUtf8(v);
    }
    void quotedValueReadsBackAsWritten() {
        QFETCH(QString, value);
        QCOMPARE(profileValue(profileValueText(value)), value);
    }

    void lineBreakCannotStartALine() {
        IniFile ini(QString(), QByteArrayView(""));
        ini.WriteString("text", "0", "a\n[numlines]\r\nvalue=9");
        QCOMPARE(ini.content(), QByteArray("[text]\n0=a [numlines] value=9\n"));
    }

    void writesLandWhereWindowsPutsThem() {
        IniFile ini(QString(),
                    QByteArrayView("; top\r\n[A]\r\nKey = old ; kept\r\n\r\n[b]\r\nx=1"));
        ini.WriteString("a", "key", "new");  // in place, the key keeps its spelling
        ini.WriteString("a", "second", "2"); // after the last line, before the blank one
        ini.WriteInteger("B", "y", -4);      // the last line gets a line end
        ini.WriteString("c", "z", "3");      // a new section at the end
        QCOMPARE(ini.content(),
                 QByteArray("; top\r\n[A]\r\nKey=new\r\nsecond=2\r\n\r\n[b]\r\nx=1\r\n"
                            "y=-4\r\n[c]\r\nz=3\r\n"));
        QCOMPARE(ini.ReadSection("A"), (QStringList{"Key", "second"}));
        QCOMPARE(ini.ReadInteger("b", "Y", 0), -4);
    }

    // A repeat of a name is read by no one, so erasing the name must not
    // erase it (nor make it readable), and a new section of that name goes
    // ahead of it.
    void eraseKeepsRepeatsOfTheName() {
        IniFile ini(QString(), QByteArrayView("[t]\nk=1\n[u]\nk=2\n[T]\nk=3\n"));
        ini.EraseSection("t");
        QCOMPARE(ini.content(), QByteArray("[u]\nk=2\n[T]\nk=3\n"));
        QCOMPARE(ini.ReadString("t", "k", "none"), QStringLiteral("none"));
        QCOMPARE(ini.ReadSection("t"), QStringList());
        ini.WriteString("t", "k", "4");
        QCOMPARE(ini.content(), QByteArray("[u]\nk=2\n[t]\nk=4\n[T]\nk=3\n"));
        QCOMPARE(ini.ReadString("t", "k", "none"), QStringLiteral("4"));
    }
};

QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
