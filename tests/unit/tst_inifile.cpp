// The INI layer alone: the integer rule, where writes land in a file that
// holds more than the program's own sections, and files in other encodings
// and with other line ends.

#include "common/apperror.h"
#include "storage/inifile.h"
#include "storage/profiletext.h"

#include <QStringEncoder>
#include <QTest>

namespace {
// The text in UTF-16 after its byte-order mark, as Windows writes it.
QByteArray utf16(const QString &text, QStringConverter::Encoding order) {
    QStringEncoder encoder(order, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}
} // namespace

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
                              "\"d", "e\t ", " f", "=;[]", "\"\"\"\""})
            QTest::newRow(v) << QString::fromUtf8(v);
    }
    void quotedValueReadsBackAsWritten() {
        QFETCH(QString, value);
        QCOMPARE(profileValue(profileValueText(value)), value);
    }

    // Each line break, of whatever kind, is written as one blank.
    void lineBreakCannotStartALine_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("line feeds")
            << "a\n[numlines]\r\nvalue=9" << QByteArray("[text]\n0=a [numlines] value=9\n");
        QTest::newRow("carriage returns")
            << "\r[numlines]\rvalue=9\r" << QByteArray("[text]\n0=\" [numlines] value=9 \"\n");
        QTest::newRow("one of each") << "g\r\r\n\nh" << QByteArray("[text]\n0=g   h\n");
    }
    void lineBreakCannotStartALine() {
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        IniFile ini(QString(), QByteArrayView(""));
        ini.WriteString("text", "0", value);
        QCOMPARE(ini.content(), written);
    }

    // Lines end as the file ends them, new lines as its first line does, and
    // the file comes back in the encoding it came in: the lines the program
    // does not change, byte for byte.
    void keepsItsLineEndsAndEncoding_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("value"); // of "x" in "a"
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("carriage returns alone") << QByteArray("[a]\rx=1\r\r[b]\ry=2") << "1"
                                                << QByteArray("[a]\rx=1\rn=new\r\r[b]\ry=2");
        QTest::newRow("every kind") << QByteArray("[a]\r\nx=1\r\n\r[b]\ny=2\r") << "1"
                                    << QByteArray("[a]\r\nx=1\r\nn=new\r\n\r[b]\ny=2\r");
        QTest::newRow("UTF-16 little-endian")
            << utf16("[a]\r\nx=caf\u00e9 \U0001F600\r\n", QStringConverter::Utf16LE)
            << QStringLiteral("caf\u00e9 \U0001F600")
            << utf16("[a]\r\nx=caf\u00e9 \U0001F600\r\nn=new\r\n", QStringConverter::Utf16LE);
        QTest::newRow("UTF-16 big-endian")
            << utf16("[a]\nx=caf\u00e9\n", QStringConverter::Utf16BE) << QStringLiteral("caf\u00e9")
            << utf16("[a]\nx=caf\u00e9\nn=new\n", QStringConverter::Utf16BE);
        // A lone surrogate is no character, yet the line stays as it was.
        const QByteArray lone("\xff\xfe[\0a\0]\0\n\0x\0=\0"
                              "1\0\n\0k\0=\0\x00\xd8\n\0",
                              26);
        QTest::newRow("UTF-16 with a lone surrogate")
            << lone << "1"
            << QByteArray("\xff\xfe[\0a\0]\0\n\0x\0=\0"
                          "1\0\n\0k\0=\0\x00\xd8\n\0n\0=\0n\0e\0w\0\n\0",
                          38);
        QTest::newRow("a second byte-order mark is text")
            << utf16("\ufeff[a]\nx=1\n[a]\nx=2\n", QStringConverter::Utf16LE) << "1"
            << utf16("\ufeff[a]\nx=1\nn=new\n[a]\nx=2\n", QStringConverter::Utf16LE);
    }
    void keepsItsLineEndsAndEncoding() {
        QFETCH(QByteArray, file);
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        IniFile ini(QString(), file);
        QCOMPARE(ini.content(), file);
        QCOMPARE(ini.ReadString("a", "x", "none"), value);
        ini.WriteString("a", "n", "new");
        QCOMPARE(ini.content(), written);
    }

    // As where two files were joined into one.
    void byteOrderMarkInsideTheFileIsNoPartOfAHeader() {
        IniFile ini(QString(),
                    QByteArrayView("[a]\nk=1\n\xef\xbb\xbf[b]\nx=2\n \xef\xbb\xbf [c]\ny=3\n"));
        QCOMPARE(ini.ReadString("b", "x", "none"), QStringLiteral("2"));
        QCOMPARE(ini.ReadString("c", "y", "none"), QStringLiteral("3"));
        QCOMPARE(ini.ReadString("a", "x", "none"), QStringLiteral("none"));
        ini.EraseSection("b");
        QCOMPARE(ini.content(), QByteArray("[a]\nk=1\n \xef\xbb\xbf [c]\ny=3\n"));
    }

    void utf16CutOffInsideACharacterIsNotRead() {
        QVERIFY_THROWS_EXCEPTION(AppError, IniFile(QStringLiteral("/x/Quillnest.ini"),
                                                   QByteArrayView("\xff\xfe[\0a\0]")));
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
