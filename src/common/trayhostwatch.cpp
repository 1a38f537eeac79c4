#include "common/trayhostwatch.h"

#include "common/statusnotifiernames.h"

#include <QCoreApplication>
#include <QDBusServiceWatcher>
#include <utility>

TrayHostWatch::TrayHostWatch(std::optional<TrayProtocol> protocol, const QDBusConnection &bus,
                             QObject *parent)
    : QObject(parent) {
    if (protocol != TrayProtocol::StatusNotifier)
        watchTray();
    if (protocol != TrayProtocol::XEmbed)
        watchBus(bus);
}

TrayHostWatch::~TrayHostWatch() {
    if (!m_tray)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // Gone with the display, the watch needs no undoing.
    if (xcb_connection_t *connection = x11Connection())
        x11UnwatchSelectionOwner(connection, *m_tray);
}

void TrayHostWatch::watchTray() {
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(x11ScreenNumber());
    m_tray = x11WatchSelectionOwner(connection, selection.constData());
    if (m_tray)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

void TrayHostWatch::watchBus(const QDBusConnection &bus) {
    if (!bus.isConnected())
        return;
    auto *names = new QDBusServiceWatcher(this);
    names->setConnection(bus);
    names->setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    names->addWatchedService(kSniWatcher);
    names->addWatchedService(kGnomeShell);
    // A host's name ends in a number no one knows beforehand, and the bus
    // matches names by whole dotted parts: the watch takes every name under
    // the parts before it ("org.kde*": org.kde and all of org.kde.).
    for (const QLatin1String prefix : kSniHostNamePrefixes)
        names->addWatchedService(QString(prefix).section(QLatin1Char('.'), 0, -2) +
                                 QLatin1Char('*'));
    connect(names, &QDBusServiceWatcher::serviceOwnerChanged, this, &TrayHostWatch::mayHaveChanged);
    // A host without a name of its own comes and goes by the watcher's word
    // alone: its signals, or its properties changed.
    const std::pair<QLatin1String, QLatin1String> words[] = {
        {kSniWatcher, QLatin1String("StatusNotifierHostRegistered")},
        {kSniWatcher, QLatin1String("StatusNotifierHostUnregistered")},
        {QLatin1String("org.freedesktop.DBus.Properties"), QLatin1String("PropertiesChanged")},
    };
    QDBusConnection listening(bus);
    for (const auto &[signalInterface, member] : words)
        listening.connect(kSniWatcher, kSniWatcherPath, signalInterface, member, this,
                          SLOT(watcherSpoke()));
}

void TrayHostWatch::watcherSpoke() {
    Q_EMIT mayHaveChanged();
}

bool TrayHostWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (eventType != "xcb_generic_event_t" ||
        !x11ReportsOwnerChange(*m_tray, static_cast<const xcb_generic_event_t *>(message)))
        return false;
    Q_EMIT mayHaveChanged();
    // The report answers our request alone: Qt has no use for it.
    return true;
}
