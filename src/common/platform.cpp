#include "common/platform.h"

#include "common/statusnotifiernames.h"
#include "common/x11.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QGuiApplication>

namespace {
// A watcher that does not answer within this time counts as no watcher: the
// question is asked on the GUI thread.
constexpr int kWatcherPatienceMs = 1000;

bool watcherSaysHostRegistered(const QDBusConnection &bus) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        kSniWatcher, kSniWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << QString(kSniWatcher) << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusReply<QDBusVariant> answer = bus.call(get, QDBus::Block, kWatcherPatienceMs);
    return answer.isValid() && answer.value().variant().toBool();
}

StatusNotifierLook lookAtStatusNotifierHosts() {
    StatusNotifierLook look;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface *names = bus.isConnected() ? bus.interface() : nullptr;
    if (!names)
        return look;
    const QDBusReply<QString> watcher = names->serviceOwner(kSniWatcher);
    if (!watcher.isValid())
        return look;
    look.watcherOwner = watcher.value();
    look.hostRegistered = watcherSaysHostRegistered(bus);
    const QDBusReply<QString> shell = names->serviceOwner(kGnomeShell);
    look.watcherIsGnomeShell = shell.isValid() && shell.value() == look.watcherOwner;
    const QDBusReply<QStringList> all = names->registeredServiceNames();
    for (const QString &name : all.value()) {
        for (const QLatin1String prefix : kSniHostNamePrefixes)
            look.namedHosts += name.startsWith(prefix) ? 1 : 0;
    }
    return look;
}

bool xembedTrayOwned() {
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return false;
    const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(x11ScreenNumber());
    return x11SelectionOwner(connection, selection.constData()) != XCB_WINDOW_NONE;
}
} // namespace

bool isWaylandPlatform(const QString &platformName) {
    return platformName.startsWith(QLatin1String("wayland"));
}

bool nativeWayland() {
    return isWaylandPlatform(QGuiApplication::platformName());
}

bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool prefersXWayland(const EnvironmentVariable &variable, const QStringList &arguments) {
    if (!variable("QT_QPA_PLATFORM").isEmpty())
        return false;
    // Qt takes the platform from "-platform NAME", with one dash or two.
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform"))
            return false;
    }
    // Qt goes native only in a session that calls itself Wayland, and
    // XWayland is there only when DISPLAY is set.
    if (variable("XDG_SESSION_TYPE") != QLatin1String("wayland") || variable("DISPLAY").isEmpty())
        return false;
    // "GNOME", or a distribution's flavour of it such as "ubuntu:GNOME".
    const QStringList desktops = variable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
    return desktops.contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
}

TrayHost trayHost(std::optional<TrayProtocol> protocol) {
    if (protocol == TrayProtocol::XEmbed)
        return xembedTrayOwned() ? TrayHost::XEmbed : TrayHost::None;
    // One judge for the program: it remembers which watcher has had hosts
    // register by name.
    static StatusNotifierJudge judge;
    const StatusNotifierLook look = lookAtStatusNotifierHosts();
    // Qt's own rule for a new icon: a StatusNotifierItem when the watcher
    // says a host is registered, else XEmbed.
    if (!protocol && !look.hostRegistered)
        return trayHost(TrayProtocol::XEmbed);
    return judge.judge(look);
}
