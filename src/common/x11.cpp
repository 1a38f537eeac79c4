/*
 * Puts questions and requests to the X server over Qt's own xcb connection and mostly waits for
 * the reply, so the answers hold for the moment of the call. A reply that fails to come is treated
 * as nothing known: an empty optional, no window or false. The selection takeover and the typing
 * hold a server grab round both the look and the act that depends on it, then ungrab and flush. A
 * selection watch is a small record the caller keeps, first to recognise the reports among other
 * events and later to end them.
 */
#include "common/x11.h"

#include <QGuiApplication>
#include <QWindow>
#include <QThread>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <qpa/qplatformnativeinterface.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

namespace {
// xcb allocates replies and errors with malloc and leaves them to the caller, so they must go back
// through free, not delete.
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The 0 lets the server create a name it has not seen, so XCB_ATOM_NONE means that the request
// failed, not that nobody uses the name. Each call waits for a round trip to the server.
xcb_atom_t atom(xcb_connection_t *connection, const char *name) {
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// WM_HINTS as ICCCM lays it out: nine 32-bit fields, flags first.
constexpr uint32_t kHintsFields = 9;
constexpr uint32_t kFlagsField = 0;
constexpr uint32_t kInitialStateField = 2;
// Only with this bit set in the flags does the initial state field mean anything.
constexpr uint32_t kStateHint = 1U << 1;
constexpr uint32_t kNormalState = 1;

// _NET_FRAME_EXTENTS: left, right, top, bottom.
constexpr uint32_t kExtentsFields = 4;
// Window managers answer in a few milliseconds; one that lists the request
// and never answers costs a start no more than this.
constexpr std::chrono::milliseconds kExtentsPatience(200);
// With a patience of 200 ms this makes for at most about 100 looks, each of them a round trip as
// well.
constexpr unsigned long kExtentsPollMs = 2;

// Reads the list of atoms the window manager keeps on the root window and searches it. The length
// asked for counts 32-bit units, so it is a number of atoms; a feature listed beyond it would read
// as not supported.
bool wmSupports(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t feature) {
    const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED");
    // Window managers list a few hundred features at most.
    constexpr uint32_t kMostFeatures = 1024;
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, kMostFeatures),
        nullptr));
    // A property that does not exist still gets a reply, with format 0, so this test also catches
    // a root window without the list.
    if (!reply || reply->format != 32)
        return false;
    const auto *features = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    // The length comes in bytes: 400 bytes are 100 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    return std::find(features, features + count, feature) != features + count;
}

std::optional<QMargins> frameExtentsProperty(xcb_connection_t *connection, QWindow *window,
                                             xcb_atom_t extents) {
    const auto id = static_cast<xcb_window_t>(window->winId());
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, extents, XCB_ATOM_CARDINAL, 0, kExtentsFields),
        nullptr));
    // Fewer than 16 bytes would make the memcpy below read past the end of the reply.
    if (!reply || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) <
            static_cast<int>(kExtentsFields * sizeof(uint32_t)))
        return std::nullopt;
    std::array<uint32_t, kExtentsFields> values{};
    std::memcpy(values.data(), xcb_get_property_value(reply.get()), sizeof(values));
    const qreal ratio = window->devicePixelRatio();
    const auto logical = [ratio](uint32_t pixels) { return qRound(pixels / ratio); };
    // QMargins takes left, top, right, bottom, hence the order 0, 2, 1, 3. The server counts
    // device pixels: a property of 4, 4, 48, 4 at a ratio of 2 becomes margins of 2 left, 24 top,
    // 2 right and 2 bottom.
    return QMargins(logical(values[0]), logical(values[2]), logical(values[1]), logical(values[3]));
}
} // namespace

xcb_connection_t *x11Connection() {
    // Null without an application object as well as on another platform. The connection stays
    // Qt's: callers must not close it.
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t x11SelectionOwner(xcb_connection_t *connection, const char *selection) {
    const xcb_atom_t name = atom(connection, selection);
    if (name == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    const XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, name), nullptr));
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

bool x11OwnWindow(xcb_connection_t *connection, xcb_window_t window) {
    const xcb_setup_t *setup = xcb_get_setup(connection);
    // The bits outside the mask tell clients apart. With base 0x04600000 and mask 0x001fffff,
    // window 0x04600007 reduces to 0x04600000 and matches; 0x04800007 does not.
    return window != XCB_WINDOW_NONE && (window & ~setup->resource_id_mask) ==
                                            (setup->resource_id_base & ~setup->resource_id_mask);
}

