// Times the snippet list and the tray submenu with long lists: loading to a
// shown window, the memory that takes, and each interaction against the
// budget a user notices (16 ms for a step, 100 ms for a menu's first opening).
// Each count runs in a fresh process, so that memory figures stand alone.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_snippets [count...]

#include "app/application.h"
#include "app/form1.h"
#include "benchsnippets.h"
#include "snippets/snippetlistbox.h"
#include "snippets/submenuentry.h"
#include "storage/listfile.h"
#include "storage/statefolder.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <cmath>
#include <functional>

namespace {
constexpr double kStepBudgetMs = 16;
constexpr double kOpeningBudgetMs = 100;
const QList<int> kDefaultCounts{1'000, 10'000, 100'000, 1'000'000};
// Start-up to the window, and memory, that a list of this length may take.
struct StartupBudget {
    // Compared for equality: a list of another length is timed, but gets no start-up verdict.
    int count;
    double seconds;
    // Held against the whole resident size of the process, Qt included, not against what the list
    // added.
    double megabytes;
};
constexpr StartupBudget kStartupBudgets[] = {{100'000, 1.0, 80}, {1'000'000, 5.0, 600}};
// Start-up must grow no faster than this power of the list's length.
constexpr double kMaxGrowthExponent = 1.1;
const QLatin1StringView kOneCount("--one");

double milliseconds(const QElapsedTimer &timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// In kB, as the kernel gives it: "VmRSS: 81920 kB" returns 81920, which runOne prints as 80.0 MB.
// Gives -1 if it cannot be read.
long residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

QTextStream &out() {
    static QTextStream stream(stdout);
    return stream;
}

// Runs `step` with the events it causes (a repaint included) and reports it.
double timed(const char *what, double budgetMs, const std::function<void()> &step) {
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::processEvents();
    const double ms = milliseconds(timer);
    out() << QStringLiteral("  %1 %2 ms (budget %3 ms: %4)\n")
                 .arg(QLatin1String(what), -34)
                 .arg(ms, 8, 'f', 2)
                 .arg(budgetMs)
                 .arg(ms <= budgetMs ? QStringLiteral("ok") : QStringLiteral("OVER"));
    out().flush();
    return ms;
}

// In the viewport's coordinates, as the mouse clicks need them. They change with each scroll, so
// take the rectangle only after the row was scrolled to.
QRect lineRect(const SnippetListBox *list, int row) {
    return list->visualRect(list->model()->index(row, 0));
}

void clickLine(SnippetListBox *list, int row) {
    list->scrollTo(list->model()->index(row, 0));
    // Lets the scroll take effect before the rectangle is read; otherwise the click could land on
    // another line.
    QCoreApplication::processEvents();
    const QRect rect = lineRect(list, row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// In a process of its own, with the list file its parent wrote.
QString verdict(bool ok) {
    return ok ? QStringLiteral("ok") : QStringLiteral("OVER");
}

// The least-squares slope of log(time) against log(count).
double growthExponent(const QList<QPair<int, double>> &points) {
    // If time is c * count^k, its logarithm is a line of slope k. With 1,000 snippets in 10 ms and
    // 10,000 in 100 ms, in base 10: sx 7, sy 3, sxx 25, sxy 11, so (22 - 21) / (50 - 49) = 1,
    // linear growth. The base cancels out. The points need at least two different counts, or the
    // divisor is zero, and times above zero.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto &[count, ms] : points) {
        const double x = std::log(double(count));
        const double y = std::log(ms);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const auto n = double(points.size());
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// Returns 0 when every step did what it should and 1 when one did not; a missed budget is only
// printed. The steps build on each other: each works on the selection, scroll position and list
// that the ones before it left, so they cannot be reordered freely.
int runOne(int count, const QString &resultFile) {
    // Taken with the Application already running, so that the difference counts the window and its
    // list but not Qt's own start.
    const long before = residentKilobytes();
    QElapsedTimer timer;
    timer.start();
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    const double loadMs = milliseconds(timer);
    const long after = residentKilobytes();
    // A window that loaded only part of the list, or a submenu out of step with it, would make the
    // figures below look good for nothing.
    if (form.listbox->count() != count || submenucount != count)
        return 1;
    out() << QStringLiteral("%1 snippets: start-up to the window %2 s, resident %3 MB "
                            "(%4 MB before, %5 bytes per snippet)\n")
                 .arg(count)
                 .arg(loadMs / 1000, 0, 'f', 3)
                 .arg(double(after) / 1024, 0, 'f', 1)
                 .arg(double(before) / 1024, 0, 'f', 1)
                 .arg(double(after - before) * 1024 / count, 0, 'f', 0);
    for (const StartupBudget &budget : kStartupBudgets) {
        if (budget.count == count)
            out() << QStringLiteral("  budget %1 s and %2 MB: %3\n")
                         .arg(budget.seconds)
                         .arg(budget.megabytes)
                         .arg(verdict(loadMs / 1000 <= budget.seconds &&
                                      double(after) / 1024 <= budget.megabytes));
    }
    // The parent needs this time for the growth figure, and gets it through a file because
    // standard output goes straight to the user.
    QFile result(resultFile);
    if (!result.open(QIODevice::WriteOnly) || result.write(QByteArray::number(loadMs)) < 0)
        return 1;
    result.close();

    SnippetListBox *list = form.listbox;
    const int middle = count / 2;
    // Scrolled to beforehand, so that the first timing holds the click and its repaint alone.
    list->scrollTo(list->model()->index(middle, 0));
    QCoreApplication::processEvents();
    timed("click a line", kStepBudgetMs, [&] {
        const QRect rect = lineRect(list, middle);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    });
    timed("arrow key to the next line", kStepBudgetMs,
          [&] { QTest::keyClick(list, Qt::Key_Down); });
    timed("Remove Selected", kStepBudgetMs,
          [&] { QTest::mouseClick(form.removebutton, Qt::LeftButton); });
    clickLine(list, middle); // scrolled there outside the timing
    // With 1,000 snippets the middle is 500: that line was just clicked, untimed, so this click on
    // 499 has to move the selection rather than repeat it.
    timed("click after a removal", kStepBudgetMs, [&] {
        const QRect rect = lineRect(list, middle - 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    });
    // Clicking a line copies it, so the clipboard shows whether the timed click hit the row it was
    // aimed at.
    if (QGuiApplication::clipboard()->text() != list->line(middle - 1))
        return 1;

    WindowedMenu *submenu = form.AddtoClipboard1->subentries();
    // The step returns nothing and so cannot make runOne return 1; aborting ends the child instead
    // of timing a menu that never showed.
    timed("first opening of the tray submenu", kOpeningBudgetMs, [&] {
        submenu->popup(QPoint(0, 0));
        if (!QTest::qWaitForWindowExposed(submenu))
            std::abort();
    });
    // From the middle of the list there are entries beyond the last one the menu holds, so Down
    // has to bring in further ones instead of stopping at the end.
    submenu->scrollTo(middle);
    submenu->setActiveAction(submenu->entries().last());
    timed("submenu: Down past its last entry", kStepBudgetMs,
          [&] { QTest::keyClick(submenu, Qt::Key_Down); });
    // Fetched after the key press, which may have changed what the menu holds. An entry's place in
    // the menu is not its place in the list: positionOf gives the latter, for the check against
    // the list's line.
    QAction *entry = submenu->entries().at(1);
    const qsizetype position = form.AddtoClipboard1->positionOf(entry);
    timed("choose a tray submenu entry", kStepBudgetMs, [&] { entry->trigger(); });
    if (QGuiApplication::clipboard()->text() != list->line(position))
        return 1;
    submenu->hide();

    timed("Delete Full List", kStepBudgetMs,
          [&] { QTest::mouseClick(form.Button1, Qt::LeftButton); });
    if (list->count() != 0 || submenucount != 0)
        return 1;

    // How much of the start-up the list file's reader takes on its own.
    timer.restart();
    // Still the file the parent wrote: neither the removal nor Delete Full List may have saved,
    // and the size check below fails if one did.
    const SnippetList read = loadListFile(listFilePath()).snippets;
    out() << QStringLiteral("  of the start-up, reading the list file alone %1 s\n")
                 .arg(milliseconds(timer) / 1000, 0, 'f', 3);
    return read.size() == count ? 0 : 1;
}
} // namespace

int main(int argc, char **argv) {
    // The child's side: the marker, the count and the result file. It must find the parent's list
    // file, so it makes no homes of its own.
    if (argc == 4 && QLatin1StringView(argv[1]) == kOneCount) {
        Application app(argc, argv);
        return runOne(QByteArray(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]));
    }
    const PrivateHomes homes;
    if (!homes.set())
        return 1;
    Application app(argc, argv);
    // Asked of Qt rather than read from argv, since Qt takes out the options it handles itself,
    // such as -platform, which would otherwise be read as counts.
    const QStringList arguments = QCoreApplication::arguments();

    QList<int> counts;
    for (int i = 1; i < arguments.size(); ++i)
        counts.append(arguments.at(i).toInt());
    if (counts.isEmpty())
        counts = kDefaultCounts;
    const QString resultFile = homes.configFile(QStringLiteral("startup-ms"));
    QList<QPair<int, double>> startups;
    for (const int count : counts) {
        // The list and the history of the previous count go first, so that the child does not
        // start with a past that belongs to another list.
        QFile::remove(listFilePath());
        // Each start as a new machine's.
        QDir(stateFolder() + QStringLiteral("/history")).removeRecursively();
        writeListFile(listFilePath(), makeSnippets(count));
        QProcess one;
        one.setProcessChannelMode(QProcess::ForwardedChannels);
        one.start(QCoreApplication::applicationFilePath(),
                  {QString(kOneCount), QString::number(count), resultFile});
        QFile result(resultFile);
        // The order matters: the result is opened only once the child has ended well. As the child
        // returns 0 only after writing it, a time left by the previous count is not taken for this
        // one's.
        if (!one.waitForFinished(-1) || one.exitCode() != 0 || !result.open(QIODevice::ReadOnly)) {
            out() << QStringLiteral("%1 snippets: failed\n").arg(count);
            return 1;
        }
        startups.append({count, result.readAll().toDouble()});
    }
    // A slope needs two points; with a single count there is no growth to report. Too steep a
    // growth prints OVER but leaves the exit code at 0.
    if (startups.size() >= 2) {
        const double exponent = growthExponent(startups);
        out() << QStringLiteral("start-up grows as the list's length to the power %1 "
                                "(at most %2: %3)\n")
                     .arg(exponent, 0, 'f', 2)
                     .arg(kMaxGrowthExponent)
                     .arg(verdict(exponent <= kMaxGrowthExponent));
    }
    return 0;
}
