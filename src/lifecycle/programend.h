#pragma once

#include "common/seam.h"

// Ends the program with exit code 0 once control returns to the event loop:
// every running loop, a modal dialog's among them, stops, and main() returns.
void endProgram();

// What ends it: the event loop's exit, or a test's recorder.
using ProgramEnder = Seam<void()>;
ProgramEnder &programEnder();