bool x11TakeSelectionOver(xcb_connection_t *connection, const char *selection, xcb_window_t from,
                          const std::function<void()> &take) {
    xcb_grab_server(connection);
    // The look has to come after the grab: an owner read earlier could have changed by the time
    // the grab took hold.
    const xcb_window_t owner = x11SelectionOwner(connection, selection);
    const bool free = owner == from || owner == XCB_WINDOW_NONE;
    if (free)
        take();
    xcb_ungrab_server(connection);
    // Until the ungrab leaves xcb's buffer the server goes on serving this client alone, and every
    // other program on the screen stands still.
    xcb_flush(connection);
    return free;
}

namespace {
constexpr uint32_t kOwnerChanges = XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                   XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                   XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE;

// The window the reports are addressed to; any window would do.
xcb_window_t firstRoot(xcb_connection_t *connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}
} // namespace

std::optional<X11SelectionWatch> x11WatchSelectionOwner(xcb_connection_t *connection,
                                                        const char *selection) {
    // This reply is xcb's own cached copy and must not be freed, so it is not held in an XcbReply.
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return std::nullopt;
    // A client names the version of XFixes it speaks before its first request
    // of it. This names the newest the library knows, as Qt does on the same
    // connection, so Qt's own use of the extension keeps what it agreed.
    const XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        connection,
        xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    const xcb_atom_t name = atom(connection, selection);
    if (!version || name == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_xfixes_select_selection_input(connection, firstRoot(connection), name, kOwnerChanges);
    xcb_flush(connection);
    // Extensions get their event numbers from the running server, so the number to compare with is
    // worked out here and kept in the watch.
    return X11SelectionWatch{name, uint8_t(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY)};
}

void x11UnwatchSelectionOwner(xcb_connection_t *connection, const X11SelectionWatch &watch) {
    // An empty mask ends the reports. Window and selection must be the pair the watch was made
    // with; the server keeps one mask for that pair per client, so this also ends any other watch
    // of the same selection on this connection.
    xcb_xfixes_select_selection_input(connection, firstRoot(connection), watch.selection, 0);
    xcb_flush(connection);
}

bool x11ReportsOwnerChange(const X11SelectionWatch &watch, const xcb_generic_event_t *event) {
    // The top bit marks an event sent by a client through SendEvent; without it, 215 compares as
    // 87. The type is tested first because the cast is only valid for an event of that type.
    return (event->response_type & ~0x80) == watch.notifyEvent &&
           reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event)->selection ==
               watch.selection;
}

std::optional<QMargins> x11FrameExtents(QWindow *window) {
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window)
        return std::nullopt;
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE)
        return std::nullopt;
    return frameExtentsProperty(connection, window, extents);
}

// Sends the request, then polls the property, blocking the calling thread without handling Qt
// events. Extents that are already set are returned at the first look.
std::optional<QMargins> x11RequestFrameExtents(QWindow *window) {
    xcb_connection_t *connection = x11Connection();
    if (!connection || !window)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    // Asking whether the request is supported spares the full wait under a window manager that
    // would never answer it.
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE ||
        !wmSupports(connection, root, request))
        return std::nullopt;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // The message goes to the root window with these masks because that is where the window
    // manager listens; the window it concerns is named inside the message.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);

    const auto deadline = std::chrono::steady_clock::now() + kExtentsPatience;
    // The property is read before the clock, so there is at least one look, and one more after the
    // last sleep.
    for (;;) {
        if (auto margins = frameExtentsProperty(connection, window, extents))
            return margins;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        QThread::msleep(kExtentsPollMs);
    }
}

int x11ScreenNumber() {
    // The xcb plugin hands the number out as the value of a pointer.
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    void *number = native ? native->nativeResourceForIntegration("x11screen") : nullptr;
    // Screen 1 arrives as a pointer of value 1 and screen 0 as null, so a null here is an ordinary
    // answer, and also what is used when there is no native interface.
    return static_cast<int>(reinterpret_cast<quintptr>(number));
}

void x11MapNextAsNormal(const QWindow *window) {
    xcb_connection_t *connection = x11Connection();
    // Without the handle test winId() would create the native window, and a window that has none
    // yet has no hints to mend.
    if (!connection || !window || !window->handle())
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kHintsFields),
        nullptr));
    if (!reply || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) <
            static_cast<int>(kHintsFields * sizeof(uint32_t)))
        return;
    std::array<uint32_t, kHintsFields> hints{};
    std::memcpy(hints.data(), xcb_get_property_value(reply.get()), sizeof(hints));
    // Nothing is written when no initial state is given or it is normal already. Otherwise that
    // one field changes, say from 3 (Iconic) to 1, and the other eight go back as they were read.
    if (!(hints[kFlagsField] & kStateHint) || hints[kInitialStateField] == kNormalState)
        return;
    hints[kInitialStateField] = kNormalState;
    // Qt's map request follows on the same connection, so the server has
    // the new hints by then.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                        32, kHintsFields, hints.data());
}

