#pragma once

#include <memory>

// The seat's clipboard set the way clipboard managers set it, through the
// wlr-data-control protocol that wlroots compositors (sway and its kin)
// offer. A program that takes the clipboard through its own surface
// must show an input serial no older than the current owner's: a hidden
// window has only old ones, so once another program has copied, a snippet
// chosen from the tray menu would be refused. Data-control takes no serial.
//
// The part that talks Wayland lives in a module of its own, loaded at the
// first copy: the program does not load libwayland-client at start on X11,
// where it never needs it.

// What the compositor asks of the clipboard's owner.
class DataControlListener {
public:
    // A program pastes: write the text to fd, then close it.
    virtual void send(int fd) = 0;
    // Another program has taken the clipboard.
    virtual void cancelled() = 0;

protected:
    ~DataControlListener() = default;
};

// One connection of our own to the compositor, holding the clipboard.
class DataControl {
public:
    virtual ~DataControl() = default;
    // The connection's descriptor, to watch for reading.
    virtual int fd() const = 0;
    // Makes the program the clipboard's owner; false once the connection
    // has broken.
    virtual bool takeClipboard() = 0;
    // Reads what the compositor sent and tells the listener; false once the
    // connection has broken.
    virtual bool dispatch() = 0;
};

// The module's one entry point, by this name: a connection to the
// compositor named by WAYLAND_DISPLAY, or null where there is none or it
// offers no data-control.
using DataControlConnect = DataControl *(*)(DataControlListener *listener);
inline constexpr char kDataControlConnect[] = "quillnestDataControlConnect";

// Qt runs natively on Wayland and the compositor offers data-control: a
// connection that serves the listener; else null. It connects and loads
// the module only when asked.
std::unique_ptr<DataControl> connectDataControl(DataControlListener &listener);
