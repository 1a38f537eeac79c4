/*
 * Turns one look at the bus into a tray kind, remembering one watcher between looks.
 */
#include "common/trayhost.h"

TrayHost StatusNotifierJudge::judge(const StatusNotifierLook &look) {
    if (look.watcherOwner.isEmpty() || !look.hostRegistered)
        return TrayHost::None;
    if (look.watcherIsGnomeShell)
        return TrayHost::GnomeShell;
    // Owner ":1.5" with one named host, later with none, gives None; a new owner ":1.9" with none
    // gives StatusNotifier.
    if (look.namedHosts > 0)
        m_watcherWithNamedHosts = look.watcherOwner;
    else if (look.watcherOwner == m_watcherWithNamedHosts)
        return TrayHost::None;
    return TrayHost::StatusNotifier;
}
