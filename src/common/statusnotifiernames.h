#pragma once

#include <QString>
#include <array>

// The names a StatusNotifierItem desktop goes by on the session bus.

// The watcher, which items and hosts register with.
inline constexpr QLatin1String kSniWatcher("org.kde.StatusNotifierWatcher");
inline constexpr QLatin1String kSniWatcherPath("/StatusNotifierWatcher");
// GNOME Shell, which is its own watcher while its AppIndicator extension runs.
inline constexpr QLatin1String kGnomeShell("org.gnome.Shell");
// A host that registers under a name of its own takes one of these with a
// number after it.
inline constexpr std::array kSniHostNamePrefixes{
    QLatin1String("org.kde.StatusNotifierHost-"),
    QLatin1String("org.freedesktop.StatusNotifierHost-"),
};
