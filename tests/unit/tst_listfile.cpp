// The list file through the window: what a file loads as, what a save
// writes, and that a save either completes or leaves the old file alone.

#include "blockedconfig.h"
#include "errorrecorder.h"
#include "formfixture.h"
#include "testmain.h"

#include <QAction>
#include <QMenu>
#include <QStringEncoder>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {
// A helper that returns bytes cannot use QVERIFY, which returns nothing, so a missing fixture ends
// the whole run. Giving back empty bytes instead would pass for an empty list file, which is a
// case of its own.
QByteArray fixture(const QString &name) {
    QFile file(QStringLiteral(QUILLNEST_TEST_DATA "/listfiles/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Lowers this process's limit on the size of a file it writes, so that
// writing more fails the way a full disk does (and root is no exception).
class FileSizeLimit {
public:
    // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may raise
    // the soft one again without special rights.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // The default action of SIGXFSZ ends the process, so it has to be ignored before the limit
        // takes effect; a write past the limit then returns an error.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    // The limit goes back up before the signal handler is restored, so at no moment is the low
    // limit in force with a handler that ends the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would put the limit and the handler back a second time, possibly while another object
    // still relies on them.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    // Tests check this first: had the limit not been set, the save would succeed and the test
    // would fail for the wrong reason.
    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    // The handler std::signal() returned, kept so that the destructor can install it again.
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

// The text in UTF-16 after its byte-order mark, as Windows writes it.
QByteArray utf16(const QString &text, QStringConverter::Encoding order) {
    // The byte order is given explicitly, and for such an encoding the mark is written only when
    // the flag asks for it. Line ends come out as they stand in the text.
    QStringEncoder encoder(order, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

enum class Blocker { FolderIsAFile, DiskFull };
} // namespace
// Lets the enum travel through QTest::addColumn() and QFETCH. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Blocker)

class TestListFile : public QObject {
    Q_OBJECT

    FormFixture f;

    // Loads through the window's own action and expects no error message. A failed check returns
    // from this helper alone, and the calling test goes on to its own comparisons.
    void load() {
        ErrorRecorder errors;
        f.form->LoadList1->trigger();
        QCOMPARE(errors.shown.size(), 0);
    }

private Q_SLOTS:
    // Qt Test calls this after each row, failed ones included. The fixture is a member shared by
    // all rows, so its window and the list file must go before the next row starts.
    void cleanup() {
        f.close();
        FormFixture::removeListFile();
    }

    void loadsAtStart_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("snippets");

        // A first start shows no line that would copy nothing; a file, even
        // one without the key its count names, keeps every position it has.
        QTest::newRow("no file: an empty list") << QString() << QStringList{};
        QTest::newRow("saved empty list") << "empty-list.ini" << QStringList{};
        // The count names the last position, not the number of snippets: 0 stands for one snippet,
        // 1 for two, and a saved empty list has -1.
        QTest::newRow("count 0 without its key: one empty snippet")
            << "count-zero-no-key.ini" << QStringList{""};
        QTest::newRow("empty file: one empty snippet") << "empty-file.ini" << QStringList{""};
        QTest::newRow("missing keys load empty")
            << "missing-keys.ini" << QStringList{"first", "", ""};
        QTest::newRow("keys beyond the count ignored")
            << "keys-beyond-count.ini" << QStringList{"kept", "also kept"};
        QTest::newRow("count not a number reads as 0")
            << "count-not-a-number.ini" << QStringList{"only"};
        QTest::newRow("count in hexadecimal") << "count-in-hex.ini" << QStringList{"a", "b", "c"};
        QTest::newRow("small count past the file's end loads as written")
            << "count-past-the-file.ini" << QStringList{"first", "", "", "", "", ""};
        QTest::newRow("damaged count ends at the last key")
            << "count-damaged.ini" << QStringList{"one", "two", "three"};
        QTest::newRow("CRLF as Windows writes it")
            << "windows-crlf.ini" << QStringList{"alpha", "beta", "gamma"};
        QTest::newRow("Windows-1252")
            << "windows-1252.ini"
            << QStringList{QStringLiteral("café crème € 5"), QStringLiteral("Grüße “quoted”")};
        QTest::newRow("UTF-8 with one Windows-1252 line")
            << "mixed-encoding.ini"
            << QStringList{QStringLiteral("café crème"), QStringLiteral("Grüße “quoted” € 5"),
                           QStringLiteral("日本語 😀"), QStringLiteral("naïve")};
        QTest::newRow("UTF-8 with byte-order mark")
            << "utf8-bom.ini" << QStringList{QStringLiteral("Grüße €")};
        // A value loses one pair of matching quotes and keeps the blanks inside them. Quotes of
        // two different kinds, or a single one, are part of the text.
        QTest::newRow("quoted values")
            << "quoted.ini"
            << QStringList{"  padded  ", "single", "\"unbalanced'", "spaced value", "",
                           "a\"b",       "\""};
        QTest::newRow("comments, blanks and names in other case")
            << "comments-and-case.ini" << QStringList{"x ; not a comment", ";semicolon first"};
        QTest::newRow("first section and first key win")
            << "first-wins.ini" << QStringList{"first zero", ""};
        QTest::newRow("sections the program does not use")
            << "other-section.ini" << QStringList{"snippet"};
        QTest::newRow("repeated sections: the first of each counts")
            << "duplicate-sections.ini" << QStringList{"seen", "also seen"};
        QTest::newRow("empty text section above the real one")
            << "empty-text-above.ini" << QStringList{"", ""};
        QTest::newRow("last line without a line end")
            << "no-final-line-end.ini" << QStringList{"a", "no line end"};
        // 21 empty strings for positions 0 to 20, of which three are then filled; the other 18
        // must load as empty snippets.
        QStringList sparse(21);
        sparse[0] = "zero";
        sparse[5] = "five";
        sparse[20] = "twenty";
        QTest::newRow("large count, keys far apart: every key loads")
            << "sparse-large-count.ini" << sparse;
        QTest::newRow("count with a comment reads as 0")
            << "count-with-comment.ini" << QStringList{"a"};
        QTest::newRow("UTF-16 little-endian, as Windows writes it")
            << "utf16-le.ini" << QStringList{QStringLiteral("café"), QStringLiteral("日本語 😀")};
        QTest::newRow("UTF-16 big-endian")
            << "utf16-be.ini" << QStringList{QStringLiteral("Grüße €")};
        QTest::newRow("carriage returns alone for line ends")
            << "cr-line-ends.ini" << QStringList{"alpha", "beta", "gamma"};
        QTest::newRow("byte-order mark before a header inside the file")
            << "bom-before-header.ini" << QStringList{"first", "second"};
    }
    void loadsAtStart() {
        QFETCH(QString, file);
        QFETCH(QStringList, snippets);
        // An empty name stands for the row without a list file: nothing is written, which is not
        // the same as writing an empty file.
        if (!file.isEmpty())
            FormFixture::writeListFile(fixture(file));

        f.openAsIs();

        QCOMPARE(f.lines(), snippets);
        QVERIFY(f.inStep());
        // Without a snippet "Add to Clipboard" opens nothing to choose.
        QCOMPARE(f.form->AddtoClipboard1->menu() == nullptr, snippets.isEmpty());
    }

    // The list a first start shows is the list its save writes.
    void firstStartSavesAnEmptyList() {
        f.openAsIs();

        f.save();

        QCOMPARE(FormFixture::readListFileWithoutRecord(), QByteArray(FormFixture::kEmptyListFile));
    }

    // Lists whose count is past the keys a file holds, or past its lines,
    // with keys missing in between; long enough that the gaps fall across the
    // 64 KiB chunks a load reads.
    void sparseListsLoadEveryKey_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("snippets");

        // Builds a file and the list it stands for from ranges of keys, both ends included. {{0,
        // 1538}, {1700, 3000}} writes 1539 and 1301 keys and leaves positions 1539 to 1699 empty.
        const auto list = [](qint32 count, const QList<QPair<qint32, qint32>> &keyed) {
            QByteArray file = "[numlines]\nvalue=" + QByteArray::number(count) + "\n[text]\n";
            QStringList snippets;
            for (const auto &[first, last] : keyed) {
                // Growing the list fills the gap before this range with empty strings. The ranges
                // must ascend, as a lower one after a higher would cut the list short.
                snippets.resize(last + 1);
                for (qint32 position = first; position <= last; ++position) {
                    const QString snippet =
                        QStringLiteral("snippet %1 of a list with gaps in it").arg(position);
                    // A line takes 36 bytes plus twice the digits of its position, so 44 for
                    // position 1700. With count 9000 the headers and keys 0 to 1538 come to 65525
                    // bytes; the line of key 1700 therefore starts 11 bytes before the 64 KiB
                    // chunk ends and is cut there.
                    file += QByteArray::number(position) + '=' + snippet.toUtf8() + '\n';
                    snippets[position] = snippet;
                }
            }
            return std::pair{file, snippets};
        };
        const auto row = [](const char *name, const std::pair<QByteArray, QStringList> &made,
                            qsizetype length) {
            QStringList snippets = made.second;
            // The list made above ends at its last key. Where the count is taken as written, the
            // empty snippets after that key are added here: last key 3000 and count 9000 give 9001
            // lines.
            snippets.resize(length);
            QTest::newRow(name) << made.first << snippets;
        };
        // The last key and the count are both 10001, so the list has 10002 positions, with 100 to
        // 5000 empty.
        row("keys 0-99 and 5001-10001, count 10001", list(10'001, {{0, 99}, {5'001, 10'001}}),
            10'002);
        // Keys 0 to 1999 take 85780 bytes, so the gap after them lies in the second chunk. The
        // count of 12000 is over 10000 and past the last key, so the list ends at key 11001.
        row("gap past the first chunk, count past the file and 10000",
            list(12'000, {{0, 1'999}, {3'000, 3'500}, {11'000, 11'001}}), 11'002);
        // The first key after the gap is cut by the first chunk's end.
        row("gap at the first chunk's end, count within 10000",
            list(9'000, {{0, 1'538}, {1'700, 3'000}}), 9'001);
        // The gap from 2 to 69999 is 69998 empty snippets, below the 1000000 at which a file is
        // refused.
        row("count past the last key and 10000: the list ends at the last key",
            list(2'000'000'000, {{0, 1}, {70'000, 70'000}}), 70'001);
    }
    void sparseListsLoadEveryKey() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, snippets);
        FormFixture::writeListFile(file);

        ErrorRecorder errors;
        f.openAsIs();

        QCOMPARE(errors.shown.size(), 0);
        QCOMPARE(f.form->listbox->count(), snippets.size());
        QCOMPARE(f.lines(), snippets);
    }

    // A file that cannot be made sense of is not taken for empty: the error
    // names it, the list stays as it was, and no save replaces the file.
    void unreadableFileIsKept_data() {
        // The reason as it stands in the middle of the message; the test puts the path before it
        // and the full stop after it.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("why");
        QTest::newRow("UTF-16 cut off inside a character")
            << "utf16-cut-off.ini"
            << "it is UTF-16 with an odd number of bytes";
        QTest::newRow("keys too far apart to hold the empty snippets between them")
            << "sparse-keys-far-apart.ini"
            << "its keys under [text] would leave more than 1000000 empty snippets between them";
    }
    void unreadableFileIsKept() {
        QFETCH(QString, file);
        QFETCH(QString, why);
        const QByteArray bytes = fixture(file);
        FormFixture::writeListFile(bytes);
        // The recorder has to be there before the window opens, as the first of the two errors
        // comes from the load at the start.
        ErrorRecorder errors;
        f.openAsIs();
        // Gives the list something to save, so that the refusal cannot be put down to there being
        // no change.
        f.add("new");

        f.form->SaveList1->trigger();

        QCOMPARE(errors.shown.size(), 2);
        QCOMPARE(errors.shown.at(0).second,
                 QStringLiteral("Unable to read %1: %2.").arg(listFilePath(), why));
        // Only the start of the message is compared; what follows the reason is left open.
        QVERIFY(errors.shown.at(1).second.startsWith(
            QStringLiteral("Unable to write to %1: it could not be read").arg(listFilePath())));
        QCOMPARE(f.lines(), QStringList{"new"});
        // Compared byte for byte with the fixture, since the refused save must not have touched
        // the file.
        QCOMPARE(FormFixture::readListFile(), bytes);
    }

    void loadListReplacesUnsavedChanges() {
        FormFixture::writeListFile(fixture("windows-crlf.ini"));
        f.openAsIs();
        f.add("unsaved");
        f.form->listbox->setCurrentRow(0);
        // Deletes "alpha", the current line. With "unsaved" added as well, the load has both an
        // addition and a removal to undo.
        QTest::keyClick(f.form->listbox, Qt::Key_Delete);

        load();
        QCOMPARE(f.lines(), (QStringList{"alpha", "beta", "gamma"}));
        QVERIFY(f.inStep());
        // A second load with nothing changed shows that loading replaces the list and does not add
        // to it.
        load();
        QCOMPARE(f.lines(), (QStringList{"alpha", "beta", "gamma"}));
        QVERIFY(f.inStep());

        // A sub-entry of the reloaded list still copies its own snippet.
        f.subentries().at(1)->trigger();
        QCOMPARE(FormFixture::clipboard(), QStringLiteral("beta"));
    }

    // "before" is the file at the load, null for none; "snippets" is the list put on screen after
    // the load; "after" is what the save must write, byte for byte apart from the record.
    void saveWrites_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("snippets");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("new file") << QByteArray() << QStringList{"alpha", "beta"}
                                  << QByteArray("[numlines]\nvalue=1\n[text]\n0=alpha\n1=beta\n");
        // Even with no snippet left to write, the line ends follow the old file.
        QTest::newRow("empty list: -1 and no text section")
            << fixture("windows-crlf.ini") << QStringList{}
            << QByteArray("[numlines]\r\nvalue=-1\r\n");
        // A count of 4 covers keys 0 to 4, so the load took all five and the save may replace them
        // all.
        QTest::newRow("keys of a longer list vanish")
            << QByteArray("[numlines]\nvalue=4\n[text]\n0=a\n1=b\n2=c\n3=d\n4=e\n")
            << QStringList{"x", "y"} << QByteArray("[numlines]\nvalue=1\n[text]\n0=x\n1=y\n");
        QTest::newRow("other sections kept as they were, ours move to the end")
            << fixture("other-section.ini") << QStringList{"new"}
            << QByteArray("[window]\nleft = 10 ; kept as written\n\n[later]\nkey=value\n"
                          "[numlines]\nvalue=0\n[text]\n0=new\n");
        // What no load has read is never erased: ours go ahead of the repeats.
        QTest::newRow("repeated sections kept as they were, after ours")
            << fixture("duplicate-sections.ini") << QStringList{"seen", "new"}
            << QByteArray("; edited by hand: the list pasted twice\n[numlines]\nvalue=1\n[text]\n"
                          "0=seen\n1=new\n[Text]\n0=never shown\n1=nor this\n[numlines]\n"
                          "value=5\n[other]\nkey=value\n");
        QTest::newRow("empty text section above the real one")
            << fixture("empty-text-above.ini") << QStringList{"x"}
            << QByteArray("[numlines]\nvalue=0\n[text]\n0=x\n[text]\n0=real first\n"
                          "1=real second\n");
        // The lone byte E9 is not valid UTF-8 and is read as Windows-1252; it goes back as C3 A9.
        // The lines the save adds take the file's CRLF.
        QTest::newRow("Windows-1252 file comes back as UTF-8 with its own line ends")
            << QByteArray("[other]\r\nname=Andr\xe9\r\n") << QStringList{"é"}
            << QByteArray("[other]\r\nname=Andr\xc3\xa9\r\n[numlines]\r\nvalue=0\r\n"
                          "[text]\r\n0=\xc3\xa9\r\n");
        // The encoding is decided line by line: C3 A9 stays as it is, while E9 on the next line is
        // read as Windows-1252 and turned into the same two bytes.
        QTest::newRow("UTF-8 file with one Windows-1252 line: each line kept as it read")
            << QByteArray("[other]\nname=Andr\xc3\xa9\nold=Andr\xe9\n") << QStringList{"é"}
            << QByteArray("[other]\nname=Andr\xc3\xa9\nold=Andr\xc3\xa9\n[numlines]\nvalue=0\n"
                          "[text]\n0=\xc3\xa9\n");
        // Keys under "text" that no load has shown stay, byte for byte,
        // after ours: past a count that reads as 0 or too small, names that
        // are no position, and repeats of a name.
        const QByteArray fourKeys("[text]\n0=a\n1=b\n2=c\n3=d\n");
        QTest::newRow("count with a comment: the keys it hid stay")
            << fixture("count-with-comment.ini") << QStringList{"a", "x"}
            << QByteArray("[numlines]\nvalue=1\n[text]\n0=a\n1=x\n1=b\n2=c\n3=d\n");
        // "3." is not a number and reads as 0, so the load took key 0 alone. The save removes that
        // one and needs a text header for the other three, though an empty list by itself writes
        // none.
        QTest::newRow("count with a point, list emptied: the keys stay under a text header")
            << "[numlines]\nvalue=3.\n" + fourKeys << QStringList{}
            << QByteArray("[numlines]\nvalue=-1\n[text]\n1=b\n2=c\n3=d\n");
        QTest::newRow("count with an exponent")
            << "[numlines]\nvalue=1e3\n" + fourKeys << QStringList{"z"}
            << QByteArray("[numlines]\nvalue=0\n[text]\n0=z\n1=b\n2=c\n3=d\n");
        // Nothing was loaded, so key 0 of the file stays beside the new key 0. Ours stands first,
        // and as the first key wins, the next load reads "new".
        QTest::newRow("negative count: no key was loaded")
            << "[numlines]\nvalue=-5\n" + fourKeys << QStringList{"new"}
            << QByteArray("[numlines]\nvalue=0\n[text]\n0=new\n0=a\n1=b\n2=c\n3=d\n");
        // The load took keys 0 and 1. The third snippet becomes key 2 ahead of the file's own key
        // 2, and both are kept.
        QTest::newRow("count below the last key")
            << fixture("keys-beyond-count.ini") << QStringList{"x", "y", "z"}
            << QByteArray("[numlines]\nvalue=2\n[text]\n0=x\n1=y\n2=z\n2=beyond the count\n"
                          "3=beyond too\n");
        // The load took the first 0 and the 1, so those two go. "01" and "-1" are not the
        // positions 1 and -1 but names like any other. The comment and the blank line are not
        // kept, and "k=v" gains the line end it lacked, or our header would run on from it.
        QTest::newRow("names that are no position, and repeats")
            << QByteArray(
                   "[numlines]\r\nvalue=1\r\n[text]\r\n0=a\r\nname = kept\r\n1=b\r\n"
                   "0=repeat\r\n01=zero one\r\n-1=minus\r\n; a comment\r\n\r\n[other]\r\nk=v")
            << QStringList{"p"}
            << QByteArray("[other]\r\nk=v\r\n[numlines]\r\nvalue=0\r\n[text]\r\n0=p\r\n"
                          "name = kept\r\n0=repeat\r\n01=zero one\r\n-1=minus\r\n");
        // Files in other encodings and with other line ends are written back
        // as they came.
        QTest::newRow("UTF-16 little-endian comes back in UTF-16")
            << fixture("utf16-le.ini") << QStringList{"é", "new"}
            << utf16("[numlines]\r\nvalue=1\r\n[text]\r\n0=é\r\n1=new\r\n",
                     QStringConverter::Utf16LE);
        QTest::newRow("UTF-16 big-endian comes back in UTF-16")
            << fixture("utf16-be.ini") << QStringList{"€"}
            << utf16("[numlines]\nvalue=0\n[text]\n0=€\n", QStringConverter::Utf16BE);
        QTest::newRow("carriage returns alone come back")
            << QByteArray("[other]\rk=v\r[numlines]\rvalue=0\r[text]\r0=old\r")
            << QStringList{"a", "b"}
            << QByteArray("[other]\rk=v\r[numlines]\rvalue=1\r[text]\r0=a\r1=b\r");
        // The mark stood before a header of ours, and the save writes that header anew without it.
        QTest::newRow("byte-order mark before our header inside the file")
            << fixture("bom-before-header.ini") << QStringList{"first", "second", "third"}
            << QByteArray("[numlines]\nvalue=2\n[text]\n0=first\n1=second\n2=third\n");
        // Quotes are added where reading would strip blanks or a pair of quotes. A single quote
        // mark has no partner to be stripped with, and "=", ";" and brackets after the first "="
        // are plain text, so those two values stay bare.
        QTest::newRow("values the reading rules would change are quoted")
            << QByteArray() << QStringList{" a", "b\t", "'c'", "\"", "  ", "x=y;[z]"}
            << QByteArray("[numlines]\nvalue=5\n[text]\n0=\" a\"\n1=\"b\t\"\n2=\"'c'\"\n"
                          "3=\"\n4=\"  \"\n5=x=y;[z]\n");
    }
    void saveWrites() {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, snippets);
        QFETCH(QByteArray, after);
        // Null means no file, which differs from an empty file; isEmpty() would mix up the two.
        if (!before.isNull())
            FormFixture::writeListFile(before);
        f.openAsIs();
        // The list is filled after the load, so the save has to tell the keys this load took from
        // the rest of the file.
        f.fill(snippets);

        f.save();

        QCOMPARE(FormFixture::readListFileWithoutRecord(), after);
        QCOMPARE(f.lines(), snippets);
        // The next load reads what was saved.
        load();
        QCOMPARE(f.lines(), snippets);
    }

    // A save replaces only the keys the list on screen stands for: those its
    // load took, then those the last save wrote. Snippets the file gained
    // since, and every snippet of a file that was not there at the load, join
    // the list (the file's first, as another machine wrote it).
    void keysTheLoadDidNotTakeStay_data() {
        QTest::addColumn<QByteArray>("atLoad"); // null: no file
        QTest::addColumn<QByteArray>("atSave");
        QTest::addColumn<QStringList>("snippets");
        QTest::addColumn<QByteArray>("after");

        const QByteArray two("[numlines]\nvalue=1\n[text]\n0=a\n1=b\n");
        // The load took keys 0 and 1. Keys 2 and 3 came later, so they join the two on screen:
        // four snippets, count 3.
        QTest::newRow("keys added since the load")
            << two << QByteArray("[numlines]\nvalue=3\n[text]\n0=a\n1=b\n2=c\n3=d\n")
            << QStringList{"a", "b"}
            << QByteArray("[numlines]\nvalue=3\n[text]\n0=a\n1=b\n2=c\n3=d\n");
        // The load found nothing, so both snippets of the file are new to the list. They keep
        // positions 0 and 1, and "x" moves to 2.
        QTest::newRow("no file at the load")
            << QByteArray() << two << QStringList{"x"}
            << QByteArray("[numlines]\nvalue=2\n[text]\n0=a\n1=b\n2=x\n");
        // The file is the same at both times, so nothing joins and "c" is simply the list's own
        // third snippet.
        QTest::newRow("a longer list than the load's") << two << two << QStringList{"a", "b", "c"}
                                                       << QByteArray("[numlines]\nvalue=2\n[text]\n"
                                                                     "0=a\n1=b\n2=c\n");
    }
    void keysTheLoadDidNotTakeStay() {
        QFETCH(QByteArray, atLoad);
        QFETCH(QByteArray, atSave);
        QFETCH(QStringList, snippets);
        QFETCH(QByteArray, after);
        if (!atLoad.isNull())
            FormFixture::writeListFile(atLoad);
        f.openAsIs();
        f.fill(snippets);
        // Changes the file after the window has loaded it and before it saves. Written any
        // earlier, it would be what the load took.
        FormFixture::writeListFile(atSave);

        f.save();
        QCOMPARE(FormFixture::readListFileWithoutRecord(), after);
        // The list now stands for what the save wrote: saving again changes
        // nothing.
        f.save();
        QCOMPARE(FormFixture::readListFileWithoutRecord(), after);
    }

    void roundTrip_data() {
        QTest::addColumn<QStringList>("snippets");
        QTest::newRow("blanks and tabs at the ends") << QStringList{" lead", "trail ", "\tboth\t"};
        QTest::newRow("two blanks and a tab") << QStringList{"  ", "\t"};
        // Reading takes off one pair of matching quotes, so such values need a further pair around
        // them in the file to come back whole.
        QTest::newRow("quotes at both ends")
            << QStringList{"\"double\"", "'single'", "\"\"", "''", "\"mixed'", "'\"x\"'"};
        QTest::newRow("INI syntax inside") << QStringList{"a=b", "; c", "[numlines]", "=", "[x]"};
        QTest::newRow("non-ASCII") << QStringList{QStringLiteral("naïve café"),
                                                  QStringLiteral("日本語"), QStringLiteral("😀")};
        QTest::newRow("longer than 2047 characters") << QStringList{QString(3000, u'x')};
        QTest::newRow("duplicates and empties") << QStringList{"same", "", "same"};
    }
    void roundTrip() {
        QFETCH(QStringList, snippets);
        f.open();
        f.fill(snippets);
        f.save();
        // Empties the list on screen, so that the lines compared below can only have come from the
        // file.
        f.form->clearsnippets();

        load();

        QCOMPARE(f.lines(), snippets);
        QVERIFY(f.inStep());
    }

    void failedSave_data() {
        QTest::addColumn<Blocker>("blocker");
        QTest::newRow("configuration folder blocked by a file") << Blocker::FolderIsAFile;
        QTest::newRow("disk full") << Blocker::DiskFull;
    }
    // Makes a save fail in one of two ways and checks that there is one error, that the list keeps
    // its snippets and, where there was a file, that it is unchanged.
    void failedSave() {
        QFETCH(Blocker, blocker);
        // Engaged for one of the rows only; as a local it is destroyed when the test returns,
        // before cleanup() runs.
        std::optional<BlockedConfigFolder> blocked;
        if (blocker == Blocker::FolderIsAFile) {
            blocked.emplace();
            QVERIFY(blocked->isValid());
        }
        const QByteArray old = fixture("windows-crlf.ini");
        // The other row has no folder to put a list file in, so it starts without one.
        if (blocker == Blocker::DiskFull)
            FormFixture::writeListFile(old);
        f.openAsIs();
        const QStringList shown = f.lines();
        // The new list is the old one with 1000 characters more, so its file must be longer than
        // the old one, whose size is the limit set below.
        f.fill(shown + QStringList{QString(1000, u'n')});
        const QStringList inMemory = f.lines();

        ErrorRecorder errors;
        {
            // The limit holds for every file the process writes, so it is in force for the save
            // alone and lifted before the checks.
            FileSizeLimit limit(static_cast<rlim_t>(old.size()));
            QVERIFY(limit.active());
            f.form->SaveList1->trigger();
        }

        // One message and no more, and unlike a refused save it gives no reason after the path.
        QCOMPARE(errors.shown.size(), 1);
        QCOMPARE(errors.shown.at(0).second,
                 QStringLiteral("Unable to write to %1.").arg(listFilePath()));
        // The failed save must leave the list on screen as it was, with the long snippet still in
        // it.
        QCOMPARE(f.lines(), inMemory);
        QVERIFY(f.inStep());
        // Only this row had a file before the save: it must hold its old bytes and be the one file
        // in its folder.
        if (blocker == Blocker::DiskFull) {
            QCOMPARE(FormFixture::readListFile(), old);
            QCOMPARE(QDir(QFileInfo(listFilePath()).path()).entryList(QDir::Files),
                     QStringList{"Quillnest.ini"}); // no half-written file left behind
        }
    }
};

QUILLNEST_TEST_MAIN(TestListFile)
#include "tst_listfile.moc"
