#pragma once

#include <QString>

// The kind of notification area the desktop offers a tray icon; each kind
// reports the clicks on the icon in its own way.
enum class TrayHost {
    // Nowhere to show an icon.
    None,
    // An X11 tray that embeds the icon's own window, so the program sees
    // every click (trayer, lxpanel, Xfce without a session bus).
    XEmbed,
    // A StatusNotifierItem host (KDE Plasma, Xfce, swaybar): it activates
    // the icon at each click and draws the icon's menu itself on a right
    // click.
    StatusNotifier,
    // GNOME Shell's AppIndicator extension: a click opens the icon's menu,
    // drawn by the shell, and only a double-click activates the icon.
    GnomeShell,
};

// What the session bus shows of StatusNotifierItem hosts at one look.
struct StatusNotifierLook {
    QString watcherOwner;             // the watcher's unique bus name; empty when there is none
    bool hostRegistered = false;      // the watcher's IsStatusNotifierHostRegistered
    bool watcherIsGnomeShell = false; // the shell itself holds the watcher
    int namedHosts = 0;               // hosts on the bus under a name of their own
};

// Tells from one look after another whether a StatusNotifierItem host is
// there. The watcher's word alone is not enough: KDE's watcher lives in
// kded, apart from the panel, and goes on answering that a host is
// registered after the panel has died. So a watcher whose hosts have
// registered under names of their own has a host only while such a name is
// on the bus. Hosts that are their own watcher (Xfce's panel, GNOME Shell)
// register no name, and the watcher's word stands for them.
class StatusNotifierJudge {
public:
    TrayHost judge(const StatusNotifierLook &look);

private:
    QString m_watcherWithNamedHosts;
};
