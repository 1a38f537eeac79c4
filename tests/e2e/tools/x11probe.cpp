// x11probe: a question about the X server that no shell tool answers, for
// the end-to-end harness to poll on instead of sleeping, or a key no shell
// tool can send.
//
//   x11probe selection-owner NAME   prints the window owning the selection
//                                   NAME (e.g. _NET_SYSTEM_TRAY_S0, CLIPBOARD)
//                                   in hex; exits 1 when nobody owns it
//   x11probe keyboard-grabbed       exits 0 when a client holds the keyboard
//                                   grabbed (an open menu does), 1 when not
//   x11probe unmapped-and-back WID  prints "watching" once it watches the
//                                   window WID (hex or decimal), then exits 0
//                                   when the window has been unmapped (as a
//                                   minimize does) and mapped again
//   x11probe caught-up WID          exits 0 once the program that made the
//                                   window WID has handled every event sent
//                                   to it before the question (a click, a key)
//   x11probe keys-down              prints the keycodes the server holds down
//                                   (XQueryKeymap), in one line
//   x11probe device-key ID KEY press|release
//                                   presses or releases the keycode KEY on the
//                                   input device ID (as `xinput list` numbers
//                                   them) through XTEST, as if that keyboard
//                                   had sent it: the X server's own keyboard
//                                   stands in for the user's real one
//
// Exit code 2 means the question could not be asked (no display, bad usage).
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
enum Exit { kYes = 0, kNo = 1, kCannotAsk = 2 };

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

int usage() {
    std::fputs("usage: x11probe selection-owner NAME | keyboard-grabbed | unmapped-and-back WID"
               " | caught-up WID | keys-down | device-key ID KEY press|release\n",
               stderr);
    return kCannotAsk;
}

xcb_atom_t internAtom(xcb_connection_t *c, const char *name) {
    Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

int selectionOwner(xcb_connection_t *c, const char *name) {
    const xcb_atom_t atom = internAtom(c, name);
    if (atom == XCB_ATOM_NONE)
        return kCannotAsk;
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr));
    if (!owner)
        return kCannotAsk;
    if (owner->owner == XCB_NONE)
        return kNo;
    std::printf("0x%x\n", owner->owner);
    return kYes;
}

// X cannot say whether the keyboard is grabbed; trying to grab it can. The
// try happens under a server grab, so no other client's request runs while
// it holds the keyboard: a menu grabbing just then is served before or after
// it, never refused because of it.
int keyboardGrabbed(xcb_connection_t *c) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_grab_server(c);
    const auto grab =
        xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME); // nothing, unless the grab above took
    xcb_ungrab_server(c);
    Reply<xcb_grab_keyboard_reply_t> reply(xcb_grab_keyboard_reply(c, grab, nullptr));
    if (!reply)
        return kCannotAsk;
    switch (reply->status) {
    case XCB_GRAB_STATUS_SUCCESS:
        return kNo;
    case XCB_GRAB_STATUS_ALREADY_GRABBED:
    case XCB_GRAB_STATUS_FROZEN:
        return kYes;
    default:
        return kCannotAsk;
    }
}

// The events queue up in order, so a window that goes down and comes back
// at once is still seen doing both; a poll of its state can miss that.
int unmappedAndBack(xcb_connection_t *c, const char *id) {
    const auto window = static_cast<xcb_window_t>(std::strtoul(id, nullptr, 0));
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    if (Reply<xcb_generic_error_t> error(xcb_request_check(
            c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask)));
        error)
        return kCannotAsk;
    std::puts("watching");
    std::fflush(stdout);
    bool unmapped = false;
    while (Reply<xcb_generic_event_t> event{xcb_wait_for_event(c)}) {
        switch (event->response_type & 0x7f) {
        case XCB_UNMAP_NOTIFY:
            unmapped = true;
            break;
        case XCB_MAP_NOTIFY:
            if (unmapped)
                return kYes;
            break;
        default:
            break;
        }
    }
    return kCannotAsk; // the connection broke
}

