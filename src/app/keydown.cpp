/*
 * Shows each key press to the handler first, then lets the watched object handle it.
 */
#include "app/keydown.h"

#include "app/application.h"

#include <QKeyEvent>
#include <utility>

KeyDownFilter::KeyDownFilter(QObject *watched, Handler handler)
    : QObject(watched)
    , m_handler(std::move(handler)) {
    // The watched object is also the parent, so it deletes this filter.
    watched->installEventFilter(this);
}

bool KeyDownFilter::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        // A local copy: what the handler writes to it never reaches the event.
        quint16 key = virtualKeyCode(keyEvent->key());
        const Qt::KeyboardModifiers modifiers = keyEvent->modifiers();
        Application::guard([&] { m_handler(key, modifiers); });
    }
    return QObject::eventFilter(watched, event);
}
