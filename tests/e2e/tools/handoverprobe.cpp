// The program's end as far as the clipboard goes, with the end's wait for
// the keeper cut to the milliseconds given (0: it does not wait at all), so
// that it stops waiting before any keeper could report. It owns the
// clipboard with the text given, hands it over as the program does at its
// end, says "keeper" or "none" on stdout and ends. The keeper it starts is
// this binary again, which runs the program's own keeper code.

#include "snippets/clipboardhandover.h"
#include "snippets/clipboardkeeper.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kOwnMs = 5000;
constexpr int kPollMs = 10;
} // namespace

int main(int argc, char **argv) {
    if (isClipboardKeeper(argc, argv))
        return runClipboardKeeper(argc, argv);
    if (argc != 3)
        return 2;
    const int patienceMs = std::atoi(argv[1]);
    const QString text = QString::fromLocal8Bit(argv[2]);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    const QDeadlineTimer deadline(kOwnMs);
    while (!clipboard->ownsClipboard()) {
        if (deadline.hasExpired())
            return 3;
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
        QThread::msleep(kPollMs);
    }
    const HandOverPatience::Override shorter(handOverPatience(),
                                             [patienceMs] { return patienceMs; });
    const bool started = keepClipboardAfterExit();
    std::puts(started ? "keeper" : "none");
    return 0;
}
