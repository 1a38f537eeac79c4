#include "instance/activationtoken.h"

#include "common/platform.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

namespace {
constexpr char kWaylandToken[] = "XDG_ACTIVATION_TOKEN";
constexpr char kX11StartupId[] = "DESKTOP_STARTUP_ID";
} // namespace

QByteArray startingActivationToken() {
    QByteArray token = qgetenv(kWaylandToken);
    if (token.isEmpty())
        token = qgetenv(kX11StartupId);
    return token;
}

void adoptActivationToken(const QByteArray &token) {
    if (token.isEmpty())
        return;
    if (nativeWayland()) {
        // Qt's Wayland shell reads the variable at the next requestActivate()
        // and clears it once used.
        qputenv(kWaylandToken, token);
        return;
    }
    if (onX11()) {
        // The xcb plugin puts the id on the next window it maps and tells the
        // launcher that the start is complete.
        using SetStartupId = void (*)(const char *);
        QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
        if (!native)
            return;
        // The plugin hands its functions out under one generic type.
        const auto function = native->nativeResourceFunctionForIntegration("setstartupid");
        if (function)
            reinterpret_cast<SetStartupId>(reinterpret_cast<void *>(function))(token.constData());
    }
}
