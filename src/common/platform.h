#pragma once

#include "common/trayhost.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The desktop around the program, asked in one place: which windowing
// system Qt talks to, and what kind of notification area there is.

// Whether Qt's platform plugin of this name talks to a Wayland compositor
// directly: "wayland", and the variants Debian installs ("wayland-egl").
bool isWaylandPlatform(const QString &platformName);

// Qt talks to a Wayland compositor directly.
bool nativeWayland();

// Qt talks to an X server: a real one, or XWayland.
bool onX11();

// An environment variable's value by its name; empty when it is unset.
using EnvironmentVariable = std::function<QString(const char *name)>;

// Whether a start with this environment and these arguments should ask Qt
// for X11 where it would otherwise run natively on Wayland. GNOME's
// compositor lets only the focused window set the clipboard, and the window
// is hidden while the tray menu is used, so natively a snippet chosen there
// never reaches the clipboard; through XWayland it does. The user's own
// choice of platform (QT_QPA_PLATFORM, -platform) always wins.
bool prefersXWayland(const EnvironmentVariable &variable, const QStringList &arguments);

// How Qt shows a tray icon: it asks once, as the first icon is made, and
// keeps the answer for the life of the process.
enum class TrayProtocol { XEmbed, StatusNotifier };

// The notification area an icon of the given protocol would show in now;
// with none given, that of the protocol Qt would choose for a new icon.
TrayHost trayHost(std::optional<TrayProtocol> protocol);
