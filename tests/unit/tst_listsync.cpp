// A list file that another machine's list reaches through a sync tool while
// the program runs: a save merges what it has not seen into its own list,
// writes the merge, and shows it.

#include "errorrecorder.h"
#include "formfixture.h"
#include "storage/conflictcopies.h"
#include "storage/listfilestate.h"
#include "storage/listrecord.h"
#include "testmain.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

namespace {
// A list file as a save writes it; with the record of the versions its list
// grew from, as Quillnest saves it, or without, as a program that keeps no
// record writes it.
QByteArray listFileBytes(const QStringList &snippets,
                         const std::optional<ListRecord> &record = {}) {
    QByteArray bytes = "[numlines]\nvalue=" + QByteArray::number(snippets.size() - 1) + '\n';
    if (!snippets.isEmpty())
        bytes += "[text]\n";
    for (qsizetype position = 0; position < snippets.size(); ++position)
        bytes += QByteArray::number(position) + '=' + snippets.at(position).toUtf8() + '\n';
    if (record)
        bytes += recordLines(*record, "\n");
    return bytes;
}

// Who wrote the version that arrives: Quillnest on another machine, which
// records that it grew from the version this one loaded, or a program that
// keeps no record (the Windows version, a text editor).
enum class Writer { Quillnest, NoRecord };
// How it arrives: a sync tool renames a new file over the old one, an editor
// writes the file where it stands. Or the file goes.
enum class Arrival { Renamed, WrittenInPlace, Removed };

void arrive(const QStringList &snippets, Arrival arrival, const QStringList &grewFrom,
            Writer writer = Writer::Quillnest) {
    if (arrival == Arrival::Removed) {
        QVERIFY(QFile::remove(listFilePath()));
        return;
    }
    const QByteArray bytes =
        listFileBytes(snippets, writer == Writer::NoRecord
                                    ? std::nullopt
                                    : std::optional(ListRecord{versionOf(snippets),
                                                               versionOf(snippets),
                                                               {{versionOf(grewFrom)}, {}}}));
    if (arrival == Arrival::WrittenInPlace) {
        FormFixture::writeListFile(bytes);
        return;
    }
    QSaveFile file(listFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    QVERIFY(file.commit());
}
} // namespace

class TestListSync : public QObject {
    Q_OBJECT

    FormFixture f;

