// The direct reader and writer of the list file against the INI layer: for
// every file, the direct reader gives the snippets readSnippets() gives, or
// leaves the file to it, and the direct writer gives the bytes IniFile
// writes, or leaves the file to it. Each fixture the list file tests use is
// a row, with the awkward files below.

#include "common/apperror.h"
#include "storage/inifile.h"
#include "storage/listfile.h"
#include "storage/listreader.h"
#include "storage/listrecord.h"
#include "storage/listwriter.h"
#include "storage/profiletext.h"

#include <QDir>
#include <QTest>

namespace {
// Lists to save over each file: an empty one, and one of values the
// writing rules quote, change or encode.
const QList<QStringList> kSaved{
    {},
    {"a"},
    {"", " lead", "trail\t", "\"q\"", "'", "a=b;[c]", "two\nlines", "cr\r", "\rmid\r",
     QStringLiteral("Grüße €"), QStringLiteral("😀"), QString(QChar(0xD800)) + u'x',
     QStringLiteral("\uFEFFa byte-order mark first"), QStringLiteral(" \uFEFF")},
};

std::optional<QStringList> fullRead(QByteArrayView file) {
    const std::optional<SnippetList> snippets = readSnippets(IniFile(QString(), file));
    if (!snippets)
        return std::nullopt;
    return snippets->toStringList();
}

QByteArray fullSave(QByteArrayView file, const QStringList &snippets, qsizetype taken,
                    const ListRecord *record) {
    IniFile ini(QString(), file);
    writeSnippets(ini, snippets, taken, record);
    return ini.content();
}

// A save writes a record, or none (a rescue).
const ListRecord kRecord{VersionId{0x0123456789abcdef},
                         VersionId{0x3a7bd3e2360a3d29},
                         {{VersionId{0xfedcba9876543210}, VersionId{0x1}},
                          {SaveMark{0xabcdef0123456789, 12, VersionId{0x0123456789abcdef}}}}};
const ListRecord *const kRecords[] = {&kRecord, nullptr};

std::optional<QStringList> asStrings(const std::optional<SnippetList> &snippets) {
    if (!snippets)
        return std::nullopt;
    return snippets->toStringList();
}
} // namespace

class TestListDirect : public QObject {
    Q_OBJECT

    // A save over `file` gives the same bytes straight and through the INI
    // layer, whole and in chunks; `direct`: it must go straight.
    static void compareSaves(QByteArrayView file, const QStringList &snippets, qsizetype taken,
                             const ListRecord *record, bool direct) {
        const std::optional<QByteArray> bytes = savedBytesDirect(file, snippets, taken, record);
        if (bytes)
            QCOMPARE(*bytes, fullSave(file, snippets, taken, record));
        // A save reads the old file in chunks too.
        DirectSavePlanner chunked(taken);
        for (qsizetype at = 0; at < file.size(); ++at)
            chunked.feed(file.sliced(at, 1));
        const std::optional<DirectSave> plan = chunked.finish();
        QCOMPARE(plan.has_value(), bytes.has_value());
        if (plan) {
            QByteArray written;
            writeSaveDirect(
                *plan, snippets, [record] { return record; },
                [&written](QByteArrayView piece) { written += piece; });
            QCOMPARE(written, *bytes);
        }
        if (direct)
            QVERIFY2(bytes, "the direct writer left a common file to the INI layer");
        QCOMPARE(savedBytes(file, snippets, taken, record),
                 fullSave(file, snippets, taken, record));
        if (record)
            QCOMPARE(readRecord(IniFile(QString(), savedBytes(file, snippets, taken, record))),
                     (FileRecord{FileRecord::State::Read, *record}));
    }

private Q_SLOTS:
    void sameAsTheIniLayer_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("readsDirect"); // a common file the direct reader must take
        QTest::addColumn<bool>("savesDirect"); // and the direct writer

        const QDir fixtures(QStringLiteral(QUILLNEST_TEST_DATA "/listfiles"));
        const QStringList names = fixtures.entryList({"*.ini"}, QDir::Files);
        QVERIFY(!names.isEmpty());
        // Whether the direct paths take a fixture is no matter: what they
        // give must be right.
        for (const QString &name : names) {
            QFile fixture(fixtures.filePath(name));
            QVERIFY(fixture.open(QIODevice::ReadOnly));
            QTest::newRow(qPrintable(name)) << fixture.readAll() << false << false;
        }

