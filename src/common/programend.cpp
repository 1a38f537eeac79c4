#include "common/programend.h"

#include <QCoreApplication>
#include <QTimer>

namespace {
bool g_ending = false;
} // namespace

ProgramEnder &programEnder() {
    // exit(), not quit(): quit() asks every window to close first, and the
    // main window refuses a close that did not come through "Save and Exit".
    static ProgramEnder seam([](int exitCode) {
        g_ending = true;
        QCoreApplication::exit(exitCode);
        // exit() stops only the loops running now: asked from the error box
        // of a load at start, before the main loop runs, it would be lost.
        // A loop that was stopped never runs this.
        QTimer::singleShot(0, qApp, [exitCode] { QCoreApplication::exit(exitCode); });
    });
    return seam;
}

void endProgram(int exitCode) {
    programEnder()(exitCode);
}

bool programEnding() {
    return g_ending;
}