xcb_window_t x11InputFocus(xcb_connection_t *connection) {
    const XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // PointerRoot is the value 1 and not a window. A focus of None is 0, the same as
    // XCB_WINDOW_NONE, and needs no case of its own.
    if (!reply || reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return XCB_WINDOW_NONE;
    return reply->focus;
}

bool x11HasXTest(xcb_connection_t *connection) {
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_test_id);
    return extension && extension->present;
}

bool x11WatchFocus(xcb_connection_t *connection, xcb_window_t window, bool watch) {
    // The mask replaces whatever this connection had chosen for the window, so on one of Qt's own
    // windows it would cut off events Qt relies on. The structure bit brings the report that the
    // window was destroyed.
    const uint32_t mask = watch ? XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY : 0;
    // Checked: an error about a window that has gone is an answer here, not
    // something for Qt to report.
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(
        connection,
        xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &mask)));
    return !error;
}

namespace {
std::optional<X11Keyboard> keyboard(xcb_connection_t *connection) {
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const auto first = setup->min_keycode;
    // Keycodes lie between 8 and 255, so the count is at most 248 and fits the byte the request
    // takes.
    const auto count = static_cast<uint8_t>(setup->max_keycode - first + 1);
    // Both requests go out before either reply is awaited, which costs one round trip instead of
    // two.
    const auto keymapCookie = xcb_query_keymap(connection);
    const auto mappingCookie = xcb_get_keyboard_mapping(connection, first, count);
    const XcbReply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(connection, keymapCookie, nullptr));
    const XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(connection, mappingCookie, nullptr));
    if (!keymap || !mapping || mapping->keysyms_per_keycode == 0)
        return std::nullopt;
    X11Keyboard keyboard;
    // The keymap is 32 bytes with one bit per key: keycode 38 is bit 6 of byte 4.
    for (int key = 0; key < X11Keyboard::kKeycodes; ++key)
        keyboard.down[size_t(key)] = keymap->keys[key / 8] & (1U << (key % 8));
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    // The table holds a row of keysyms for each keycode, starting at the lowest. With 7 to a row
    // and a first keycode of 8, keycode 38 is row 30 and its first keysym has index 210. Keycodes
    // outside the table keep keysym 0.
    for (int i = 0; i < count && i * mapping->keysyms_per_keycode < length; ++i)
        keyboard.keysym[size_t(first + i)] = keysyms[i * mapping->keysyms_per_keycode];
    return keyboard;
}

// X cannot say whether another client holds the keyboard; grabbing it can.
// Under the server grab nobody else's grab can begin or end meanwhile.
bool keyboardFree(xcb_connection_t *connection) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const XcbReply<xcb_grab_keyboard_reply_t> grab(
        xcb_grab_keyboard_reply(connection,
                                xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr));
    if (!grab || grab->status != XCB_GRAB_STATUS_SUCCESS)
        return false;
    // The grab was only a test. Kept, it would draw the typed keys to the root window instead of
    // the one with the focus.
    xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    return true;
}
} // namespace

X11Typed x11TypeInto(xcb_connection_t *connection, xcb_window_t window,
                     const std::function<X11KeyPlan(const X11Keyboard &)> &keys) {
    xcb_grab_server(connection);
    // This also stays the answer when the plan is ready but another client holds the keyboard.
    X11Typed typed = X11Typed::NotFocused;
    // The match is exact: a focus on a child of the window does not count.
    if (x11InputFocus(connection) == window) {
        const std::optional<X11Keyboard> now = keyboard(connection);
        // The callback runs under the server grab, so it must not wait on another client. A
        // keyboard that could not be read gives an empty plan and ends as NoKeys.
        const X11KeyPlan plan = now ? keys(*now) : X11KeyPlan();
        // The keyboard's grab is tried last, only to type: each grab tells
        // the focused window that the focus went away and came back, which
        // at every look while keys are held would disturb the window, and
        // wake a watch on its focus that looks again.
        if (plan.wait) {
            // Waiting is looked at before the events, so a plan that has both types nothing.
            typed = X11Typed::KeysHeld;
        } else if (plan.events.empty()) {
            typed = X11Typed::NoKeys;
        } else if (keyboardFree(connection)) {
            // The requests below are not checked: this says that the keys were sent, not what the
            // window made of them.
            typed = X11Typed::Typed;
            // XTEST takes the time as a delay, so XCB_CURRENT_TIME, which is 0, plays each event
            // at once and in the order of the plan.
            for (const X11KeyEvent &event : plan.events)
                xcb_test_fake_input(connection, event.press ? XCB_KEY_PRESS : XCB_KEY_RELEASE,
                                    event.key, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
        }
    }
    // Requests of one connection are handled in order, so all the keys are played before another
    // client gets its turn.
    xcb_ungrab_server(connection);
    xcb_flush(connection);
    return typed;
}