        const auto row = [](const char *name, QByteArray file, bool readsDirect, bool savesDirect) {
            QTest::newRow(name) << file << readsDirect << savesDirect;
        };
        // The shape saves write.
        row("saved", "[numlines]\nvalue=2\n[text]\n0=a\n1=b\n2=c\n", true, true);
        row("saved on Windows", "[numlines]\r\nvalue=1\r\n[text]\r\n0=a\r\n1=b\r\n", true, true);
        row("saved empty", "[numlines]\nvalue=-1\n", true, true);
        row("with sections around",
            "; mine\n[window]\nleft=1\n\n[numlines]\nvalue=0\n[text]\n"
            "0=x\n\n[later]\nk=v\n",
            true, true);
        row("UTF-8 values",
            "[numlines]\nvalue=1\n[text]\n0=Gr\xc3\xbc\xc3\x9f"
            "e\n1=\xf0\x9f\x98\x80\n",
            true, true);
        row("quoted and padded values",
            "[numlines]\nvalue=5\n[text]\n0=\"  a \"\n1='b'\n2= \tc\t \n3=\"\n4=\"'\n5=d \t\n",
            true, true);
        row("carriage returns alone for line ends", "[numlines]\rvalue=1\r[text]\r0=a\r1=b\r", true,
            true);
        row("line ends of every kind", "[numlines]\r\nvalue=2\r[text]\n0=a\r\r\n1=b\n\r2=c", true,
            true);
        row("last line without an end", "[numlines]\nvalue=1\n[text]\n0=a\n1=b", true, true);
        row("last line ends in a carriage return", "[numlines]\nvalue=0\n[text]\n0=b\r", true,
            true);
        row("text before count", "[text]\n0=a\n1=b\n[numlines]\nvalue=1\n", true, true);
        row("names in other case and blanks", " [ NumLines ] \nvalue=0\n[TEXT] ; c\n0=a\n", true,
            true);
        row("fewer keys than the count", "[numlines]\nvalue=3\n[text]\n0=a\n", true, true);
        row("count without a text section", "[numlines]\nvalue=2\n", true, true);
        row("count that is no number", "[numlines]\nvalue=many\n[text]\n0=a\n1=b\n", true, true);
        row("count quoted, in hex", "[numlines]\nvalue=\"$1\"\n[text]\n0=a\n1=b\n2=c\n", true,
            true);
        row("damaged count", "[numlines]\nvalue=2147483647\n[text]\n0=a\n1=b\n", true, true);
        row("count taken at its word", "[numlines]\nvalue=10000\n[text]\n0=a\n", true, true);
        row("count just past its word", "[numlines]\nvalue=10001\n[text]\n0=a\n", true, true);
        row("negative count", "[numlines]\nvalue=-7\n[text]\n0=a\n", true, true);
        row("repeats of ours",
            "[numlines]\nvalue=0\n[text]\n0=a\n[Text]\n0=b\n[numlines]\n"
            "value=9\n",
            true, true);
        row("repeat of another name first",
            "[a]\nk=1\n[a]\nk=2\n[numlines]\nvalue=0\n[text]\n"
            "0=x\n[b]\n",
            true, true);
        row("empty name and stray bracket", "[]\n[\n]x\n[numlines]\nvalue=0\n[text]\n0=x\n[]\n",
            true, true);
        row("bracket in a name", "[te]xt]\n0=no\n[numlines]\nvalue=0\n[text]\n0=yes\n", true, true);
        row("Windows-1252 in another section",
            "[w]\nname=Andr\xe9\n[numlines]\nvalue=0\n"
            "[text]\n0=a\n",
            true, false);
        row("byte-order mark", "\xef\xbb\xbf[numlines]\nvalue=0\n[text]\n0=a\n", true, true);
        row("byte-order mark inside a value", "[numlines]\nvalue=0\n[text]\n0=a\xef\xbb\xbf\n",
            true, true);
        row("kept last line without an end",
            "[numlines]\r\nvalue=0\r\n[text]\r\n0=a\r\n[later]\r\nk=v", true, true);
        row("kept last line ends in a carriage return", "[numlines]\nvalue=0\n[w]\nk=v\r", true,
            true);
        row("key beyond the count", "[numlines]\nvalue=0\n[text]\n0=a\n1=b\n", true, true);
        row("blank line among the keys", "[numlines]\nvalue=1\n[text]\n0=a\n \t\n1=b\n", true,
            true);
        // A save's record of the versions the list grew from.
        row("saved with a record",
            "[numlines]\nvalue=0\n[text]\n0=a\n[ancestry]\nlist=00000000000000aa\nfrom=\n", true,
            true);
        row("record first, with a comment and a blank line",
            "[Ancestry]\n; ours\nList = \"00000000000000aa\"\nfrom=0000000000000001,"
            "0000000000000002\n\n[numlines]\nvalue=0\n[text]\n0=a\n",
            true, true);
        row("record repeated, and ahead of a repeat",
            "[numlines]\nvalue=0\n[ancestry]\nlist=00000000000000aa\n[text]\n0=a\n[text]\n0=b\n"
            "[ancestry]\nlist=00000000000000bb\n",
            true, true);
        row("damaged record", "[numlines]\nvalue=0\n[text]\n0=a\n[ancestry]\nlist=xyz\nfrom=1,2\n",
            true, true);
        row("Windows-1252 in the record",
            "[numlines]\nvalue=0\n[text]\n0=a\n[ancestry]\nlist=00000000000000aa\nfrom=\xe9\n",
            true, false);

