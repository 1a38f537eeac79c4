#pragma once

#include <QMargins>
#include <QtGlobal>
#include <array>
#include <functional>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

class QWindow;

// Questions put to the X server directly rather than to Qt, whose view of
// the server lags until it has handled the server's events.

// The program's connection to the X server; null when Qt does not run on X11.
xcb_connection_t *x11Connection();

// The window that owns a selection now, or XCB_WINDOW_NONE.
xcb_window_t x11SelectionOwner(xcb_connection_t *connection, const char *selection);

// Whether a window was made by this program: every client's windows have ids
// from a range of their own.
bool x11OwnWindow(xcb_connection_t *connection, xcb_window_t window);

// Runs `take` when the selection is held by `from` or by no one, with the
// server grabbed, so that no other client can take the selection between
// the look and the take; returns whether it ran. `take` must not wait on
// another client.
bool x11TakeSelectionOver(xcb_connection_t *connection, const char *selection, xcb_window_t from,
                          const std::function<void()> &take);

// A request to hear of each change of a selection's owner, through the
// XFixes extension.
struct X11SelectionWatch {
    xcb_atom_t selection;
    uint8_t notifyEvent; // the response type the server reports changes by
};

// Asks the server to report each change of the selection's owner: a new
// owner, the owner's window destroyed, its client gone. Nothing where the
// server lacks XFixes.
std::optional<X11SelectionWatch> x11WatchSelectionOwner(xcb_connection_t *connection,
                                                        const char *selection);
// Asks for those reports no longer.
void x11UnwatchSelectionOwner(xcb_connection_t *connection, const X11SelectionWatch &watch);
// Whether an event is such a report.
bool x11ReportsOwnerChange(const X11SelectionWatch &watch, const xcb_generic_event_t *event);

// The decorations the window manager puts round a window, in the window's
// own pixels, as it has told them (_NET_FRAME_EXTENTS); nothing before it has.
std::optional<QMargins> x11FrameExtents(QWindow *window);

// The same for a window that has not shown yet: asked for through
// _NET_REQUEST_FRAME_EXTENTS, with a moment's patience for the answer.
// Creates the window's native handle. Nothing where the window manager
// does not answer that request (KWin tells only once the window shows).
std::optional<QMargins> x11RequestFrameExtents(QWindow *window);

// The number of the X screen Qt shows its windows on.
int x11ScreenNumber();

// Makes the next map of the window a normal one. Qt's X11 backend leaves the
// initial state Iconic in WM_HINTS after a minimize that the window manager
// undid on its own (a click on the taskbar), so the next show would map the
// window minimized.
void x11MapNextAsNormal(const QWindow *window);

// The window that has the keyboard focus now; XCB_WINDOW_NONE when none
// has, or when the focus follows the pointer (PointerRoot).
xcb_window_t x11InputFocus(xcb_connection_t *connection);

// Whether the server has XTEST, through which a client types as if from
// the keyboard.
bool x11HasXTest(xcb_connection_t *connection);

// Asks for the window's focus changes and its end to reach this program
// too, or no longer; the window's other clients keep their own choices.
// False when the window is gone.
bool x11WatchFocus(xcb_connection_t *connection, xcb_window_t window, bool watch);

// The keyboard as the server sees it: which keys are down, and the first
// keysym of each keycode.
struct X11Keyboard {
    static constexpr int kKeycodes = 256;
    std::array<bool, kKeycodes> down{};
    std::array<xcb_keysym_t, kKeycodes> keysym{};
};

struct X11KeyEvent {
    xcb_keycode_t key;
    bool press;
    bool operator==(const X11KeyEvent &) const = default;
};

// The keys to type for the keyboard as it is, or why there are none.
struct X11KeyPlan {
    // None yet: a key is down that they must not be typed over. The same
    // plan, asked again once it is up, types.
    bool wait = false;
    // None, and no wait: the keyboard lacks a key they need.
    std::vector<X11KeyEvent> events;
};

enum class X11Typed { Typed, NotFocused, NoKeys, KeysHeld };

// With the server grabbed, so that no other client can move the focus or
// take the keyboard between the look and the last key: when `window` has
// the focus and no other client holds the keyboard, types the keys `keys`
// plans for the keyboard as it is, through XTEST. KeysHeld, with nothing
// typed and the keyboard not grabbed, when the plan is to wait.
X11Typed x11TypeInto(xcb_connection_t *connection, xcb_window_t window,
                     const std::function<X11KeyPlan(const X11Keyboard &)> &keys);
