#pragma once

class QObject;
class TForm1;

// The application's minimize event: runs its handler once the main window
// has gone down to the taskbar, whichever way it went (the minimize box, the
// window menu, the taskbar). The handler runs from the event loop after the
// minimize, not inside it, and through the application's error guard. A
// minimized state the program caused is no minimize of the user's: neither
// its own minimize nor a window that maps minimized before it was ever seen.
using MinimizeHandler = void (TForm1::*)(QObject *Sender);

// Sets the handler; setting it again, or setting the same one, leaves one hook.
void setMinimizeEvent(TForm1 *form, MinimizeHandler handler);

// Minimizes the main window as the program's own act: the handler does not
// run for it.
void minimizeWithoutEvent(TForm1 *form);
