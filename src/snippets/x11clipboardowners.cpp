/*
 * Fills the answer over one X11 connection; CLIPBOARD's owner is asked for once, so `window` and
 * `ours` speak of the same window.
 */
#include "snippets/x11clipboardowners.h"

#include "common/x11.h"

std::optional<X11ClipboardOwners> x11ClipboardOwners() {
    xcb_connection_t *connection = x11Connection();
    if (connection == nullptr)
        return std::nullopt;
    X11ClipboardOwners owners;
    owners.window = x11SelectionOwner(connection, "CLIPBOARD");
    owners.ours = x11OwnWindow(connection, owners.window);
    owners.manager = x11SelectionOwner(connection, "CLIPBOARD_MANAGER") != XCB_WINDOW_NONE;
    return owners;
}
