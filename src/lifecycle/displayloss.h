#pragma once

#include <QString>
#include <functional>

// When the connection to the display breaks (the X server or the Wayland
// compositor has gone), Qt ends the process by itself: exit(1) on X11 from
// the event loop, _exit(1) on Wayland from a thread of its own. Neither
// comes back to the event loop, and _exit() runs no exit handler; all Qt
// does first is log the loss. So the program watches the log, and on that
// message runs the save it was given, always on the GUI thread: at once
// when the message comes from there (the event loop then stopped in the
// middle of an event, where nothing may touch a widget), else from the
// event loop while the thread that logged waits. The message is watched for
// even where the logging rules turn warnings off.

// Whether a message that Qt logs says the display connection is lost.
bool isDisplayLossMessage(const QString &message);

// Runs `save` once, at the display's loss, while it lives; unless the
// program is ending already (common/programend.h), its list then dealt
// with. Every message the rules let through still reaches the handler that
// was there before. A thread still waiting for the save is let go as the
// watch ends. One at a time, made and ended on the GUI thread.
class DisplayLossWatch {
public:
    explicit DisplayLossWatch(std::function<void()> save);
    ~DisplayLossWatch();
    DisplayLossWatch(const DisplayLossWatch &) = delete;
    DisplayLossWatch &operator=(const DisplayLossWatch &) = delete;
};
