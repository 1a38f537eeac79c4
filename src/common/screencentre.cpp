#include "common/screencentre.h"

#include "common/platform.h"
#include "common/x11.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace {
QRect centredOnScreen(QSize size) {
    QRect frame(QPoint(), size);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        frame.moveCenter(screen->availableGeometry().center());
    return frame;
}

// Where the client area goes for its frame to stand in the middle: the
// window manager keeps a client area where it was asked to be.
QRect clientCentred(QSize size, const QMargins &decorations) {
    return centredOnScreen(size.grownBy(decorations)).marginsRemoved(decorations);
}

// Puts the frame in the middle once the window manager has told the
// decorations, which some tell only once the window has shown: at the first
// exposure, the moment the window is on the screen.
class CentreOnceShown : public QObject {
public:
    explicit CentreOnceShown(QWidget *window)
        : QObject(window)
        , m_window(window) {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Expose && m_window->windowHandle()->isExposed()) {
            if (const auto decorations = x11FrameExtents(m_window->windowHandle()))
                m_window->setGeometry(clientCentred(m_window->size(), *decorations));
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
};
} // namespace

QRect placeAtScreenCentre(QWidget *window) {
    std::optional<QMargins> decorations;
    if (onX11()) {
        window->winId(); // the window manager is asked about a window it knows
        decorations = x11RequestFrameExtents(window->windowHandle());
        if (!decorations)
            new CentreOnceShown(window);
    }
    const QMargins known = decorations.value_or(QMargins());
    window->setGeometry(clientCentred(window->size(), known));
    return centredOnScreen(window->size().grownBy(known));
}
