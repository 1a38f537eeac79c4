// Times taking in the conflict copies that sync tools leave beside the list
// file, as the window does it: look after look, each merging what it takes
// and saving the list once, until none is left. Two kinds of folder:
//   few short copies, or many, beside a long list (a peer's fragments, or a
//   folder a peer filled): what a copy costs must not grow with the list;
//   a few copies of the whole list, each another machine's version grown
//   from this machine's last save, a few snippets changed: the common case.
// Prints, for each, the looks it took, the whole time, and the longest
// look: the longest the window is not served.
//
//   build/bench/bench_copies [count...]

#include "benchsnippets.h"
#include "storage/listfilestate.h"
#include "storage/listrecord.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>

namespace {
const QList<int> kDefaultCounts{100'000, 1'000'000};
constexpr int kShortCopyLines = 3;
constexpr int kWholeCopies = 3;
constexpr int kChangedInWholeCopy = 5;

QString copyName(const QString &folder, int number) {
    // Syncthing's name: the copy's time tells copies of one second apart.
    return QDir(folder).filePath(QStringLiteral("Quillnest.sync-conflict-20261217-%1-ABCDEFG.ini")
                                     .arg(number, 6, 10, QLatin1Char('0')));
}

struct Timing {
    int looks = 0;
    double totalMs = 0;
    double longestMs = 0;
    qsizetype lines = 0;
};

// Looks as the window does, each timed whole: merge, save, removal.
Timing takeAll(ListFileState &state, SnippetList shown) {
    Timing timing;
    for (bool more = true; more;) {
        QElapsedTimer look;
        look.start();
        ListFileState::Copies copies = state.takeCopies(shown);
        if (copies.change.shown)
            shown = *std::move(copies.change.shown);
        if (copies.change.mustSave) {
            if (std::optional<SnippetList> merged = state.save(shown))
                shown = *std::move(merged);
        }
        state.removeCopies(copies.taken);
        more = copies.more;
        const double ms = double(look.nsecsElapsed()) / 1e6;
        ++timing.looks;
        timing.totalMs += ms;
        timing.longestMs = std::max(timing.longestMs, ms);
    }
    timing.lines = shown.size();
    return timing;
}

void print(QTextStream &out, const QString &what, int count, const Timing &timing) {
    out << QStringLiteral("%1 snippets, %2: %3 looks, %4 ms in all, the longest %5 ms (%6 "
                          "snippets after)\n")
               .arg(count)
               .arg(what)
               .arg(timing.looks)
               .arg(timing.totalMs, 0, 'f', 1)
               .arg(timing.longestMs, 0, 'f', 1)
               .arg(timing.lines);
    out.flush();
}
} // namespace

int main(int argc, char **argv) {
    const QList<int> counts = countsToTime(argc, argv, kDefaultCounts);
    const PrivateHomes homes;
    if (!homes.set())
        return 1;
    QTextStream out(stdout);
    int run = 0;
    for (const int count : counts) {
        const SnippetList list(makeSnippets(count));
        for (const int shortCopies : {100, 10'000}) {
            const QString folder = homes.configFile(QStringLiteral("short%1").arg(++run));
            QDir().mkpath(folder);
            ListFileState state(QDir(folder).filePath(QStringLiteral("Quillnest.ini")));
            state.load();
            state.save(list);
            // Written by no Quillnest: merged by union, whatever the list's
            // history.
            for (int copy = 0; copy < shortCopies; ++copy) {
                QStringList lines;
                for (int line = 0; line < kShortCopyLines; ++line)
                    lines.append(QStringLiteral("fragment %1.%2").arg(copy).arg(line));
                saveListFile(
                    copyName(folder, copy), SnippetList(lines), 0, [] { return nullptr; },
                    [] { return true; });
            }
            print(out, QStringLiteral("%1 copies of %2 snippets").arg(shortCopies).arg(kShortCopyLines),
                  count, takeAll(state, list));
        }

        const QString folder = homes.configFile(QStringLiteral("whole%1").arg(++run));
        QDir().mkpath(folder);
        ListFileState state(QDir(folder).filePath(QStringLiteral("Quillnest.ini")));
        state.load();
        state.save(list);
        for (int copy = 0; copy < kWholeCopies; ++copy) {
            QStringList texts = list.toStringList();
            for (int changed = 0; changed < kChangedInWholeCopy; ++changed)
                texts[qsizetype(copy) * kChangedInWholeCopy + changed] =
                    QStringLiteral("machine %1 changed %2").arg(copy).arg(changed);
            writeListFile(copyName(folder, copy), SnippetList(texts), list);
        }
        print(out, QStringLiteral("%1 copies of the whole list").arg(kWholeCopies), count,
              takeAll(state, list));
    }
    return 0;
}
