#include "lifecycle/displayloss.h"

#include "lifecycle/programend.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <memory>
#include <utility>

namespace {
// What Qt 6 logs right before it ends the process: its xcb plugin from the
// event loop and from Xlib's handler of a broken connection, its Wayland
// plugin for a compositor that went away or broke the protocol.
const QString kLossMessages[] = {
    QStringLiteral("The X11 connection broke"),
    QStringLiteral("The Wayland connection broke"),
    QStringLiteral("The Wayland connection experienced a fatal error"),
};

// How long a thread that notices the loss waits for the GUI thread's save
// before Qt ends the process: the save of a long list to a slow disk takes
// a few seconds, and a GUI thread busy for longer may never get to it.
constexpr int kSaveWaitMs = 10'000;

// Another thread may log while the watch is being set up.
std::atomic<QtMessageHandler> g_previous = nullptr;
// Whether the save is still to run: it runs once, on whichever thread's
// message comes first.
std::atomic<bool> g_armed = false;
std::function<void()> g_save; // of the GUI thread alone

void saveOnce() {
    if (g_armed.exchange(false) && !programEnding())
        g_save();
}

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (const QtMessageHandler previous = g_previous.load())
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    if (type != QtWarningMsg || !g_armed.load() || !isDisplayLossMessage(message))
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread()) {
        saveOnce();
        return;
    }
    // Qt's Wayland plugin notices the loss on a thread of its own, and ends
    // the process there. The list belongs to the GUI thread, whose event
    // loop saves it while this thread waits.
    const auto saved = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        app,
        [saved] {
            saveOnce();
            saved->release();
        },
        Qt::QueuedConnection);
    saved->tryAcquire(1, kSaveWaitMs);
}
} // namespace

bool isDisplayLossMessage(const QString &message) {
    for (const QString &start : kLossMessages) {
        if (message.startsWith(start))
            return true;
    }
    return false;
}

DisplayLossWatch::DisplayLossWatch(std::function<void()> save) {
    Q_ASSERT(!g_save);
    g_save = std::move(save);
    g_armed = true;
    g_previous = qInstallMessageHandler(onMessage);
}

DisplayLossWatch::~DisplayLossWatch() {
    g_armed = false;
    qInstallMessageHandler(g_previous.exchange(nullptr));
    g_save = nullptr;
}
