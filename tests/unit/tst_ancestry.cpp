// One list on several machines, each with its own list file, history and
// window, and the moves a sync tool makes between their folders. Each case
// is a script of steps:
//   A start        A's program starts (again), and loads its list file
//   A=x|y          A's window comes to show x, y (the user's edits)
//   A save         File > Save List       A look   the watch's look
//   A>B            A's file is renamed over B's, as a sync tool brings it
//   A>B!           the same, B's own version moved aside as a conflict copy
//   A~B            A's version lands beside B's file as that conflict copy
//   A edit x|y     a program that keeps no record puts x, y in A's file
//   A foreign x|y  Quillnest saves x, y into A's file from another list
//   A forget       the history of the list files is damaged (the machines
//                  here share one state folder)
// and the lists the windows show at the end.

#include "common/apperror.h"
#include "storage/inifile.h"
#include "storage/listfile.h"
#include "storage/listfilestate.h"
#include "storage/listrecord.h"
#include "storage/statefolder.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace {
const QString kCopyName = QStringLiteral("Quillnest.sync-conflict-20261217-101500-ABCDEFG.ini");

QStringList listOf(QStringView written) {
    return written.isEmpty() ? QStringList() : written.toString().split(u'|');
}

QString written(const SnippetList &list) {
    return list.toStringList().join(u'|');
}

// Puts `bytes` in place of `path` as a sync tool does: written beside it,
// then renamed over it.
void renameIn(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    QVERIFY(file.commit());
}

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One machine: its synced folder, and its program, as the window drives it.
struct Machine {
    QString folder;
    std::unique_ptr<ListFileState> state;
    SnippetList shown;

    QString listFile() const { return QDir(folder).filePath(QStringLiteral("Quillnest.ini")); }
    QString copy() const { return QDir(folder).filePath(kCopyName); }

    void start() {
        state = std::make_unique<ListFileState>(listFile());
        ListFileState::Loaded loaded = state->load();
        shown = std::move(loaded.list);
        if (loaded.mustSave)
            save();
    }
    void save() {
        if (std::optional<SnippetList> merged = state->save(shown))
            shown = *std::move(merged);
    }
    void take(const ListFileState::Change &change) {
        if (change.shown)
            shown = *change.shown;
        if (change.mustSave)
            save();
    }
    // As the window takes a change in, then the conflict copies.
    void look() {
        take(state->takeChange(shown));
        const ListFileState::Copies copies = state->takeCopies(shown);
        take(copies.change);
        QVERIFY(copies.unreadable.isEmpty());
        QVERIFY(state->removeCopies(copies.taken).isEmpty());
    }
    // What a program that keeps no record writes: the list, and every
    // section else as it stood, the record among them.
    void edit(const QStringList &list) {
        IniFile ini(listFile(), bytesOf(listFile()));
        const FileRecord record = readRecord(ini);
        writeSnippets(ini, list, loadListFile(listFile()).snippets.size(),
                      record.state == FileRecord::State::Read ? &record.record : nullptr);
        renameIn(listFile(), ini.content());
    }
    void foreign(const QStringList &list) {
        const ListRecord record{
            versionOf(list), VersionId{0x0e0e0e0e0e0e0e0e}, {{VersionId{0x0f0f0f0f0f0f0f0f}}, {}}};
        renameIn(listFile(), savedBytes({}, list, 0, &record));
    }
    void forget() {
        const QDir history(stateFolder() + QStringLiteral("/history"));
        for (const QString &name : history.entryList({QStringLiteral("*.versions")})) {
            QFile file(history.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QVERIFY(file.write("damaged") > 0);
        }
    }
};
} // namespace

class TestAncestry : public QObject {
    Q_OBJECT

    QTemporaryDir scratch;
    std::map<QChar, Machine> machines;

    Machine &machine(QChar name) {
        Machine &m = machines[name];
        if (m.folder.isEmpty()) {
            m.folder = scratch.filePath(QString(name));
            QDir().mkpath(m.folder);
        }
        return m;
    }

    void step(const QString &text) {
        Machine &a = machine(text.front());
        const QString rest = text.mid(1);
        if (rest.startsWith(u'=')) {
            a.shown = listOf(QStringView(rest).mid(1));
        } else if (rest.startsWith(u'>') || rest.startsWith(u'~')) {
            Machine &b = machine(rest.at(1));
            const QByteArray bytes = bytesOf(a.listFile());
            if (rest.startsWith(u'~')) {
                renameIn(b.copy(), bytes);
            } else {
                if (rest.endsWith(u'!'))
                    QVERIFY(QFile::rename(b.listFile(), b.copy()) || !QFile::exists(b.copy()));
                renameIn(b.listFile(), bytes);
            }
        } else if (rest == QLatin1String(" start")) {
            a.start();
        } else if (rest == QLatin1String(" save")) {
            a.save();
        } else if (rest == QLatin1String(" look")) {
            a.look();
        } else if (rest == QLatin1String(" forget")) {
            a.forget();
        } else if (rest.startsWith(QLatin1String(" edit "))) {
            a.edit(listOf(QStringView(rest).mid(6)));
        } else if (rest.startsWith(QLatin1String(" foreign "))) {
            a.foreign(listOf(QStringView(rest).mid(9)));
        } else {
            QFAIL(qPrintable(QStringLiteral("no such step: ") + text));
        }
    }

private Q_SLOTS:
    void init() {
        machines.clear();
        QVERIFY(QDir(scratch.path()).removeRecursively() && QDir().mkpath(scratch.path()));
        QVERIFY(QDir(stateFolder()).removeRecursively());
    }

