// Times the list file's load and save against what the disk alone costs, for
// lists of snippets of about 40 characters, and then a load and a save
// through the window for the shorter lists.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_listfile [count...]
//
// Load: reading the file and parsing it into the list, against reading the
// same file in chunks through one buffer and finding its lines. Save: the whole save
// as the program makes it (the old file read, the new bytes built with the
// record of their versions, written crash-safe, the history kept), against one
// write and fsync of the same bytes. Each run of a step follows a run of its
// floor; the figures are medians of a few runs, and the ratio is the median
// of each run's ratio to its floor.

#include "app/application.h"
#include "app/form1.h"
#include "benchsnippets.h"
#include "snippets/snippetlistbox.h"
#include "storage/filebytes.h"
#include "storage/listfile.h"
#include "storage/listfilestate.h"
#include "storage/statefolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {
const QList<int> kDefaultCounts{100'000, 1'000'000};
constexpr int kRuns = 9;
constexpr double kLoadTarget = 5.0; // times the read-and-split floor
constexpr double kSaveTarget = 3.0; // times the write-and-fsync floor
// Beyond this, the window's own work (a list row and a menu entry per
// snippet) is all a timing through it would show.
constexpr int kLargestThroughTheWindow = 100'000;
constexpr qsizetype kChunk = 64 * 1024;

double seconds(const QElapsedTimer &timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

double timeOf(const std::function<bool()> &run) {
    QElapsedTimer timer;
    timer.start();
    if (!run())
        qFatal("a timed step failed");
    return seconds(timer);
}

double medianOf(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + kRuns / 2, values.end());
    return values[kRuns / 2];
}

// The load's floor: the file read in chunks through one buffer, as a load
// reads it, and the start of every line found.
bool readAndSplit(const QString &fileName, qsizetype expectedLines) {
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    std::vector<qsizetype> starts;
    starts.reserve(size_t(expectedLines));
    qsizetype offset = 0;
    bool lineOpen = false;
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), size_t(kChunk));
        if (got <= 0)
            break;
        const char *data = chunk.constData();
        for (qsizetype at = 0; at < got;) {
            if (!lineOpen)
                starts.push_back(offset + at);
            const void *end = std::memchr(data + at, '\n', size_t(got - at));
            lineOpen = end == nullptr;
            at = lineOpen ? got : static_cast<const char *>(end) - data + 1;
        }
        offset += got;
    }
    ::close(fd);
    return qsizetype(starts.size()) == expectedLines;
}

// The save's floor: one write of the bytes to a new file and its fsync.
bool writeAndSync(const QString &fileName, const QByteArray &bytes) {
    const QByteArray native = QFile::encodeName(fileName);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written =
        ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    return ::unlink(native.constData()) == 0 && written;
}

struct Row {
    QString what;
    double floor;    // median
    double measured; // median
    double ratio;    // median of each run's ratio to the floor run just before it
    double target;
};

// kRuns runs of the step, each just after a run of its floor: the other
// programs of a busy machine then weigh on both alike.
Row timed(const QString &what, const std::function<bool()> &floor,
          const std::function<bool()> &step, double target) {
    std::vector<double> floors;
    std::vector<double> steps;
    std::vector<double> ratios;
    for (int i = 0; i < kRuns; ++i) {
        floors.push_back(timeOf(floor));
        steps.push_back(timeOf(step));
        ratios.push_back(steps.back() / floors.back());
    }
    return {what, medianOf(floors), medianOf(steps), medianOf(ratios), target};
}

