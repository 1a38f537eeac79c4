#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "common/platform.h"
#include "common/seam.h"

class QMenu;

// The notification-area icon that stands for the hidden main window.
//
// The icon is present exactly while Active is true. Icon and ToolTip are read
// each time it is shown. A left click opens LeftPopupMenu at the pointer, a
// right click PopupMenu; with DoDefaultMenu a left double-click runs the
// default entry of PopupMenu instead. Entries of either menu are chosen with
// the left button only, a menu taller than the screen scrolls, and no menu
// covers the desktop's panels.
//
// Desktops report clicks on the icon in their own ways (see TrayHost); the
// icon keeps to those rules on each: a click opens a menu, a double-click
// restores. Where no menu of ours can open (native Wayland), a click does
// what the double-click does, and the icon shows RestoreToolTip instead.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    // The longest tooltip the notification area is given; longer ones are cut.
    static constexpr qsizetype kToolTipLength = 62;

    explicit TrayIcon(QObject *parent);
    ~TrayIcon() override;

    bool Active() const { return m_active; }
    void setActive(bool active);
    QIcon Icon;
    QString ToolTip;
    QString RestoreToolTip;
    QMenu *LeftPopupMenu = nullptr;
    QMenu *PopupMenu = nullptr;
    bool DoDefaultMenu = false;

    // Looks for a notification area to show this icon in, and whether there
    // is one. What kind it is decides how the icon reads clicks once it is
    // made active.
    bool lookForArea();
    // What asks the desktop which area there is for an icon of the given
    // protocol (see trayHost()): the desktop itself, or a test's stand-in.
    using HostProbe = Seam<TrayHost(std::optional<TrayProtocol>)>;
    static HostProbe &hostProbe();

    // Whether the program can open a menu of its own at the pointer while
    // its window is hidden (not on Wayland).
    static bool canPopUpOwnMenu();
    // What gives that answer: the platform, or a test's stand-in.
    using PopUpProbe = Seam<bool()>;
    static PopUpProbe &popUpProbe();

    // The platform's icon, which carries what the desktop is shown; none
    // until the icon is first made active.
    QSystemTrayIcon *platformIcon() const { return m_icon; }

    // While the icon is active, the notification area is looked for only
    // when the desktop tells of a change. What tells it: the desktop's
    // watch for an icon of the protocol (TrayHostWatch), or a test's
    // stand-in. It calls `changed` at each change for as long as what it
    // returns lives.
    using AreaWatch = Seam<std::unique_ptr<QObject>(std::optional<TrayProtocol> protocol,
                                                    std::function<void()> changed)>;
    static AreaWatch &areaWatch();

    // How long the area may stay away while the icon is active before it
    // counts as gone: a panel that restarts comes back within that time, and
    // the icon with it.
    static constexpr int kAreaAbsenceMs = 5000;

    // The icon's two waits: for a second click of a double-click, and for
    // an area that has gone to come back.
    enum class Wait { DoubleClick, AreaAbsence };
    // How long each lasts, in milliseconds: the desktop's double-click time
    // and kAreaAbsenceMs, or what a test that drives the waits itself sets.
    using WaitLength = Seam<int(Wait)>;
    static WaitLength &waitLength();

    // Opens PopupMenu at the pointer as a right click on the icon does,
    // whether the icon shows or not (a desktop shortcut asks for it).
    void popUpMenuAtPointer();

Q_SIGNALS:
    // The notification area has gone while the icon was active (a panel
    // that crashed, a desktop that changed panels): the icon shows nowhere.
    void areaLost();

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void popUpAtPointer(QMenu *menu);
    void runDefaultEntry();
    void prepareMenus();
    void areaMayHaveChanged();
    void areaStayedAway();
    bool clickRestores() const;
    QSystemTrayIcon *ensurePlatformIcon();

    QSystemTrayIcon *m_icon = nullptr;
    // Qt keeps the protocol of its first icon for the life of the process:
    // from then on only an area of that kind can show the icon.
    std::optional<TrayProtocol> m_protocol;
    TrayHost m_host = TrayHost::None; // found at the last look
    // A single left click waits out the double-click time before its menu
    // opens, so that the second click of a double-click meets the icon, not
    // a menu that has opened under the pointer; a second click in that time
    // is a double-click.
    QTimer m_leftClick;
    // Runs from the look that misses the area until one finds it again.
    QTimer m_areaAbsence;
    std::unique_ptr<QObject> m_areaWatch; // while the icon is active
    bool m_active = false;
};
