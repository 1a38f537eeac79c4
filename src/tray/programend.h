#pragma once

#include <functional>

// Ends the program with exit code 0 once control returns to the event loop:
// every running loop, a modal dialog's among them, stops, and main() returns.
void endprogram();

// Test seam: replaces the end with a recorder. Pass nullptr to restore.
using ProgramEnder = std::function<void()>;
void setprogramender(ProgramEnder ender);