        // Files in doubt, which the direct paths may leave to the INI layer.
        row("empty file", "", false, true);
        row("line ends only", "\n\r\n", false, true);
        row("two byte-order marks", "\xef\xbb\xbf\xef\xbb\xbf[numlines]\nvalue=0\n", false, false);
        row("byte-order mark starting a line", "[numlines]\nvalue=0\n\xef\xbb\xbf[text]\n0=a\n",
            false, false);
        row("blank and byte-order mark starting a line",
            "[numlines]\nvalue=0\n[w]\n \xef\xbb\xbf[text]\n0=a\n", false, false);
        row("byte-order mark before a header in a Windows-1252 line",
            "[numlines]\nvalue=0\n[w]\n \xef\xbb\xbf[text] \xe9\n0=a\n", false, false);
        row("byte-order mark starting a value",
            "[numlines]\nvalue=0\n[text]\n0=\xef\xbb\xbf"
            "a\n",
            false, true);
        row("Windows-1252 value", "[numlines]\nvalue=0\n[text]\n0=caf\xe9\n", false, true);
        row("UTF-8 file with one Windows-1252 value",
            "[numlines]\nvalue=1\n[text]\n0=\xc3\xa9\n1=\xe9\n", false, true);
        row("name folding to ours", "[numline\xc5\xbf]\nvalue=0\n[text]\n0=a\n", false, false);
        row("Windows-1252 name", "[caf\xe9]\nk=v\n[numlines]\nvalue=0\n", false, false);
        row("key out of order", "[numlines]\nvalue=1\n[text]\n1=b\n0=a\n", false, true);
        row("key repeated", "[numlines]\nvalue=1\n[text]\n0=a\n0=b\n", false, true);
        row("key with leading zero", "[numlines]\nvalue=0\n[text]\n00=a\n", false, true);
        row("key with blanks", "[numlines]\nvalue=1\n[text]\n 0=a\n1 = b\n", false, true);
        row("key without a value", "[numlines]\nvalue=0\n[text]\n0\n", false, true);
        // A carriage return ends a line: "b" is a key without a value.
        row("lone carriage returns", "[numlines]\nvalue=1\n[text]\n0=a\rb\n1=c\r\r\n", false, true);
        row("comment among the keys", "[numlines]\nvalue=1\n[text]\n0=a\n;c\n1=b\n", false, true);
        row("other key among the count", "[numlines]\nother=1\nvalue=1\n[text]\n0=a\n", false,
            true);
        row("two counts", "[numlines]\nvalue=1\nvalue=0\n[text]\n0=a\n1=b\n", false, true);
        row("count key in other case", "[numlines]\nValue=0\n[text]\n0=a\n", false, true);
        row("no count", "[text]\n0=a\n", false, true);
        row("count section without a count", "[numlines]\n[text]\n0=a\n", false, true);
        row("non-ASCII count", "[numlines]\nvalue=\xd9\xa3\n[text]\n0=a\n", false, true);
        const char withNul[] = "[numlines]\nvalue=0\n[text]\n0=a\0b\n[x\0]\n";
        row("NUL bytes", QByteArray(withNul, sizeof withNul - 1), true, true);
        // Too short to tell whether it starts with a byte-order mark until
        // its end, yet two lines.
        row("two lines in two bytes", "\n[", false, true);
        row("a line and a carriage return in two bytes", "[\r", false, true);
        // UTF-16, whose bytes are not its text's; the ASCII after the mark
        // would read as a list, were it 8-bit.
        row("UTF-16 little-endian", "\xff\xfe\n[numlines]\nvalue=0\n[text]\n0=a\n\n", false, false);
        row("UTF-16 big-endian", "\xfe\xff\n[numlines]\nvalue=0\n[text]\n0=a\n\n", false, false);
        row("UTF-16 mark alone", "\xff\xfe", false, false);
    }

    void sameAsTheIniLayer() {
        QFETCH(QByteArray, file);
        QFETCH(bool, readsDirect);
        QFETCH(bool, savesDirect);

        if (!decodeProfileText(file)) {
            // Cut off inside a character: no way reads it, nor saves over it.
            QVERIFY(!readSnippetsDirect(file));
            QVERIFY(!savedBytesDirect(file, {}, 0, nullptr));
            QVERIFY_THROWS_EXCEPTION(AppError, IniFile(QString(), file));
            return;
        }
        const std::optional<SnippetList> direct = readSnippetsDirect(file);
        if (direct)
            QCOMPARE(asStrings(direct), fullRead(file));
        const FileRecord record = readRecord(IniFile(QString(), file));
        if (readsDirect)
            QVERIFY2(direct, "the direct reader left a common file to the INI layer");
        QCOMPARE(asStrings(parseSnippets(file)), fullRead(file));
        // A load reads the file in chunks: lines, and the byte-order mark,
        // may be cut anywhere.
        for (const qsizetype chunk : {1, 2, 5}) {
            DirectListReader chunked;
            bool fed = true;
            for (qsizetype at = 0; at < file.size() && fed; at += chunk)
                fed = chunked.feed(
                    QByteArrayView(file).sliced(at, std::min(chunk, file.size() - at)));
            QCOMPARE(fed ? chunked.finish() : std::nullopt, direct);
            if (direct)
                QCOMPARE(chunked.record(), record);
        }

        // Saves over the list the file loads as, as the program saves, and
        // over none or some of it.
        const std::optional<QStringList> read = fullRead(file);
        const qsizetype loaded = read ? read->size() : 0;
        for (const QStringList &snippets : kSaved) {
            for (const qsizetype taken : {loaded, qsizetype(0), qsizetype(2)}) {
                for (const ListRecord *saved : kRecords) {
                    compareSaves(file, snippets, taken, saved, savesDirect && taken == loaded);
                    if (QTest::currentTestFailed())
                        return;
                }
            }
        }
    }

    // The direct writer hands a save on in pieces of about a megabyte: what
    // crosses a piece's edge must come out as in one piece.
    void longFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("count"); // snippets saved

        constexpr int kManyLines = 100'000; // some megabytes, several pieces
        QByteArray many;
        for (int i = 0; i < kManyLines; ++i)
            many += "key" + QByteArray::number(i) + "=a value of some length\n";
        many.chop(1);
        QTest::newRow("long kept part without a last line end") << "[other]\n" + many << 3;
        const QByteArray half = many.first(many.size() / 4) + '\n'; // under a piece
        QTest::newRow("kept sections past a piece together, the last line without an end")
            << half + "[a]\n" + half + "k=v" << 3;
        QTest::newRow("long kept part ahead of a repeat, long list")
            << "[other]\n" + many + "\n[numlines]\nvalue=0\n[other]\nk=v" << kManyLines;
        QTest::newRow("long repeat after the list")
            << "[numlines]\r\nvalue=0\r\n[x]\r\n[x]\n" + many << kManyLines;
    }
    void longFiles() {
        QFETCH(QByteArray, file);
        QFETCH(int, count);
        QStringList snippets;
        for (int i = 0; i < count; ++i)
            snippets.append(QStringLiteral("snippet %1 of a long list").arg(i));

        const std::optional<QByteArray> bytes = savedBytesDirect(file, snippets, count, &kRecord);
        QVERIFY(bytes);
        QCOMPARE(*bytes, fullSave(file, snippets, count, &kRecord));
    }
};

QTEST_APPLESS_MAIN(TestListDirect)
#include "tst_listdirect.moc"
