#include "tray/trayicon.h"

#include "common/firstcharacters.h"
#include "common/trayhostwatch.h"
#include "tray/traymenu.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>

TrayIcon::TrayIcon(QObject *parent)
    : QObject(parent) {
    m_leftClick.setSingleShot(true);
    connect(&m_leftClick, &QTimer::timeout, this, [this] { popUpAtPointer(LeftPopupMenu); });
    m_areaAbsence.setSingleShot(true);
    connect(&m_areaAbsence, &QTimer::timeout, this, &TrayIcon::areaStayedAway);
}

TrayIcon::~TrayIcon() {
    // The platform icon is a child and goes with us; hiding first takes it
    // out of the notification area before anything else is torn down.
    if (m_icon)
        m_icon->hide();
}

QSystemTrayIcon *TrayIcon::ensurePlatformIcon() {
    // Made at the first hide, not at start: on a desktop with a session bus,
    // Qt's platform icon opens a D-Bus connection and asks for a tray host.
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(this);
        connect(m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated);
        if (m_host != TrayHost::None)
            m_protocol =
                m_host == TrayHost::XEmbed ? TrayProtocol::XEmbed : TrayProtocol::StatusNotifier;
    }
    return m_icon;
}

bool TrayIcon::lookForArea() {
    m_host = hostProbe()(m_protocol);
    return m_host != TrayHost::None;
}

TrayIcon::HostProbe &TrayIcon::hostProbe() {
    static HostProbe seam(&trayHost);
    return seam;
}

void TrayIcon::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    if (!active) {
        m_leftClick.stop();
        m_areaAbsence.stop();
        m_areaWatch.reset();
        m_icon->hide();
        return;
    }
    prepareMenus();
    ensurePlatformIcon();
    m_icon->setIcon(Icon);
    const QString &tip = clickRestores() && !RestoreToolTip.isEmpty() ? RestoreToolTip : ToolTip;
    m_icon->setToolTip(firstCharacters(tip, kToolTipLength));
    // A desktop that draws the menu itself (StatusNotifierItem) needs it
    // handed over; on an XEmbed tray Qt opens it on a right click.
    m_icon->setContextMenu(PopupMenu);
    m_icon->show();
    m_areaWatch = areaWatch()(m_protocol, [this] { areaMayHaveChanged(); });
    // The area may have gone between the look that found it and the start of
    // the watch. Asked on the same connections, after the watch's requests,
    // this look also sees to it that the watch is in place.
    areaMayHaveChanged();
}

TrayIcon::AreaWatch &TrayIcon::areaWatch() {
    static AreaWatch seam([](std::optional<TrayProtocol> protocol, std::function<void()> changed) {
        auto watch = std::make_unique<TrayHostWatch>(protocol);
        // Queued: the look that follows a change asks the X server and the
        // session bus again, which has no place inside their event handling.
        QObject::connect(watch.get(), &TrayHostWatch::mayHaveChanged, watch.get(),
                         std::move(changed), Qt::QueuedConnection);
        return std::unique_ptr<QObject>(std::move(watch));
    });
    return seam;
}

TrayIcon::WaitLength &TrayIcon::waitLength() {
    static WaitLength seam([](Wait wait) {
        return wait == Wait::DoubleClick ? QApplication::doubleClickInterval() : kAreaAbsenceMs;
    });
    return seam;
}

void TrayIcon::areaMayHaveChanged() {
    if (lookForArea())
        m_areaAbsence.stop();
    else if (!m_areaAbsence.isActive())
        m_areaAbsence.start(waitLength()(Wait::AreaAbsence));
}

void TrayIcon::areaStayedAway() {
    // Looked for once more, in case it came back with no word of it.
    if (!lookForArea())
        Q_EMIT areaLost();
}

void TrayIcon::prepareMenus() {
    for (QMenu *menu : {LeftPopupMenu, PopupMenu}) {
        if (!menu)
            continue;
        makeTrayMenu(menu);
        // Submenus may have been filled since: catch them at every opening.
        connect(menu, &QMenu::aboutToShow, this, &TrayIcon::prepareMenus, Qt::UniqueConnection);
    }
}

bool TrayIcon::clickRestores() const {
    // GNOME Shell opens its own menu on a click.
    return DoDefaultMenu && !canPopUpOwnMenu() && m_host != TrayHost::GnomeShell;
}

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    if (!m_active)
        return;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        if (m_host == TrayHost::GnomeShell || !canPopUpOwnMenu()) {
            // GNOME Shell activates the icon for a double-click only; where
            // no menu of ours can open, a click does what the menu's default
            // entry does.
            if (DoDefaultMenu)
                runDefaultEntry();
        } else if (DoDefaultMenu && m_leftClick.isActive()) {
            // Other StatusNotifierItem hosts report a double-click as two
            // activations and never as a double-click.
            m_leftClick.stop();
            runDefaultEntry();
        } else if (DoDefaultMenu) {
            m_leftClick.start(waitLength()(Wait::DoubleClick));
        } else {
            popUpAtPointer(LeftPopupMenu);
        }
        break;
    case QSystemTrayIcon::Context:
        // Qt, or the desktop drawing the exported menu, has already opened
        // the context menu where it can; elsewhere we do.
        if (canPopUpOwnMenu())
            popUpAtPointer(PopupMenu);
        break;
    case QSystemTrayIcon::DoubleClick:
        if (DoDefaultMenu) {
            m_leftClick.stop();
            runDefaultEntry();
        }
        break;
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
        break;
    }
}

bool TrayIcon::canPopUpOwnMenu() {
    return popUpProbe()();
}

TrayIcon::PopUpProbe &TrayIcon::popUpProbe() {
    // A Wayland popup must hang off a window of ours that is shown, and the
    // main window is hidden while the icon is there; opened anyway, the menu
    // becomes a window of its own, which a tiling compositor fills the
    // screen with.
    static PopUpProbe seam([] { return !nativeWayland(); });
    return seam;
}

void TrayIcon::popUpAtPointer(QMenu *menu) {
    if (!menu || menu->isVisible())
        return;
    menu->popup(QCursor::pos());
}

void TrayIcon::popUpMenuAtPointer() {
    prepareMenus();
    popUpAtPointer(PopupMenu);
}

void TrayIcon::runDefaultEntry() {
    if (!PopupMenu)
        return;
    if (QAction *entry = PopupMenu->defaultAction()) {
        PopupMenu->hide();
        entry->trigger();
    }
}
