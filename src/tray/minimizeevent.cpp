#include "tray/minimizeevent.h"

#include "app/form1.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace {
class MinimizeWatcher : public QObject {
    Q_OBJECT

public:
    explicit MinimizeWatcher(TForm1 *form)
        : QObject(form)
        , m_form(form) {
        form->installEventFilter(this);
    }

    MinimizeHandler handler = nullptr;
    bool ownRequest = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_form) {
            switch (event->type()) {
            case QEvent::Show:
                // Shown by the program (Qt's own show events, as a window
                // comes back from the taskbar, are spontaneous): until the
                // user has seen the window, a minimized state is the
                // platform's answer to our show, not a minimize of the user's.
                if (!event->spontaneous()) {
                    m_seenSinceShown = false;
                    if (QWindow *window = m_form->windowHandle())
                        window->installEventFilter(this);
                }
                break;
            case QEvent::WindowStateChange: {
                const auto *change = static_cast<QWindowStateChangeEvent *>(event);
                const bool wasMinimized = change->oldState().testFlag(Qt::WindowMinimized);
                if (!ownRequest && m_seenSinceShown && !wasMinimized && m_form->isMinimized())
                    QTimer::singleShot(0, this, &MinimizeWatcher::raise);
                break;
            }
            default:
                break;
            }
        } else if (event->type() == QEvent::Expose && m_form && watched == m_form->windowHandle() &&
                   m_form->windowHandle()->isExposed()) {
            m_seenSinceShown = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void raise() {
        // Run from the event loop, never during the window's destruction. A
        // minimize the platform has already undone is not answered: on
        // Wayland the compositor keeps the window, and the state Qt reports
        // drops back at once, along with our own minimize's echo.
        auto *form = static_cast<TForm1 *>(m_form.data());
        if (handler && form && form->isMinimized())
            TForm1::guard([this, form] { (form->*handler)(form); });
    }

    // A plain widget pointer: the filter still sees events while the window
    // is torn down, when it is no longer a TForm1.
    QPointer<QWidget> m_form;
    bool m_seenSinceShown = false;
};

MinimizeWatcher *watcherOf(TForm1 *form) {
    return form->findChild<MinimizeWatcher *>(QString(), Qt::FindDirectChildrenOnly);
}
} // namespace

void setMinimizeEvent(TForm1 *form, MinimizeHandler handler) {
    auto *watcher = watcherOf(form);
    if (!watcher)
        watcher = new MinimizeWatcher(form);
    watcher->handler = handler;
}

void minimizeWithoutEvent(TForm1 *form) {
    // The widget reports its new state from inside showMinimized(), so the
    // flag covers exactly this request. Where the platform cannot keep a
    // window minimized (Wayland has no minimized state to report back), the
    // state drops back at once; answering our own minimize with the handler
    // would close, minimize again, and never stop.
    auto *watcher = watcherOf(form);
    if (watcher)
        watcher->ownRequest = true;
    form->showMinimized();
    if (watcher)
        watcher->ownRequest = false;
}

#include "minimizeevent.moc"