    void startWith(const QStringList &snippets) {
        FormFixture::writeListFile(listFileBytes(snippets));
        f.openAsIs();
    }
    static QStringList fileList() { return loadListFile(listFilePath()).snippets.toStringList(); }
    // Where Syncthing puts a conflict copy of the list file.
    static QString copyBeside() {
        return QFileInfo(listFilePath())
            .absoluteDir()
            .filePath(QStringLiteral("Quillnest.sync-conflict-20261216-101500-ABCD123.ini"));
    }
    static void writeCopy(const QString &path, const QByteArray &bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

private Q_SLOTS:
    void cleanup() {
        f.close();
        FormFixture::removeListFile(); // a link too, not what it points to
    }

    void saveMergesWhatItHasNotSeen_data() {
        QTest::addColumn<QStringList>("atLoad");
        QTest::addColumn<QStringList>("ours");
        QTest::addColumn<QStringList>("theirs"); // written before the save
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<Arrival>("arrival");
        QTest::addColumn<QStringList>("saved");

        QTest::newRow("another machine's addition stays beside ours")
            << QStringList{"shared line"} << QStringList{"shared line", "from the desktop"}
            << QStringList{"shared line", "from the laptop"} << Writer::Quillnest
            << Arrival::Renamed
            << QStringList{"shared line", "from the laptop", "from the desktop"};
        QTest::newRow("a removal on each side")
            << QStringList{"a", "b", "c"} << QStringList{"a", "c"} << QStringList{"b", "c"}
            << Writer::Quillnest << Arrival::WrittenInPlace << QStringList{"c"};
        QTest::newRow("a removal on each side, by a program that keeps no record there: union")
            << QStringList{"a", "b", "c"} << QStringList{"a", "c"} << QStringList{"b", "c"}
            << Writer::NoRecord << Arrival::WrittenInPlace << QStringList{"b", "c", "a"};
        QTest::newRow("Delete Full List here, an addition there")
            << QStringList{"a", "b"} << QStringList{} << QStringList{"a", "b", "new"}
            << Writer::Quillnest << Arrival::Renamed << QStringList{"new"};
        QTest::newRow("the same list written again: ours as it stands")
            << QStringList{"a", "b"} << QStringList{"b"} << QStringList{"a", "b"}
            << Writer::NoRecord << Arrival::Renamed << QStringList{"b"};
        QTest::newRow("the file gone: no list emptied elsewhere")
            << QStringList{"a", "b"} << QStringList{"a", "b", "c"} << QStringList{}
            << Writer::Quillnest << Arrival::Removed << QStringList{"a", "b", "c"};
    }

    void saveMergesWhatItHasNotSeen() {
        QFETCH(QStringList, atLoad);
        QFETCH(QStringList, ours);
        QFETCH(QStringList, theirs);
        QFETCH(Writer, writer);
        QFETCH(Arrival, arrival);
        QFETCH(QStringList, saved);
        startWith(atLoad);
        f.fill(ours);
        arrive(theirs, arrival, atLoad, writer);

        f.save();

        QCOMPARE(fileList(), saved);
        QCOMPARE(f.lines(), saved); // shown at once
        // What the save wrote is now seen: a second save writes the same.
        f.save();
        QCOMPARE(fileList(), saved);
    }

    // Our own save is no other machine's: a snippet removed after it stays
    // removed.
    void ownSaveIsNotMergedBack() {
        startWith({"a"});
        f.fill({"a", "b"});
        f.save();
        f.fill({"a"});
        f.save();
        QCOMPARE(fileList(), QStringList{"a"});
    }

    // A change that reaches the file while the program runs shows without a
    // save: the file's list where nothing here is unsaved, else the merge,
    // which the next save writes. The file itself is left as it came.
    void changeIsTakenIn_data() {
        QTest::addColumn<QStringList>("atLoad");
        QTest::addColumn<QStringList>("ours");
        QTest::addColumn<QStringList>("theirs"); // from another machine's Quillnest
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("nothing unsaved: the file's list, in its order")
            << QStringList{"a", "b"} << QStringList{"a", "b"} << QStringList{"b", "c", "a"}
            << QStringList{"b", "c", "a"};
        QTest::newRow("nothing unsaved, the file emptied elsewhere")
            << QStringList{"a", "b"} << QStringList{"a", "b"} << QStringList{} << QStringList{};
        QTest::newRow("an unsaved addition merges")
            << QStringList{"shared line"} << QStringList{"shared line", "from the desktop"}
            << QStringList{"shared line", "from the laptop"}
            << QStringList{"shared line", "from the laptop", "from the desktop"};
        QTest::newRow("Delete Full List unsaved, an addition there")
            << QStringList{"a", "b"} << QStringList{} << QStringList{"a", "b", "new"}
            << QStringList{"new"};
        QTest::newRow("the same list written again: nothing changes")
            << QStringList{"a"} << QStringList{"a", "mine"} << QStringList{"a"}
            << QStringList{"a", "mine"};
    }

    void changeIsTakenIn() {
        QFETCH(QStringList, atLoad);
        QFETCH(QStringList, ours);
        QFETCH(QStringList, theirs);
        QFETCH(QStringList, shown);
        startWith(atLoad);
        f.fill(ours);
        arrive(theirs, Arrival::Renamed, atLoad);
        const QByteArray arrived = FormFixture::readListFile();

        ErrorRecorder errors;
        f.form->listfileChanged();
        QCOMPARE(errors.shown.size(), 0);

        QCOMPARE(f.lines(), shown);
        QCOMPARE(FormFixture::readListFile(), arrived);
        f.save();
        QCOMPARE(fileList(), shown);
    }

    // Taking a change in leaves the window as the user left it: hidden stays
    // hidden, and the selection stays on its snippet.
    void changeKeepsTheWindowAsItWas() {
        startWith({"a", "b", "c"});
        f.form->listbox->setCurrentRow(2);
        f.form->hide();
        arrive({"x", "a", "b", "c"}, Arrival::Renamed, {"a", "b", "c"});

        f.form->listfileChanged();

        QCOMPARE(f.lines(), (QStringList{"x", "a", "b", "c"}));
        QCOMPARE(f.form->listbox->selectedRow(), 3);
        QVERIFY(f.form->isHidden());
    }

    // An open menu would lose its entries under the pointer, and a look from
    // inside a box could open a box inside it, and another inside that.
    void openMenuOrBoxIsLeftAlone_data() {
        QTest::addColumn<bool>("box");
        QTest::newRow("a menu") << false;
        QTest::newRow("a box") << true;
    }

    void openMenuOrBoxIsLeftAlone() {
        QFETCH(bool, box);
        startWith({"a"});
        QDialog dialog(f.form.get());
        dialog.setModal(true);
        QWidget *open = box ? static_cast<QWidget *>(&dialog) : f.form->PopupMenu;
        if (box)
            dialog.show();
        else
            f.form->PopupMenu->popup(QPoint(10, 10));
        QVERIFY(QApplication::activePopupWidget() || QApplication::activeModalWidget());
        arrive({"a", "b"}, Arrival::Renamed, {"a"});

        f.form->listfileChanged();
        QCOMPARE(f.lines(), QStringList{"a"});

        open->close();
        QTRY_COMPARE(f.lines(), (QStringList{"a", "b"}));
    }

    // A changed file that cannot be read is named, and guarded as any
    // unreadable list file: the list stays, and no save replaces the file.
    void unreadableChangeIsNamed() {
        startWith({"a"});
        f.fill({"a", "unsaved"});
        QVERIFY(QFile::remove(listFilePath()));
        QVERIFY(QDir().mkdir(listFilePath()));

        ErrorRecorder errors;
        QVERIFY(!TForm1::guard([this] { f.form->listfileChanged(); }));
        QCOMPARE(errors.shown.size(), 1);
        QVERIFY(errors.shown.at(0).second.startsWith("Unable to read " + listFilePath()));
        QCOMPARE(f.lines(), (QStringList{"a", "unsaved"}));

        f.form->SaveList1->trigger();
        QCOMPARE(errors.shown.size(), 2);
        QVERIFY(errors.shown.at(1).second.startsWith("Unable to write to " + listFilePath()));
        QVERIFY(QFileInfo(listFilePath()).isDir());
        QVERIFY(QDir().rmdir(listFilePath()));
    }

    // The real watch: a sync tool's rename over the list, straight or at the
    // end of a link into a synced folder, shows without anything else done.
    void renameOverTheListShows_data() {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("the list file itself") << false;
        QTest::newRow("a link to a synced folder's file") << true;
    }

    void renameOverTheListShows() {
        QFETCH(bool, throughLink);
        QTemporaryDir synced;
        if (throughLink)
            QVERIFY(QFile::link(synced.filePath(QStringLiteral("Quillnest.ini")), listFilePath()));
        startWith({"shared line"});

        arrive({"shared line", "from the laptop"}, Arrival::Renamed, {"shared line"});
        QTRY_COMPARE(f.lines(), (QStringList{"shared line", "from the laptop"}));
        // Then the file is written in place, which only a watch on the file
        // that was renamed in sees.
        arrive({"from the laptop"}, Arrival::WrittenInPlace, {"shared line", "from the laptop"});
        QTRY_COMPARE(f.lines(), QStringList{"from the laptop"});
    }

    void conflictCopyNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("copy");
        QTest::newRow("Syncthing") << "Quillnest.sync-conflict-20261216-101500-ABCD123.ini" << true;
        QTest::newRow("Nextcloud") << "Quillnest (conflicted copy 2026-12-16 101500).ini" << true;
        QTest::newRow("Dropbox") << "Quillnest (laptop's conflicted copy 2026-12-16).ini" << true;
        QTest::newRow("Dropbox, a second copy of the day")
            << "Quillnest (Ann’s PC's conflicted copy 2026-12-16 (1)).ini" << true;
        QTest::newRow("the list itself") << "Quillnest.ini" << false;
        QTest::newRow("Syncthing's temporary file") << ".syncthing.Quillnest.ini.tmp" << false;
        QTest::newRow("another list's copy")
            << "Other.sync-conflict-20261216-101500-ABCD123.ini" << false;
        QTest::newRow("another ending")
            << "Quillnest.sync-conflict-20261216-101500-ABCD123.txt" << false;
        QTest::newRow("a save's temporary file") << "Quillnest.ini.AbCdEf" << false;
        QTest::newRow("a name like a copy's, cut short")
            << "Quillnest.sync-conflict-20261216.ini" << false;
        QTest::newRow("Syncthing, a device id in small letters")
            << "Quillnest.sync-conflict-20261216-101500-abcd123.ini" << false;
        QTest::newRow("Nextcloud, digits of another script")
            << "Quillnest (conflicted copy 2026-12-16 ١٠١٥٠٠).ini" << false;
        QTest::newRow("Dropbox, nobody's")
            << "Quillnest ('s conflicted copy 2026-12-16).ini" << false;
        QTest::newRow("Dropbox, brackets in the name")
            << "Quillnest (Ann (home)'s conflicted copy 2026-12-16 (12)).ini" << true;
        QTest::newRow("Dropbox, no number in the last brackets")
            << "Quillnest (laptop's conflicted copy 2026-12-16 ()).ini" << false;
    }

