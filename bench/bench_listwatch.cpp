// The list file's watch beside a busy neighbour. Another program writes 200
// files a second beside the list (files of its own, a save's temporary of
// ours, Syncthing's temporary file) for a few seconds: the watch should not
// look once. Then the same, with the list itself rewritten every 100 ms as a
// sync tool would, a new file renamed over it: the looks still come, at
// least every cap after a rewrite not yet looked at.
//
//   build/bench/bench_listwatch [seconds]

#include "storage/listwatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <thread>
#include <vector>

namespace {
constexpr int kDefaultSeconds = 5;
constexpr std::chrono::microseconds kNeighbourEvery{5000}; // 200 files a second
constexpr std::chrono::milliseconds kRewriteEvery{100};
// After the writes end, long enough for any look they would give.
constexpr int kAfterMs = ListFileWatcher::kMostDelayMs + ListFileWatcher::kSettleMs;
const char *const kNeighbourNames[] = {"kdeglobals", "mimeapps.list", "Quillnest.ini.AbCdEf",
                                       ".syncthing.Quillnest.ini.tmp", "QtProject.conf"};

void write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Calls `step` with 0, 1, 2... every `every`, from now for `seconds`.
template <typename Step>
std::thread every(std::chrono::microseconds every, int seconds, Step step) {
    return std::thread([every, seconds, step] {
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::seconds(seconds);
        for (int round = 0; start + round * every < end; ++round) {
            std::this_thread::sleep_until(start + round * every);
            step(round);
        }
    });
}

struct Run {
    QList<qint64> looksMs;    // since the start
    QList<qint64> rewritesMs; // since the start
};

// Runs the watch on `list` while the neighbour writes, and the list is
// rewritten too where `rewrite` is set, until a while after they end.
Run watch(const QString &list, int seconds, bool rewrite) {
    const QString folder = QFileInfo(list).path();
    ListFileWatcher watcher(list);
    Run run;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&watcher, &ListFileWatcher::mayHaveChanged,
                     [&] { run.looksMs.append(clock.elapsed()); });
    std::thread neighbour = every(kNeighbourEvery, seconds, [&folder](int round) {
        write(folder + u'/' +
                  QString::fromLatin1(kNeighbourNames[size_t(round) % std::size(kNeighbourNames)]),
              QByteArray::number(round));
    });
    // Each round of the rewriter notes its own time: read once it has ended.
    std::vector<qint64> rewrittenMs;
    std::thread rewriter;
    if (rewrite) {
        rewrittenMs.assign(size_t(seconds * 1000 / kRewriteEvery.count() + 1), -1);
        rewriter = every(kRewriteEvery, seconds, [&](int round) {
            // A name of its own: the neighbour writes Syncthing's meanwhile.
            const QString temporary = folder + QStringLiteral("/.rewrite.tmp");
            write(temporary, "[numlines]\nvalue=0\n[text]\n0=" + QByteArray::number(round) + '\n');
            std::rename(QFile::encodeName(temporary).constData(),
                        QFile::encodeName(list).constData());
            rewrittenMs[size_t(round)] = clock.elapsed();
        });
    }
    QTimer::singleShot(seconds * 1000 + kAfterMs, QCoreApplication::instance(),
                       &QCoreApplication::quit);
    QCoreApplication::exec();
    neighbour.join();
    if (rewriter.joinable())
        rewriter.join();
    std::copy_if(rewrittenMs.cbegin(), rewrittenMs.cend(), std::back_inserter(run.rewritesMs),
                 [](qint64 at) { return at >= 0; });
    return run;
}

// The longest time between two looks, from the first rewrite on.
qint64 longestGap(const Run &run) {
    qint64 longest = 0;
    qint64 previous = run.rewritesMs.isEmpty() ? 0 : run.rewritesMs.first();
    for (const qint64 look : run.looksMs) {
        longest = std::max(longest, look - previous);
        previous = look;
    }
    return longest;
}

// The longest a rewrite waited for the first look after it.
qint64 longestWait(const Run &run) {
    qint64 longest = 0;
    for (const qint64 rewrite : run.rewritesMs) {
        const auto look = std::lower_bound(run.looksMs.cbegin(), run.looksMs.cend(), rewrite);
        if (look != run.looksMs.cend())
            longest = std::max(longest, *look - rewrite);
    }
    return longest;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : kDefaultSeconds;
    QTemporaryDir scratch;
    const QString list = scratch.filePath(QStringLiteral("Quillnest.ini"));
    write(list, "[numlines]\nvalue=0\n[text]\n0=here\n");

    QTextStream out(stdout);
    const Run quiet = watch(list, seconds, false);
    out << QStringLiteral("neighbour writing 200 files a second for %1 s beside the list: "
                          "%2 looks (target: 0)\n")
               .arg(seconds)
               .arg(quiet.looksMs.size());
    const Run busy = watch(list, seconds, true);
    out << QStringLiteral("and the list rewritten every %1 ms: %2 looks; longest a rewrite "
                          "waited for its look %3 ms, longest gap between looks %4 ms "
                          "(cap: %5 ms)\n")
               .arg(kRewriteEvery.count())
               .arg(busy.looksMs.size())
               .arg(longestWait(busy))
               .arg(longestGap(busy))
               .arg(ListFileWatcher::kMostDelayMs);
    return 0;
}
