#include "snippets/x11clipboardowners.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t atom(xcb_connection_t *connection, const char *name) {
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t selectionOwner(xcb_connection_t *connection, const char *selection) {
    const xcb_atom_t name = atom(connection, selection);
    if (name == XCB_ATOM_NONE)
        return XCB_WINDOW_NONE;
    const XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, name), nullptr));
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}
} // namespace

std::optional<X11ClipboardOwners> x11ClipboardOwners() {
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr)
        return std::nullopt;

    // Every window a client makes has an id from the client's own range.
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const auto isours = [setup](xcb_window_t window) {
        return window != XCB_WINDOW_NONE &&
               (window & ~setup->resource_id_mask) ==
                   (setup->resource_id_base & ~setup->resource_id_mask);
    };
    X11ClipboardOwners owners;
    owners.ours = isours(selectionOwner(connection, "CLIPBOARD"));
    owners.manager = selectionOwner(connection, "CLIPBOARD_MANAGER") != XCB_WINDOW_NONE;
    return owners;
}