    void conflictCopyNames() {
        QFETCH(QString, name);
        QFETCH(bool, copy);
        QCOMPARE(isConflictCopyName(QStringLiteral("Quillnest.ini"), name), copy);
    }

    // Copies join the list with every line it lacks (their base is unknown,
    // so nothing goes), and go once the list is saved. One that cannot be
    // read stays where it is, and is named once.
    void conflictCopiesJoinAndGo() {
        startWith({"a", "b"});
        const QDir folder = QFileInfo(listFilePath()).absoluteDir();
        const QString syncthing =
            folder.filePath("Quillnest.sync-conflict-20261216-101500-ABCD123.ini");
        const QString nextcloud =
            folder.filePath("Quillnest (conflicted copy 2026-12-16 101500).ini");
        const QString damaged =
            folder.filePath("Quillnest (laptop's conflicted copy 2026-12-16).ini");
        for (const auto &[path, bytes] :
             {std::pair{syncthing, listFileBytes({"b", "c"})},
              std::pair{nextcloud, listFileBytes({"a", "d", "d"})},
              std::pair{damaged, QByteArray("\xFF\xFE[\0", 5)}}) // UTF-16 cut short
            writeCopy(path, bytes);

        ErrorRecorder errors;
        TForm1::guard([this] { f.form->listfileChanged(); });

        // In the order of the copies' names: Nextcloud's, then Syncthing's.
        QCOMPARE(f.lines(), (QStringList{"a", "b", "d", "d", "c"}));
        QCOMPARE(fileList(), f.lines());
        QVERIFY(!QFile::exists(syncthing));
        QVERIFY(!QFile::exists(nextcloud));
        QCOMPARE(errors.shown.size(), 1);
        QVERIFY(errors.shown.at(0).second.startsWith("Unable to read " + damaged));
        QVERIFY(QFile::exists(damaged));
        TForm1::guard([this] { f.form->listfileChanged(); });
        QCOMPARE(errors.shown.size(), 1);
        QVERIFY(QFile::remove(damaged));
    }

