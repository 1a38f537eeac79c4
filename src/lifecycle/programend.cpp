#include "lifecycle/programend.h"

#include <QCoreApplication>

ProgramEnder &programEnder() {
    // exit(), not quit(): quit() asks every window to close first, and the
    // main window refuses a close that did not come through "Save and Exit".
    static ProgramEnder seam([] { QCoreApplication::exit(0); });
    return seam;
}

void endProgram() {
    programEnder()();
}