// Asks with _NET_WM_PING, which a program answers from its event loop, in
// the order its events came. Qt answers while it reads the server's events
// and hands a click to its widgets only after the read: one answer may come
// before the click is handled, the answer to a second ping asked after it
// cannot. The tokens are small, so that Qt, which takes a ping's time for
// the server's, keeps its own newer one.
int caughtUp(xcb_connection_t *c, const char *id) {
    const auto window = static_cast<xcb_window_t>(std::strtoul(id, nullptr, 0));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t protocols = internAtom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = internAtom(c, "_NET_WM_PING");
    // The answer goes to the root window, for those who watch it (as Qt sends
    // it) or its children (as EWMH has it), beside the window manager.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (protocols == XCB_ATOM_NONE || ping == XCB_ATOM_NONE ||
        Reply<xcb_generic_error_t>(xcb_request_check(
            c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask))))
        return kCannotAsk;
    for (uint32_t token = 1; token <= 2; ++token) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = ping;
        message.data.data32[1] = token;
        message.data.data32[2] = window;
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(c);
        for (;;) {
            Reply<xcb_generic_event_t> event{xcb_wait_for_event(c)};
            if (!event)
                return kCannotAsk; // the connection broke
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                continue;
            const auto *answer = reinterpret_cast<const xcb_client_message_event_t *>(event.get());
            if (answer->type == protocols && answer->data.data32[0] == ping &&
                answer->data.data32[1] == token && answer->data.data32[2] == window)
                break;
        }
    }
    return kYes;
}

int keysDown(xcb_connection_t *c) {
    Reply<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr));
    if (!keymap)
        return kCannotAsk;
    const char *separator = "";
    for (int key = 0; key < 256; ++key) {
        if (keymap->keys[key / 8] & (1U << (key % 8))) {
            std::printf("%s%d", separator, key);
            separator = " ";
        }
    }
    std::puts("");
    return kYes;
}

// XInput's first events, in the order the extension numbers them from its
// event base: DeviceValuator, then these.
constexpr uint8_t kDeviceKeyPress = 1;
constexpr uint8_t kDeviceKeyRelease = 2;

// XTEST's device form (XTestFakeDeviceKeyEvent): an XInput event type and
// the device's id, so the key goes down or up on that device, not on the
// XTEST keyboard that every other fake key goes through.
int deviceKey(xcb_connection_t *c, const char *id, const char *key, const char *how) {
    const bool press = std::strcmp(how, "press") == 0;
    if (!press && std::strcmp(how, "release") != 0)
        return usage();
    const char name[] = "XInputExtension";
    Reply<xcb_query_extension_reply_t> xinput(
        xcb_query_extension_reply(c, xcb_query_extension(c, sizeof(name) - 1, name), nullptr));
    if (!xinput || !xinput->present)
        return kCannotAsk;
    const auto type =
        static_cast<uint8_t>(xinput->first_event + (press ? kDeviceKeyPress : kDeviceKeyRelease));
    const auto device = static_cast<uint8_t>(std::strtoul(id, nullptr, 0));
    const auto keycode = static_cast<uint8_t>(std::strtoul(key, nullptr, 0));
    Reply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_test_fake_input_checked(c, type, keycode, XCB_CURRENT_TIME,
                                                         XCB_WINDOW_NONE, 0, 0, device)));
    if (error) {
        std::fprintf(stderr, "x11probe: the server refused the key (error %d)\n",
                     error->error_code);
        return kCannotAsk;
    }
    return kYes;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2)
        return usage();
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fputs("x11probe: cannot open the display\n", stderr);
        xcb_disconnect(c);
        return kCannotAsk;
    }
    int result = kCannotAsk;
    if (std::strcmp(argv[1], "selection-owner") == 0 && argc == 3) {
        result = selectionOwner(c, argv[2]);
    } else if (std::strcmp(argv[1], "keyboard-grabbed") == 0 && argc == 2) {
        result = keyboardGrabbed(c);
    } else if (std::strcmp(argv[1], "unmapped-and-back") == 0 && argc == 3) {
        result = unmappedAndBack(c, argv[2]);
    } else if (std::strcmp(argv[1], "caught-up") == 0 && argc == 3) {
        result = caughtUp(c, argv[2]);
    } else if (std::strcmp(argv[1], "keys-down") == 0 && argc == 2) {
        result = keysDown(c);
    } else if (std::strcmp(argv[1], "device-key") == 0 && argc == 5) {
        result = deviceKey(c, argv[2], argv[3], argv[4]);
    } else {
        result = usage();
    }
    xcb_disconnect(c);
    return result;
}
