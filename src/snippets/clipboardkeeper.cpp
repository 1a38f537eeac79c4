#include "snippets/clipboardkeeper.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <cstring>
#include <unistd.h>

namespace {
constexpr int kKeeperArgc = 2;
constexpr int kUnreadableText = 1;
} // namespace

bool isClipboardKeeper(int argc, char **argv) {
    return argc == kKeeperArgc && std::strcmp(argv[1], kClipboardKeeperArgument) == 0;
}

int runClipboardKeeper(int &argc, char **argv) {
    QFile input;
    if (!input.open(STDIN_FILENO, QIODevice::ReadOnly))
        return kUnreadableText;
    const QString text = QString::fromUtf8(input.readAll());
    input.close();

    // Only X11 needs a keeper. It is no client of the session either: the
    // session manager would otherwise count it as a program to save and restart.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("SESSION_MANAGER");
    QGuiApplication app(argc, argv);
    QClipboard *clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    clipboard->setText(text, QClipboard::Clipboard);
    if (!clipboard->ownsClipboard())
        return 0; // taken already
    return QGuiApplication::exec();
}
