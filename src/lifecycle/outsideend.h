#pragma once

class QGuiApplication;
class TForm1;

// Whether the session may end, as the main window's close query answers it:
// while "Save and Exit" has not been chosen the query refuses and hides the
// window to the tray; once it has, the query saves the list, and a failed
// save refuses too. Nothing here talks to a session manager.
bool sessionMayEnd(TForm1 *form);

// What a termination signal, or a session's end that does not ask, does:
// saves the list as "Save and Exit" does and ends the program. Where the
// save fails, the list goes to a rescue file, and the program ends all the
// same, with the exit code that says so (see endingsave.h).
void endOnSignal(TForm1 *form);

// Wires the program's answers to requests to end it that come from outside:
// the session manager's question at logout, its order to end, and
// termination signals.
void watchOutsideEnd(QGuiApplication *app);
