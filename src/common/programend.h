#pragma once

#include "common/seam.h"

// The program's exit code after an end with the list saved, and after one
// that could not save it to the list file (see lifecycle/endingsave.h).
// Qt's own end at the display's loss gives the second as well.
inline constexpr int kExitSaved = 0;
inline constexpr int kExitNotSaved = 1;

// Ends the program with the exit code once control returns to the event
// loop: every running loop, a modal dialog's among them, stops, and main()
// returns. Asked before the main loop runs (from the box of an error at
// start), the end comes as soon as it does.
void endProgram(int exitCode = kExitSaved);

// Whether the program is ending: the event loop has been told to stop, and
// the list has been dealt with already (saved, kept elsewhere, or there was
// nowhere left to put it). Never true while a test's recorder stands in.
bool programEnding();

// What ends it: the event loop's exit, or a test's recorder.
using ProgramEnder = Seam<void(int exitCode)>;
ProgramEnder &programEnder();
