#include "common/screencentre.h"

#include <QGuiApplication>
#include <QScreen>

QRect centredOnScreen(QSize size) {
    QRect frame(QPoint(), size);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        frame.moveCenter(screen->availableGeometry().center());
    return frame;
}
