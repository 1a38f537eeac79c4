// Times the merge of two machines' lists changed apart from a common base:
// each side removed one snippet in a hundred (different ones) and added a
// hundredth of the list's length in new ones, as a long time apart might.
//
//   build/bench/bench_listmerge [count...]

#include "benchsnippets.h"
#include "storage/listmerge.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {
const QList<int> kDefaultCounts{100'000, 1'000'000};
constexpr int kRuns = 5;
constexpr double kTargetSeconds = 1.0; // for a million snippets
constexpr int kChangedOneIn = 100;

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
} // namespace

int main(int argc, char **argv) {
    const QList<int> counts = countsToTime(argc, argv, kDefaultCounts);

    QTextStream out(stdout);
    out << QStringLiteral("median of %1 runs; target: a million snippets in under %2 s\n")
               .arg(kRuns)
               .arg(kTargetSeconds);
    for (const int count : counts) {
        const QStringList texts = makeSnippets(count);
        const TextCounts base = fingerprintOf(SnippetList(texts)).counts;
        const SnippetList ours = changed(texts, 0, QStringLiteral("desktop"));
        const SnippetList theirs = changed(texts, 1, QStringLiteral("laptop"));
        std::vector<double> seconds;
        qsizetype mergedSize = 0;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            mergedSize = mergeLists({base, {}}, ours, theirs, Lead::Theirs).size();
            seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
        }
        std::nth_element(seconds.begin(), seconds.begin() + kRuns / 2, seconds.end());
        out << QStringLiteral("merge of two %1-snippet lists: %2 ms (%3 snippets after)\n")
                   .arg(count)
                   .arg(seconds[kRuns / 2] * 1000, 0, 'f', 1)
                   .arg(mergedSize);
    }
    return 0;
}
