#include "tray/minimizeevent.h"

#include "app/application.h"
#include "app/form1.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_form && event->type() == QEvent::WindowStateChange) {
            const auto *change = static_cast<QWindowStateChangeEvent *>(event);
            const bool wasMinimized = change->oldState().testFlag(Qt::WindowMinimized);
            if (!wasMinimized && m_form->isMinimized())
                QTimer::singleShot(0, this, &MinimizeWatcher::raise);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void raise() {
        // Run from the event loop, never during the window's destruction.
        if (auto *form = static_cast<TForm1 *>(m_form.data()); handler && form)
            Application::guard([this, form] { (form->*handler)(form); });
    }

    // A plain widget pointer: the filter still sees events while the window
    // is torn down, when it is no longer a TForm1.
    QPointer<QWidget> m_form;
};
} // namespace

void setminimizeevent(TForm1 *form, MinimizeHandler handler) {
    auto *watcher = form->findChild<MinimizeWatcher *>(QString(), Qt::FindDirectChildrenOnly);
    if (!watcher)
        watcher = new MinimizeWatcher(form);
    watcher->handler = handler;
}

#include "minimizeevent.moc"
