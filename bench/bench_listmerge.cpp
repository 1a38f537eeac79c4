// Times the merge of two machines' lists changed apart from a common base:
// each side removed one snippet in a hundred (different ones) and added a
// hundredth of the list's length in new ones, as a long time apart might.
// Then the whole of what a look does when such a version arrives in the list
// file, grown from the base but not from this machine's last save: its
// fingerprint, the version both grew from found in the history, the merge
// against that version's counts. And what the history costs: the memory it
// holds, and its versions on disk (beside them, the newest version's list is
// a second name for the list file, or a copy of it).
//
//   build/bench/bench_listmerge [count...]

#include "benchsnippets.h"
#include "storage/listarrival.h"
#include "storage/listhistory.h"
#include "storage/listmerge.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <vector>

namespace {
const QList<int> kDefaultCounts{100'000, 1'000'000};
constexpr int kRuns = 5;
constexpr double kTargetSeconds = 1.0; // for a million snippets
constexpr int kChangedOneIn = 100;
constexpr double kMegabyte = 1024.0 * 1024.0;

// The base with every `removedOneIn`-th snippet from `offset` on gone, and
// count / kChangedOneIn new snippets at the end.
SnippetList changed(const QStringList &base, int offset, const QString &side) {
    SnippetList list;
    list.reserve(base.size() + base.size() / kChangedOneIn, 0);
    for (qsizetype position = 0; position < base.size(); ++position) {
        if (position % kChangedOneIn != offset)
            list.append(base.at(position));
    }
    for (qsizetype added = 0; added < base.size() / kChangedOneIn; ++added)
        list.append(QStringLiteral("%1 %2").arg(side).arg(added));
    return list;
}

// The median of kRuns runs of `run`, in milliseconds; `prepare` runs
// before each, untimed.
double medianMs(const std::function<void()> &prepare, const std::function<void()> &run) {
    std::vector<double> ms;
    for (int at = 0; at < kRuns; ++at) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::nth_element(ms.begin(), ms.begin() + kRuns / 2, ms.end());
    return ms[kRuns / 2];
}

// The head's counts, a digest a snippet, and the versions, much as their
// file holds them: a few changes between each two.
qsizetype historyBytesInMemory(const ListHistory &history) {
    return qsizetype(history.headCounts().digests().size() * sizeof(quint64)) +
           history.toBytes({}).size();
}
} // namespace

int main(int argc, char **argv) {
    const QList<int> counts = countsToTime(argc, argv, kDefaultCounts);

    QTextStream out(stdout);
    out << QStringLiteral("median of %1 runs; target: a million snippets in under %2 s\n")
               .arg(kRuns)
               .arg(kTargetSeconds);
    for (const int count : counts) {
        const QStringList texts = makeSnippets(count);
        const SnippetList baseList(texts);
        const Fingerprint base = fingerprintOf(baseList);
        const SnippetList ours = changed(texts, 0, QStringLiteral("desktop"));
        const SnippetList theirs = changed(texts, 1, QStringLiteral("laptop"));
        qsizetype mergedSize = 0;
        const double merge = medianMs(
            [] {},
            [&] {
                mergedSize = mergeLists({base.counts, {{}}}, theirs, ours).size();
            });

        // This machine loaded the base, then saved its own changes; the
        // laptop's version, grown from the base, arrives in the file.
        ListHistory saved;
        saved.start(base, base.version);
        const Fingerprint oursPrint = fingerprintOf(ours);
        saved.advanceSaved(oursPrint, saved.recordFor(oursPrint.version));
        LoadedList arriving;
        const VersionId theirsList = versionOf(theirs);
        arriving.record = {FileRecord::State::Read, {theirsList, theirsList, {{base.version}, {}}}};
        ListHistory history;
        const double arrival = medianMs(
            [&] {
                history = saved;
                arriving.snippets = theirs;
            },
            [&] {
                const Fingerprint print = fingerprintOf(arriving.snippets);
                mergedSize = arriveInFile(history, ours, std::move(arriving), print,
                                          QStringLiteral("Quillnest.ini"))
                                 .list.size();
            });

        const qsizetype versionsFile = history.toBytes(QStringLiteral("Quillnest.ini")).size();
        const qsizetype listBytes = savedBytes({}, theirs, 0, nullptr).size();
        out << QStringLiteral("%1 snippets: merge of two lists changed apart %2 ms; a version "
                              "that did not grow from this machine's arrives (fingerprint, "
                              "ancestry, merge) %3 ms (%4 snippets after)\n")
                   .arg(count)
                   .arg(merge, 0, 'f', 1)
                   .arg(arrival, 0, 'f', 1)
                   .arg(mergedSize);
        out << QStringLiteral("%1 snippets: the history holds %2 MB in memory, and on disk %3 KB "
                              "of versions beside the %4 MB list\n")
                   .arg(count)
                   .arg(double(historyBytesInMemory(history)) / kMegabyte, 0, 'f', 1)
                   .arg(double(versionsFile) / 1024.0, 0, 'f', 1)
                   .arg(double(listBytes) / kMegabyte, 0, 'f', 1);
    }
    return 0;
}
