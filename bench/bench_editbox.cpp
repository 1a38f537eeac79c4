// What a long text in the edit box costs: the CPU its cursor takes with a
// megabyte in the focused box, beside the same box made to blink as a short
// text does; and beside Qt's line edit alone (with no length limit and
// nothing else), the memory that rounds of pasting 64 KiB, selecting all and
// deleting it leave held, and the peak of a 10 MB paste. Each figure comes
// from a fresh process.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_editbox [rounds]

#include "app/application.h"
#include "app/form1.h"
#include "benchsnippets.h"

#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStyleHints>
#include <QTest>
#include <QTextStream>
#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <sys/resource.h>

namespace {
constexpr qsizetype kMegabyte = 1024 * 1024;
constexpr qsizetype kPasted = 64 * 1024;
constexpr int kDefaultRounds = 500;
// Waited out once after the focus is given and again after the blink text is pasted, so that
// neither start-up nor the paste counts as idle CPU.
constexpr int kSettleMs = 1000;
constexpr int kBlinkWatchMs = 10'000;
const QLatin1StringView kOne("--one");
// The window's box; the same, blinking whatever its length; a bare line edit.
enum class Edit { Box, Blinking, Bare };
// In the order of Edit: the parent takes a name by its enum value, and the child turns the name's
// position back into the enum. An entry added to one must be added to the other at the same place.
const char *const kEditNames[] = {"box", "blinking", "bare"};

QTextStream &out() {
    static QTextStream stream(stdout);
    return stream;
}

// A figure of /proc/self/status, in MB.
double statusMegabytes(const char *field) {
    // Takes the field with its colon. For "VmRSS: 20480 kB" the name is cut off, the first word
    // left is 20480, and the result is 20. An unreadable file or an absent field gives -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble() /
                   1024;
    }
    return -1;
}

double cpuSeconds() {
    // User and system time of the whole process, all its threads included; only the difference of
    // two calls is of use.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void paste(QLineEdit *edit, const QString &text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

// One figure, in a process of its own.
double measure(const QString &what, Edit kind, int rounds) {
    // Owns the edit in either case, as the form or as the plain widget's parent, so the bare
    // pointer below holds until the end of the measure.
    std::unique_ptr<QWidget> window;
    QLineEdit *edit = nullptr;
    // Read before any window is made, so that the blinking case can later put back the value that
    // stood before the box had a say.
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (kind != Edit::Bare) {
        auto form = std::make_unique<TForm1>();
        edit = form->toaddedit;
        window = std::move(form);
    } else {
        window = std::make_unique<QWidget>();
        edit = new QLineEdit(window.get());
        // A QLineEdit stops at 32767 characters by default, which would cut both the 64 KiB and
        // the 10 MiB paste short.
        edit->setMaxLength(std::numeric_limits<int>::max());
    }
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        return -1;
    edit->setFocus(Qt::OtherFocusReason);
    QTest::qWait(kSettleMs);

    if (what == QLatin1String("blink")) {
        paste(edit, QString(kMegabyte, u'x'));
        // Must follow the paste: it overrides whatever the box did to the flash time on taking the
        // long text in.
        if (kind == Edit::Blinking)
            QGuiApplication::styleHints()->setCursorFlashTime(flashTime);
        QTest::qWait(kSettleMs);
        const double before = cpuSeconds();
        QTest::qWait(kBlinkWatchMs);
        // A share of one core: 0.05 s of CPU over the 10 s watched gives 0.5.
        return 100 * (cpuSeconds() - before) / (kBlinkWatchMs / 1000.0);
    }
    if (what == QLatin1String("rounds")) {
        // The text is deleted in each round, so the growth from here is what the edit and the
        // allocator keep afterwards, not the text itself.
        const double before = statusMegabytes("VmRSS:");
        for (int round = 0; round < rounds; ++round) {
            paste(edit, QString(kPasted, u'p'));
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_Delete);
            QCoreApplication::processEvents();
        }
        return statusMegabytes("VmRSS:") - before;
    }
    // Reached for "paste". VmHWM is the highest resident size the process has had and does not
    // fall again, which is why this needs a process that measured nothing else. The text alone is
    // 20 MiB, at two bytes a character.
    const double before = statusMegabytes("VmRSS:");
    paste(edit, QString(10 * kMegabyte, u'x'));
    return statusMegabytes("VmHWM:") - before;
}

double inFreshProcess(const char *what, Edit kind, int rounds) {
    QProcess one;
    // Only standard error is passed on: standard output is kept for the one number parsed below.
    one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    one.start(QCoreApplication::applicationFilePath(),
              {QString(kOne), QLatin1String(what), QLatin1String(kEditNames[int(kind)]),
               QString::number(rounds)});
    // Waits without a time limit. A child that could not start or that failed gives -1, which the
    // row then prints as its figure.
    if (!one.waitForFinished(-1) || one.exitCode() != 0)
        return -1;
    return one.readAllStandardOutput().trimmed().toDouble();
}

void row(const char *what, const char *unit, int rounds, const QString &label, Edit other,
         const char *otherName) {
    // One process after the other, so that the two do not compete for the CPU they are measured
    // by.
    const double box = inFreshProcess(what, Edit::Box, rounds);
    const double beside = inFreshProcess(what, other, rounds);
    out() << QStringLiteral("  %1 the box %2 %3; %4 %5 %3\n")
                 .arg(label, -42)
                 .arg(box, 6, 'f', 1)
                 .arg(QLatin1String(unit))
                 .arg(QLatin1String(otherName))
                 .arg(beside, 6, 'f', 1);
    out().flush();
}
} // namespace

int main(int argc, char **argv) {
    // The child's side of inFreshProcess: the program, the marker, what to measure, the edit's
    // name and the rounds make five. It sets up no homes of its own.
    if (argc == 5 && QLatin1StringView(argv[1]) == kOne) {
        Application app(argc, argv);
        const auto *name = std::find_if(std::begin(kEditNames), std::end(kEditNames),
                                        [&](const char *n) { return qstrcmp(n, argv[3]) == 0; });
        out() << measure(QString::fromLocal8Bit(argv[2]),
                         Edit(std::distance(std::begin(kEditNames), name)),
                         QByteArray(argv[4]).toInt())
              << '\n';
        return 0;
    }
    const PrivateHomes homes;
    if (!homes.set())
        return 1;
    Application app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : kDefaultRounds;
    // Only the "rounds" measure uses the number of rounds; the others pass it on because the child
    // expects all five arguments.
    row("blink", "% of a core", rounds, QStringLiteral("1 MiB in the focused box, idle:"),
        Edit::Blinking, "made to blink");
    row("rounds", "MB held", rounds,
        QStringLiteral("%1 x (paste 64 KiB, select all, Delete):").arg(rounds), Edit::Bare,
        "Qt's line edit alone");
    row("paste", "MB at the peak", rounds, QStringLiteral("10 MiB pasted:"), Edit::Bare,
        "Qt's line edit alone");
    return 0;
}
