#include "snippets/clipboardkeeper.h"

#include "common/x11.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kKeeperArgc = 3;
constexpr int kUnreadableText = 1;
constexpr int kNoDisplay = 2;
constexpr char kNullDevice[] = "/dev/null";

// The program waits on this byte to end: the clipboard has changed hands
// by then, whichever way, and has not stood empty in between. A program
// that has stopped waiting (a huge text, a slow machine) has closed the
// pipe: the write fails, and the keeper goes on all the same.
void tellProgram() {
    const char done = 1;
    ssize_t written = 0;
    do
        written = write(STDOUT_FILENO, &done, 1);
    while (written < 0 && errno == EINTR);
    // Later output must not land on a pipe nobody reads.
    const int null = open(kNullDevice, O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        close(null);
    }
}
} // namespace

bool isClipboardKeeper(int argc, char **argv) {
    return argc == kKeeperArgc && std::strcmp(argv[1], kClipboardKeeperArgument) == 0;
}

int runClipboardKeeper(int &argc, char **argv) {
    // Started with every signal at its default: a write to the program's
    // closed report pipe must fail with EPIPE rather than end the keeper.
    std::signal(SIGPIPE, SIG_IGN);
    const auto from = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 10));
    QFile input;
    if (!input.open(STDIN_FILENO, QIODevice::ReadOnly)) {
        tellProgram();
        return kUnreadableText;
    }
    const QString text = QString::fromUtf8(input.readAll());
    input.close();

    // Only X11 needs a keeper. It is no client of the session either: the
    // session manager would otherwise count it as a program to save and restart.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("SESSION_MANAGER");
    QGuiApplication app(argc, argv);
    xcb_connection_t *connection = x11Connection();
    if (connection == nullptr) {
        tellProgram();
        return kNoDisplay;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    // A program that took the clipboard after ours keeps it: what the user
    // copied last wins, not what the program held at its end.
    const bool taken = x11TakeSelectionOver(connection, "CLIPBOARD", from, [&] {
        clipboard->setText(text, QClipboard::Clipboard);
    });
    tellProgram();
    if (!taken || !clipboard->ownsClipboard())
        return 0;
    return QGuiApplication::exec();
}
