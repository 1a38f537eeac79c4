// A list file that another machine's list reaches through a sync tool while
// the program runs: a save merges what it has not seen into its own list,
// writes the merge, and shows it.

#include "errorrecorder.h"
#include "formfixture.h"
#include "testmain.h"

#include <QAction>
#include <QSaveFile>

namespace {
QByteArray listFileBytes(const QStringList &snippets) {
    QByteArray bytes = "[numlines]\nvalue=" + QByteArray::number(snippets.size() - 1) + '\n';
    if (!snippets.isEmpty())
        bytes += "[text]\n";
    for (qsizetype position = 0; position < snippets.size(); ++position)
        bytes += QByteArray::number(position) + '=' + snippets.at(position).toUtf8() + '\n';
    return bytes;
}

// How the other machine's list arrives: a sync tool renames a new file over
// the old one, an editor writes the file where it stands. Or the file goes.
enum class Arrival { Renamed, WrittenInPlace, Removed };

void arrive(const QStringList &snippets, Arrival arrival) {
    if (arrival == Arrival::Removed) {
        QVERIFY(QFile::remove(listFilePath()));
        return;
    }
    const QByteArray bytes = listFileBytes(snippets);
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
    void show(const QStringList &snippets) {
        f.form->clearsnippets();
        for (const QString &text : snippets)
            f.form->appendsnippet(text);
    }
    void save() {
        ErrorRecorder errors;
        f.form->SaveList1->trigger();
        QCOMPARE(errors.shown.size(), 0);
    }
    static QStringList fileList() { return loadListFile(listFilePath()).snippets.toStringList(); }

private Q_SLOTS:
    void cleanup() { f.close(); }

    void saveMergesWhatItHasNotSeen_data() {
        QTest::addColumn<QStringList>("atLoad");
        QTest::addColumn<QStringList>("ours");
        QTest::addColumn<QStringList>("theirs"); // written before the save
        QTest::addColumn<Arrival>("arrival");
        QTest::addColumn<QStringList>("saved");

        QTest::newRow("another machine's addition stays beside ours")
            << QStringList{"shared line"} << QStringList{"shared line", "from the desktop"}
            << QStringList{"shared line", "from the laptop"} << Arrival::Renamed
            << QStringList{"shared line", "from the laptop", "from the desktop"};
        QTest::newRow("a removal on each side, by an editor there")
            << QStringList{"a", "b", "c"} << QStringList{"a", "c"} << QStringList{"b", "c"}
            << Arrival::WrittenInPlace << QStringList{"c"};
        QTest::newRow("Delete Full List here, an addition there")
            << QStringList{"a", "b"} << QStringList{} << QStringList{"a", "b", "new"}
            << Arrival::Renamed << QStringList{"new"};
        QTest::newRow("the same list written again: ours as it stands")
            << QStringList{"a", "b"} << QStringList{"b"} << QStringList{"a", "b"}
            << Arrival::Renamed << QStringList{"b"};
        QTest::newRow("the file gone: no list emptied elsewhere")
            << QStringList{"a", "b"} << QStringList{"a", "b", "c"} << QStringList{}
            << Arrival::Removed << QStringList{"a", "b", "c"};
    }

    void saveMergesWhatItHasNotSeen() {
        QFETCH(QStringList, atLoad);
        QFETCH(QStringList, ours);
        QFETCH(QStringList, theirs);
        QFETCH(Arrival, arrival);
        QFETCH(QStringList, saved);
        startWith(atLoad);
        show(ours);
        arrive(theirs, arrival);

        save();

        QCOMPARE(fileList(), saved);
        QCOMPARE(f.lines(), saved); // shown at once
        // What the save wrote is now seen: a second save writes the same.
        save();
        QCOMPARE(fileList(), saved);
    }

    // Our own save is no other machine's: a snippet removed after it stays
    // removed.
    void ownSaveIsNotMergedBack() {
        startWith({"a"});
        show({"a", "b"});
        save();
        show({"a"});
        save();
        QCOMPARE(fileList(), QStringList{"a"});
    }

    void mergedListKeepsTheSelection() {
        startWith({"a", "b", "a"});
        arrive({"new", "a", "b", "a"}, Arrival::Renamed);
        show({"a", "b", "a", "ours"});
        f.form->listbox->setCurrentRow(2); // the second "a"

        save();

        QCOMPARE(f.lines(), (QStringList{"new", "a", "b", "a", "ours"}));
        QCOMPARE(f.form->listbox->selectedRow(), 3);
    }
};

QUILLNEST_TEST_MAIN(TestListSync)
#include "tst_listsync.moc"
