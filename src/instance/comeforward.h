#pragma once

class QObject;
class TForm1;

// Brings the main window to the user as a second start asks: out of the tray
// as "Restore" does, out of the minimized state, and then raised and active,
// with an open modal box raised above it.
void comeForward(TForm1 *form, QObject *sender);
