#pragma once

#include "common/platform.h"
#include "common/x11.h"

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QObject>
#include <optional>

// Tells when the notification area for an icon of a protocol may have
// changed, so that the area is looked for then and the program sleeps in
// between. An XEmbed tray comes and goes with the owner of the X selection
// _NET_SYSTEM_TRAY_S<screen>; a StatusNotifierItem host with names on the
// session bus (the watcher's, GNOME Shell's, a host's own) and with the
// watcher's word that a host has registered or gone. With no protocol given,
// both are watched: a new icon could take either.
class TrayHostWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit TrayHostWatch(std::optional<TrayProtocol> protocol,
                           const QDBusConnection &bus = QDBusConnection::sessionBus(),
                           QObject *parent = nullptr);
    ~TrayHostWatch() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    // Emitted from the middle of the X server's or the bus's event handling:
    // whatever looks at the area again is best queued.
    void mayHaveChanged();

private Q_SLOTS:
    // The watcher has said something of its hosts.
    void watcherSpoke();

private:
    void watchTray();
    void watchBus(const QDBusConnection &bus);

    std::optional<X11SelectionWatch> m_tray;
};