    // A copy taken in whose save failed holds lines that the window alone
    // has besides: it stays until a save has put them in the list file.
    void copyStaysUntilASaveHoldsIt() {
        startWith({"a"});
        const QString copy = copyBeside();
        writeCopy(copy, listFileBytes({"a", "from the copy"}));

        ErrorRecorder errors;
        {
            // Every attempt finds the file replaced again; then the version
            // loaded is back, as if nothing had happened to the file.
            const QString loaded = listFilePath() + QStringLiteral(".loaded");
            QCOMPARE(::link(QFile::encodeName(listFilePath()).constData(),
                            QFile::encodeName(loaded).constData()),
                     0);
            const Seam<void()>::Override busy(f.form->listfile->beforeLastLook,
                                              [] { arrive({"a"}, Arrival::Renamed, {"a"}); });
            QVERIFY(!TForm1::guard([this] { f.form->listfileChanged(); }));
            QCOMPARE(std::rename(QFile::encodeName(loaded).constData(),
                                 QFile::encodeName(listFilePath()).constData()),
                     0);
        }
        QCOMPARE(errors.shown.size(), 1);
        QVERIFY(errors.shown.at(0).second.startsWith("Unable to write to " + listFilePath()));
        QCOMPARE(f.lines(), (QStringList{"a", "from the copy"}));

        QVERIFY(TForm1::guard([this] { f.form->listfileChanged(); }));
        QVERIFY2(QFile::exists(copy), "the copy went while only the window held its lines");
        QCOMPARE(f.lines(), (QStringList{"a", "from the copy"}));

        f.form->SaveList1->trigger();
        QVERIFY(TForm1::guard([this] { f.form->listfileChanged(); }));
        QVERIFY(!QFile::exists(copy));
        QCOMPARE(fileList(), (QStringList{"a", "from the copy"}));
        QCOMPARE(errors.shown.size(), 1);
    }

