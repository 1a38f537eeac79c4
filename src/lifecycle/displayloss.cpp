#include "lifecycle/displayloss.h"

#include "common/programend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstring>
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

// Qt logs the loss as a warning of its default category, which the user's
// logging rules may turn off ("*.warning=false"): then it would never reach
// the handler. The watch keeps those warnings on, and passes on only those
// the rules let through.
constexpr const char *kDefaultCategory = "default";

// Another thread may log while the watch is being set up.
std::atomic<QtMessageHandler> g_previous = nullptr;
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;
// Whether the rules let the default category's warnings through.
std::atomic<bool> g_warningsWanted = true;
// Whether the watch is on.
std::atomic<bool> g_armed = false;
// The save runs once, on the GUI thread, on whichever of its messages or
// the queue comes first; `g_done` tells the threads that wait for it.
std::atomic<bool> g_started = false;
QMutex g_doneMutex;
QWaitCondition g_doneCondition;
bool g_done = false;
std::function<void()> g_save; // of the GUI thread alone

void releaseWaiting() {
    const QMutexLocker lock(&g_doneMutex);
    g_done = true;
    g_doneCondition.wakeAll();
}

void saveOnce() {
    if (!g_armed.load() || g_started.exchange(true))
        return;
    if (!programEnding())
        g_save();
    releaseWaiting();
}

// Applied by Qt to every category, whenever the rules change.
void keepDefaultWarnings(QLoggingCategory *category) {
    g_previousFilter(category);
    if (std::strcmp(category->categoryName(), kDefaultCategory) != 0)
        return;
    g_warningsWanted = category->isWarningEnabled();
    category->setEnabled(QtWarningMsg, true);
}

// Whether the rules let the message through, but for the watch.
bool wanted(QtMsgType type, const QMessageLogContext &context) {
    return type != QtWarningMsg || g_warningsWanted.load() || context.category == nullptr ||
           std::strcmp(context.category, kDefaultCategory) != 0;
}

void passOn(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (const QtMessageHandler previous = g_previous.load())
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (wanted(type, context))
        passOn(type, context, message);
    if (type != QtWarningMsg || !g_armed.load() || !isDisplayLossMessage(message))
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread()) {
        saveOnce();
        return;
    }
    // Qt's Wayland plugin notices the loss on a thread of its own, and ends
    // the process there as soon as this returns: the thread waits until the
    // save is done, whether the GUI thread's event loop starts it now or the
    // GUI thread, meeting the loss too, has it under way already.
    QMetaObject::invokeMethod(app, &saveOnce, Qt::QueuedConnection);
    const QMutexLocker lock(&g_doneMutex);
    const QDeadlineTimer deadline(kSaveWaitMs);
    while (!g_done && g_doneCondition.wait(&g_doneMutex, deadline)) {
    }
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
    g_started = false;
    {
        const QMutexLocker lock(&g_doneMutex);
        g_done = false;
    }
    g_armed = true;
    g_previous = qInstallMessageHandler(onMessage);
    // Qt applies a filter to every category as it installs it, before it
    // gives back the one replaced: that one is taken out first.
    g_previousFilter = QLoggingCategory::installFilter(nullptr);
    QLoggingCategory::installFilter(keepDefaultWarnings);
}

DisplayLossWatch::~DisplayLossWatch() {
    g_armed = false;
    // A thread that met the loss once the event loop had ended waits for a
    // save that will not come: whatever ended the loop dealt with the list.
    releaseWaiting();
    QLoggingCategory::installFilter(g_previousFilter);
    qInstallMessageHandler(g_previous.exchange(nullptr));
    g_save = nullptr;
}
