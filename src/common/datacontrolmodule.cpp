// The module that talks data-control to the compositor (see datacontrol.h).
// It is built apart from the program and loaded at its first copy.

#include "common/datacontrol.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <array>
#include <cstring>
#include <wayland-client.h>

namespace {
// The types Wayland programs ask a text for: GTK and Qt the first two,
// programs through XWayland the X11 names.
constexpr std::array kTextTypes = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "TEXT",
                                   "STRING"};
// Version 1 has all the program uses; version 2 adds PRIMARY, which the
// program sets through Qt where the compositor offers it.
constexpr uint32_t kManagerVersion = 1;
constexpr uint32_t kSeatVersion = 1;

class Connection final : public DataControl {
public:
    Connection(wl_display *display, DataControlListener *listener)
        : m_display(display)
        , m_listener(listener) {}
    ~Connection() override {
        if (m_source)
            zwlr_data_control_source_v1_destroy(m_source);
        if (m_offer)
            zwlr_data_control_offer_v1_destroy(m_offer);
        if (m_device)
            zwlr_data_control_device_v1_destroy(m_device);
        if (m_manager)
            zwlr_data_control_manager_v1_destroy(m_manager);
        if (m_seat)
            wl_seat_destroy(m_seat);
        wl_display_disconnect(m_display);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Finds the manager and the first seat; false where either is missing.
    bool start() {
        wl_registry *registry = wl_display_get_registry(m_display);
        wl_registry_add_listener(registry, &kRegistryListener, this);
        const bool found = wl_display_roundtrip(m_display) >= 0 && m_manager && m_seat;
        wl_registry_destroy(registry);
        if (!found)
            return false;
        m_device = zwlr_data_control_manager_v1_get_data_device(m_manager, m_seat);
        zwlr_data_control_device_v1_add_listener(m_device, &kDeviceListener, this);
        return wl_display_roundtrip(m_display) >= 0 && m_device;
    }

    int fd() const override { return wl_display_get_fd(m_display); }

    bool takeClipboard() override {
        if (!m_device)
            return false;
        zwlr_data_control_source_v1 *source =
            zwlr_data_control_manager_v1_create_data_source(m_manager);
        zwlr_data_control_source_v1_add_listener(source, &kSourceListener, this);
        for (const char *type : kTextTypes)
            zwlr_data_control_source_v1_offer(source, type);
        zwlr_data_control_device_v1_set_selection(m_device, source);
        // The one before is replaced: its pastes, if any are still on
        // their way, are for text the program no longer holds.
        if (m_source)
            zwlr_data_control_source_v1_destroy(m_source);
        m_source = source;
        return wl_display_flush(m_display) >= 0;
    }

    bool dispatch() override {
        if (wl_display_dispatch(m_display) < 0)
            return false;
        return wl_display_flush(m_display) >= 0 && m_device;
    }

private:
    static void global(void *data, wl_registry *registry, uint32_t name, const char *interface,
                       uint32_t version) {
        auto *self = static_cast<Connection *>(data);
        if (!self->m_manager &&
            std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 &&
            version >= kManagerVersion) {
            self->m_manager = static_cast<zwlr_data_control_manager_v1 *>(wl_registry_bind(
                registry, name, &zwlr_data_control_manager_v1_interface, kManagerVersion));
        } else if (!self->m_seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
            self->m_seat = static_cast<wl_seat *>(
                wl_registry_bind(registry, name, &wl_seat_interface, kSeatVersion));
        }
    }
    static void globalRemove(void *, wl_registry *, uint32_t) {}

    // Other programs' copies are announced as offers, which the program
    // never reads: each is let go when the next comes.
    static void dataOffer(void *, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *) {}
    static void selection(void *data, zwlr_data_control_device_v1 *,
                          zwlr_data_control_offer_v1 *offer) {
        auto *self = static_cast<Connection *>(data);
        if (self->m_offer)
            zwlr_data_control_offer_v1_destroy(self->m_offer);
        self->m_offer = offer;
    }
    static void finished(void *data, zwlr_data_control_device_v1 *device) {
        auto *self = static_cast<Connection *>(data);
        zwlr_data_control_device_v1_destroy(device);
        self->m_device = nullptr;
    }

    static void send(void *data, zwlr_data_control_source_v1 *, const char *, int32_t fd) {
        static_cast<Connection *>(data)->m_listener->send(fd);
    }
    static void cancelled(void *data, zwlr_data_control_source_v1 *source) {
        // Only the current source can be cancelled: the program destroys
        // each one it replaces, and a destroyed source hears nothing more.
        auto *self = static_cast<Connection *>(data);
        zwlr_data_control_source_v1_destroy(source);
        self->m_source = nullptr;
        self->m_listener->cancelled();
    }

    static constexpr wl_registry_listener kRegistryListener{global, globalRemove};
    static constexpr zwlr_data_control_device_v1_listener kDeviceListener{
        // No primary_selection: version 1 of the device never sends it.
        dataOffer, selection, finished, nullptr};
    static constexpr zwlr_data_control_source_v1_listener kSourceListener{send, cancelled};

    wl_display *m_display;
    DataControlListener *m_listener;
    wl_seat *m_seat = nullptr;
    zwlr_data_control_manager_v1 *m_manager = nullptr;
    zwlr_data_control_device_v1 *m_device = nullptr;
    zwlr_data_control_source_v1 *m_source = nullptr;
    zwlr_data_control_offer_v1 *m_offer = nullptr;
};
} // namespace

extern "C" __attribute__((visibility("default"))) DataControl *
quillnestDataControlConnect(DataControlListener *listener) {
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return nullptr;
    auto *connection = new Connection(display, listener);
    if (!connection->start()) {
        delete connection;
        return nullptr;
    }
    return connection;
}
