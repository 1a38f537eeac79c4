#include "tray/programend.h"

#include <QCoreApplication>

namespace {
ProgramEnder &ender() {
    static ProgramEnder instance;
    return instance;
}
} // namespace

void endprogram() {
    if (ender()) {
        ender()();
        return;
    }
    // exit(), not quit(): quit() asks every window to close first, and the
    // main window refuses a close that did not come through "Save and Exit".
    QCoreApplication::exit(0);
}

void setprogramender(ProgramEnder e) {
    ender() = std::move(e);
}