    // A copy that changes nothing on screen goes at once where the file
    // holds what the window shows; where the window alone holds the copy's
    // lines besides (typed here too, unsaved), only after a save.
    void copyThatChangesNothing_data() {
        QTest::addColumn<QStringList>("atLoad");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("copied");
        QTest::addColumn<bool>("saved");
        QTest::newRow("the window as the file: no save")
            << QStringList{"a", "b"} << QStringList{"a", "b"} << QStringList{"b"} << false;
        QTest::newRow("the copy's line in the window unsaved: saved first")
            << QStringList{"a"} << QStringList{"a", "b"} << QStringList{"a", "b"} << true;
    }

    void copyThatChangesNothing() {
        QFETCH(QStringList, atLoad);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, copied);
        QFETCH(bool, saved);
        startWith(atLoad);
        f.fill(shown);
        const QString copy = copyBeside();
        writeCopy(copy, listFileBytes(copied));
        const std::optional<FileStamp> before = fileStamp(listFilePath());

        f.form->listfileChanged();

        QVERIFY(!QFile::exists(copy));
        QCOMPARE(f.lines(), shown);
        QCOMPARE(fileStamp(listFilePath()) != before, saved);
        QCOMPARE(fileList(), shown);
    }

    // Files that only look like conflict copies bring nothing and stay:
    // a link (a peer's link, synced as a link, could lead to any file of
    // this machine), a file far larger than the list, one with no snippet.
    void notCopiesAreLeftAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("boxes");
        QTest::newRow("a link to a file elsewhere") << "link" << 0;
        QTest::newRow("a file far larger than the list") << "huge" << 1;
        QTest::newRow("an empty file") << "empty" << 0;
        QTest::newRow("a file that is no list") << "text" << 0;
    }

    void notCopiesAreLeftAlone() {
        QFETCH(QString, kind);
        QFETCH(int, boxes);
        startWith({"a"});
        const QString copy = copyBeside();
        QTemporaryDir elsewhere;
        const QString secret = elsewhere.filePath("secret.ini");
        {
            QFile target(kind == "link" ? secret : copy);
            QVERIFY(target.open(QIODevice::WriteOnly));
            if (kind == "link")
                QVERIFY(target.write(listFileBytes({"a", "secret"})) > 0);
            else if (kind == "text")
                QVERIFY(target.write("just some words\n") > 0);
            else if (kind == "huge")
                QVERIFY(target.resize(qint64(64) << 20)); // sparse
        }
        if (kind == "link")
            QVERIFY(QFile::link(secret, copy));

        ErrorRecorder errors;
        for (int look = 0; look < 2; ++look) {
            TForm1::guard([this] { f.form->listfileChanged(); });
            QCOMPARE(f.lines(), QStringList{"a"});
            QCOMPARE(fileList(), QStringList{"a"});
            QCOMPARE(errors.shown.size(), boxes);
            QVERIFY(QFileInfo(copy).isSymLink() || QFileInfo::exists(copy));
        }
        if (boxes > 0)
            QVERIFY(errors.shown.at(0).second.startsWith(copy + " is not taken in"));
        QVERIFY(QFile::exists(secret) || kind != "link");
        QVERIFY(QFile::remove(copy));
    }

    // A folder full of copies, or a few long ones, is taken in over several
    // looks, with the program served in between.
    void manyCopiesTakeSeveralLooks_data() {
        QTest::addColumn<int>("listLines");
        QTest::addColumn<int>("copies");
        QTest::addColumn<qsizetype>("linesPerLook");
        QTest::addColumn<int>("takenAtFirst");
        QTest::newRow("many copies")
            << 1 << ListFileState::kCopiesPerLook + 4 << ListFileState::kCopyLinesPerLook
            << ListFileState::kCopiesPerLook;
        // 9 lines read from each copy.
        QTest::newRow("long copies") << 8 << 6 << qsizetype(18) << 2;
    }
    void manyCopiesTakeSeveralLooks() {
        QFETCH(int, listLines);
        QFETCH(int, copies);
        QFETCH(qsizetype, linesPerLook);
        QFETCH(int, takenAtFirst);
        QStringList all;
        for (int line = 0; line < listLines; ++line)
            all.append(QStringLiteral("line %1").arg(line));
        startWith(all);
        f.form->listfile->copyLinesPerLook = linesPerLook;
        const QDir folder = QFileInfo(listFilePath()).absoluteDir();
        const QStringList atStart = all;
        for (int copy = 0; copy < copies; ++copy) {
            const QString line = QStringLiteral("from copy %1").arg(copy, 4, 10, QLatin1Char('0'));
            writeCopy(folder.filePath(
                          QStringLiteral("Quillnest.sync-conflict-20261216-10%1-ABCD123.ini")
                              .arg(copy, 4, 10, QLatin1Char('0'))),
                      listFileBytes(atStart + QStringList{line}));
            all.append(line);
        }
        const auto copiesLeft = [&folder] {
            return folder.entryList({"Quillnest.sync-conflict-*"}, QDir::Files).size();
        };

        f.form->listfileChanged();
        QCOMPARE(f.lines().size(), listLines + takenAtFirst);
        QCOMPARE(copiesLeft(), copies - takenAtFirst);

        QTRY_COMPARE(copiesLeft(), 0);
        QCOMPARE(f.lines(), all);
        QCOMPARE(fileList(), all);
    }

    // Between a sync tool's two renames the list file is missing: the copy
    // waits, for a save then would be replaced by the winning version.
    void conflictCopyWaitsForTheListFile() {
        startWith({"here"});
        const QString copy = copyBeside();
        QVERIFY(QFile::rename(listFilePath(), copy));

        f.form->listfileChanged();

        QVERIFY(QFile::exists(copy));
        QVERIFY(!QFile::exists(listFilePath()));
        QVERIFY(QFile::remove(copy));
    }

    // A copy left while the program was not running joins at start; through
    // a link, copies stand beside the file it points to.
    void conflictCopyAtStart() {
        QTemporaryDir synced;
        QVERIFY(QFile::link(synced.filePath(QStringLiteral("Quillnest.ini")), listFilePath()));
        FormFixture::writeListFile(listFileBytes({"here"}));
        const QString copy = synced.filePath("Quillnest.sync-conflict-20261216-101500-ABCD123.ini");
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(listFileBytes({"from the laptop"})) > 0);
        file.close();

        f.openAsIs();

        QTRY_COMPARE(f.lines(), (QStringList{"here", "from the laptop"}));
        QCOMPARE(fileList(), f.lines());
        QVERIFY(!QFile::exists(copy));
    }

    void mergedListKeepsTheSelection() {
        startWith({"a", "b", "a"});
        arrive({"new", "a", "b", "a"}, Arrival::Renamed, {"a", "b", "a"});
        f.fill({"a", "b", "a", "ours"});
        f.form->listbox->setCurrentRow(2); // the second "a"

        f.save();

        QCOMPARE(f.lines(), (QStringList{"new", "a", "b", "a", "ours"}));
        QCOMPARE(f.form->listbox->selectedRow(), 3);
    }
};

QUILLNEST_TEST_MAIN(TestListSync)
#include "tst_listsync.moc"