void printRows(QTextStream &out, const QList<Row> &rows) {
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("step"), -36)
               .arg(QStringLiteral("floor ms"), 10)
               .arg(QStringLiteral("measured ms"), 12)
               .arg(QStringLiteral("ratio"), 7)
               .arg(QStringLiteral("target"), 8);
    for (const Row &row : rows) {
        const double ratio = row.ratio;
        out << QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(row.what, -36)
                   .arg(row.floor * 1e3, 10, 'f', 1)
                   .arg(row.measured * 1e3, 12, 'f', 1)
                   .arg(ratio, 6, 'f', 2)
                   .arg(QStringLiteral("< %1x").arg(row.target), 8)
                   .arg(ratio < row.target ? QString() : QStringLiteral("  MISSED"));
    }
    out.flush();
}

QList<Row> timeStorage(int count) {
    const QString fileName = listFilePath();
    const SnippetList snippets = makeSnippets(count);
    // Saves as the program makes them, each a snippet apart from the last.
    SnippetList longer = snippets;
    longer.append(QStringLiteral("one more"));
    QFile::remove(fileName);
    ListFileState state(fileName);
    state.load();
    state.save(snippets);
    const QByteArray bytes = readFileBytes(fileName);
    const qsizetype lines = bytes.count('\n');
    const QString label = QLocale::c().toString(count);

    const auto split = [&] {
        return readAndSplit(fileName, lines);
    };
    const QString scratch = fileName + QStringLiteral(".floor");
    const auto write = [&] {
        return writeAndSync(scratch, bytes);
    };
    QList<Row> rows{timed(
                        label + QStringLiteral(" parse (bytes in memory)"), split,
                        [&] {
                            const std::optional<SnippetList> parsed = parseSnippets(bytes);
                            return parsed && parsed->size() == count;
                        },
                        kLoadTarget),
                    timed(
                        label + QStringLiteral(" load (read and parse)"), split,
                        [&] { return loadListFile(fileName).snippets.size() == count; },
                        kLoadTarget),
                    timed(
                        label + QStringLiteral(" save (read, build, write, history)"), write,
                        [&, turn = 0]() mutable {
                            state.save(++turn % 2 == 0 ? snippets : longer);
                            return true;
                        },
                        kSaveTarget)};
    state.save(snippets);
    if (loadListFile(fileName).snippets != snippets)
        qFatal("a save wrote another list");
    return rows;
}

void timeWindow(QTextStream &out, int count) {
    // A new machine's window: the storage timings above kept a history.
    QFile::remove(listFilePath());
    QDir(stateFolder() + QStringLiteral("/history")).removeRecursively();
    writeListFile(listFilePath(), {});
    TForm1 form;
    writeListFile(listFilePath(), makeSnippets(count));

    QElapsedTimer timer;
    timer.start();
    form.LoadList1Click(&form);
    const double load = seconds(timer);
    if (form.listbox->count() != count || submenucount != count)
        qFatal("the window did not load the list");
    timer.restart();
    form.LoadList1Click(&form);
    const double reload = seconds(timer);
    timer.restart();
    form.SaveList1Click(&form);
    const double save = seconds(timer);

    out << QStringLiteral("through the window, %1 snippets: load %2 s, load over a full list %3 "
                          "s, save %4 s\n")
               .arg(count)
               .arg(load, 0, 'f', 3)
               .arg(reload, 0, 'f', 3)
               .arg(save, 0, 'f', 3);
    out.flush();
}
} // namespace

int main(int argc, char **argv) {
    const PrivateHomes homes;
    if (!homes.set())
        return 1;
    Application app(argc, argv);
    const QList<int> counts = countsToTime(argc, argv, kDefaultCounts);

    QTextStream out(stdout);
    QList<Row> rows;
    for (const int count : counts)
        rows += timeStorage(count);
    out << QStringLiteral("median of %1 runs, each after a run of its floor; the floors: the file "
                          "read in %2 KiB chunks and "
                          "split into lines, one write and fsync of the same bytes\n")
               .arg(kRuns)
               .arg(kChunk / 1024);
    printRows(out, rows);
    for (const int count : counts) {
        if (count <= kLargestThroughTheWindow)
            timeWindow(out, count);
    }
    return 0;
}