    void scripts_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("shown"); // machine:list, ...
        // Every script starts from a list that A saved and B (and C) took in.
        const QString two = QStringLiteral("A start; A=a|b|c; A save; A>B; B start; ");
        const QString three = two + QStringLiteral("A>C; C start; ");

        // Each removed a line the other kept, and added one, apart.
        QTest::newRow("two machines, the other's version wins")
            << two + "A=a|c|x; A save; B=a|b|y; B save; A>B!; B look; B>A; A look"
            << "A:a|x|y B:a|x|y";
        QTest::newRow("two machines, this one's version wins")
            << two + "A=a|c|x; A save; B=a|b|y; B save; A~B; B look; B>A; A look"
            << "A:a|y|x B:a|y|x";
        // Syncthing gave both losing versions one copy name; the second
        // replaced the first, which B took in first, or never saw.
        for (const bool lookBetween : {true, false}) {
            QTest::addRow("three machines at once, one copy name for two, %s",
                          lookBetween ? "seen between" : "the first never seen")
                << three + "A=b|c|xa; A save; B=a|c|xb; B save; C=a|b|xc; C save; A>B!; " +
                       (lookBetween ? "B look; " : "") + "C~B; B look; B>A; B>C; A look; C look"
                << "A:xa|xb|xc B:xa|xb|xc C:xa|xb|xc";
        }
        QTest::newRow("three machines, saving in turn while one is apart")
            << three + "B=a|b|c|y; B save; B>C; C look; C=a|c|y|z; C save; A=a|b|c|x; A save; "
                       "C>A!; A look; A>B; A>C; B look; C look"
            << "A:a|c|y|z|x B:a|c|y|z|x C:a|c|y|z|x";
        // A and B each merged C's version into what they had: A's merge
        // starts from both what A had and what C had, or the line A removed
        // would look added on B's side, which kept it from A.
        QTest::newRow("each side merged what the other had")
            << three + "A=a|b|c|s; A save; A>B; B look; C=a|b|c|z; C save; A=a|b|c|t; A save; "
                       "C>A; A look; C>B; B look; B>A; A look"
            << "A:a|b|c|z|t";
        // The merge starts from the newest version both grew from: c, gone
        // there, came back here after.
        QTest::newRow("a line removed there, then added back here")
            << two + "B=a|b; B save; B>A; A look; A=a|b|c|x; A save; B=a|b|w; B save; B>A!; A look"
            << "A:a|b|w|c|x";
        // A copy taken in once, removed, and brought back by the sync tool
        // from a machine that had not removed it yet: it brings nothing, and
        // y, removed here since, stays removed.
        QTest::newRow("a conflict copy taken in before comes back")
            << two + "B=a|b|c|y; B save; A=a|b|c|x; A save; B~A; A look; A=a|b|c|x; A save; B~A; "
                     "A look"
            << "A:a|b|c|x";
        // A came back to a list it had saved before (y removed again): a
        // version of its own, not the one B grew from, or y would look
        // added on B's side.
        QTest::newRow("a list saved again as it was before")
            << three + "A=a|b|c|x; A save; A>B; B look; C=a|b|c|y; C save; C>A; A look; "
                       "A=a|b|c|x; A save; C>B; B look; B=a|b|c|x|y|t; B save; B>A; A look"
            << "A:a|b|c|x|t";
        // B took C's version in as a conflict copy; C then removed y again:
        // B knows the version it took in, and y goes.
        QTest::newRow("a conflict copy's version is one both grew from later")
            << three + "C=a|b|c|y; C save; B=a|b|c|z; B save; C~B; B look; C=a|b|c|w; C save; C>B; "
                       "B look"
            << "B:a|b|c|w|z";
        // Its own version renamed over and lost, no copy: B's save is not.
        QTest::newRow("a machine's own save lost while it runs")
            << two + "B=a|b|c|y; B save; A=b|c|x; A save; A>B; B look"
            << "B:b|c|x|y";
        QTest::newRow("a machine's own save lost while it is not running")
            << two + "B=a|b|c|y; B save; A=b|c|x; A save; A>B; B start"
            << "B:b|c|x|y";
        QTest::newRow("a machine back after weeks of saves elsewhere")
            << two + "B=a|b|c|y; B save; B=b|c|y; B save; A=a|b|c|x1; A save; A=a|c|x1|x2; A save; "
                     "A=a|c|x1|x2|x3; A save; A=c|x1|x2|x3; A save; B>A!; A look; A>B; B look"
            << "A:c|y|x1|x2|x3 B:c|y|x1|x2|x3";
        // More saves elsewhere than a record names: B knows its own save.
        QString many = two + "B=a|b|c|y; B save; B>A; A look; B=b|c|y; B save; A=a|b|y; A save; ";
        QString added;
        for (qsizetype save = 1; save <= kMostAncestors + 6; ++save) {
            added += QStringLiteral("|x%1").arg(save);
            many += QStringLiteral("A=a|b|y%1; A save; ").arg(added);
        }
        QTest::newRow("a machine back after more saves elsewhere than a record names")
            << many + "A>B!; B look; B>A; A look" << QStringLiteral("A:b|y%1 B:b|y%1").arg(added);
        QTest::newRow("the file back at a version this machine had")
            << two + "B=a|b|c|y; B save; A>B; B look"
            << "B:a|b|c|y";
        // What cannot be traced is merged by union: nothing is lost, and a
        // line removed there comes back.
        QTest::newRow("a change by a program that keeps no record in between")
            << two + "B edit a|c|w; B>A; A look"
            << "A:a|c|w|b";
        QTest::newRow("a record from another list") << two + "A foreign p|q; A look"
                                                    << "A:p|q|a|b|c";
        QTest::newRow("a damaged history, the file changed while not running")
            << two + "B=b|c|y; B save; A=a|b|c|x; A save; B>A; A forget; A start"
            << "A:b|c|y|a|x";
    }
    void scripts() {
        QFETCH(QString, script);
        QFETCH(QString, shown);
        for (const QString &text : script.split(u';', Qt::SkipEmptyParts)) {
            step(text.trimmed());
            if (QTest::currentTestFailed())
                return;
        }
        for (const QString &expected : shown.split(u' ')) {
            const Machine &m = machines.at(expected.front());
            QCOMPARE(QStringLiteral("%1:%2").arg(expected.front()).arg(written(m.shown)), expected);
            // What the window shows is what its file holds, or will once saved.
            QCOMPARE(written(loadListFile(m.listFile()).snippets), written(m.shown));
            QVERIFY(!QFile::exists(m.copy()));
        }
    }

    // A version renamed in while a save is under way, right before its
    // rename: the save looks again, merges it, and writes the merge. So the
    // other machine's line is neither replaced unseen nor kept from the
    // window.
    void saveLooksAgainBeforeItsRename() {
        for (const QString &text : QString("A start; A=a|b|c; A save; A>B; B start; "
                                           "B=a|b|c|y; B save; A=b|c|x")
                                       .split(u';'))
            step(text.trimmed());
        Machine &a = machine(u'A');
        Machine &b = machine(u'B');
        int looks = 0;
        const Seam<void()>::Override race(a.state->beforeLastLook, [&] {
            if (looks++ == 0)
                renameIn(a.listFile(), bytesOf(b.listFile()));
        });

        a.save();

        QCOMPARE(looks, 2);
        QCOMPARE(written(a.shown), QStringLiteral("b|c|y|x"));
        QCOMPARE(written(loadListFile(a.listFile()).snippets), QStringLiteral("b|c|y|x"));
    }

    // A file that changes again each time gives the save up after a few
    // tries: the last version renamed in stays, and nothing is lost.
    void saveGivesUpOnAFileThatNeverStays() {
        for (const QString &text : QString("A start; A=a|b; A save; A=a|b|x").split(u';'))
            step(text.trimmed());
        Machine &a = machine(u'A');
        // Versions grown, one after another, from the one A saved.
        VersionId last = readRecord(IniFile(a.listFile(), bytesOf(a.listFile()))).record.version;
        int looks = 0;
        const Seam<void()>::Override race(a.state->beforeLastLook, [&] {
            const QStringList list{QStringLiteral("a"), QStringLiteral("b"),
                                   QStringLiteral("from elsewhere %1").arg(++looks)};
            const ListRecord record{versionOf(list), versionOf(list), {{last}, {}}};
            last = record.version;
            renameIn(a.listFile(), savedBytes({}, list, 0, &record));
        });

        QVERIFY_THROWS_EXCEPTION(AppError, a.save());

        QCOMPARE(looks, ListFileState::kSaveAttempts);
        QCOMPARE(written(loadListFile(a.listFile()).snippets),
                 QStringLiteral("a|b|from elsewhere %1").arg(looks));
        QCOMPARE(written(a.shown), QStringLiteral("a|b|x"));
    }
};

QUILLNEST_TEST_MAIN(TestAncestry)
#include "tst_ancestry.moc"
