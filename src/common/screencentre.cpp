#include "common/screencentre.h"

#include "common/platform.h"
#include "common/x11.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <optional>

namespace {
QRect centredOnScreen(QSize size) {
    QRect frame(QPoint(), size);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        frame.moveCenter(screen->availableGeometry().center());
    return frame;
}
} // namespace

QRect placeAtScreenCentre(QWidget *window) {
    std::optional<QMargins> decorations;
    if (onX11()) {
        window->winId(); // the window manager is asked about a window it knows
        decorations = x11FrameExtents(window->windowHandle());
    }
    if (!decorations) {
        // Where they are not known beforehand, the frame's corner is put
        // where the client area's would go: off centre by the decorations.
        const QRect frame = centredOnScreen(window->size());
        window->move(frame.topLeft());
        return frame;
    }
    const QRect frame = centredOnScreen(window->size().grownBy(*decorations));
    // The client area's place, which the window manager keeps as asked.
    window->setGeometry(frame.marginsRemoved(*decorations));
    return frame;
}
