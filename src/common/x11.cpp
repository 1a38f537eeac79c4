#include "common/x11.h"

#include <QGuiApplication>
#include <QWindow>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <qpa/qplatformnativeinterface.h>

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

// WM_HINTS as ICCCM lays it out: nine 32-bit fields, flags first.
constexpr uint32_t kHintsFields = 9;
constexpr uint32_t kFlagsField = 0;
constexpr uint32_t kInitialStateField = 2;
constexpr uint32_t kStateHint = 1U << 1;
constexpr uint32_t kNormalState = 1;
} // namespace

xcb_connection_t *x11Connection() {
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
    return window != XCB_WINDOW_NONE && (window & ~setup->resource_id_mask) ==
                                            (setup->resource_id_base & ~setup->resource_id_mask);
}

bool x11TakeSelectionOver(xcb_connection_t *connection, const char *selection, xcb_window_t from,
                          const std::function<void()> &take) {
    xcb_grab_server(connection);
    const xcb_window_t owner = x11SelectionOwner(connection, selection);
    const bool free = owner == from || owner == XCB_WINDOW_NONE;
    if (free)
        take();
    xcb_ungrab_server(connection);
    xcb_flush(connection);
    return free;
}

int x11ScreenNumber() {
    // The xcb plugin hands the number out as the value of a pointer.
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    void *number = native ? native->nativeResourceForIntegration("x11screen") : nullptr;
    return static_cast<int>(reinterpret_cast<quintptr>(number));
}

void x11MapNextAsNormal(const QWindow *window) {
    xcb_connection_t *connection = x11Connection();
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
    if (!(hints[kFlagsField] & kStateHint) || hints[kInitialStateField] == kNormalState)
        return;
    hints[kInitialStateField] = kNormalState;
    // Qt's map request follows on the same connection, so the server has
    // the new hints by then.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                        32, kHintsFields, hints.data());
}
