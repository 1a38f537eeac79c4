/*
 * Keeps a modal box on screen: an event filter undoes a minimize, and raiseModalBox() restores the
 * active box on request, both through bringBack().
 */
#include "common/modalbox.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
void bringBack(QWidget *box) {
    // Only the minimized bit is cleared, so the other window states survive.
    if (box->isMinimized())
        box->setWindowState(box->windowState() & ~Qt::WindowMinimized);
    box->show();
    box->raise();
    box->activateWindow();
}

class InSightKeeper : public QObject {
public:
    explicit InSightKeeper(QWidget *box)
        : QObject(box)
        , m_box(box) {
        box->installEventFilter(this);
    }

protected:
    // The event is only observed and still reaches the box; the timer, bound to this keeper, is
    // dropped if the box dies first.
    bool eventFilter(QObject *watched, QEvent *event) override {
        // After the minimize has run its course, not inside it.
        if (watched == m_box && event->type() == QEvent::WindowStateChange && m_box->isMinimized())
            QTimer::singleShot(0, this, [this] { bringBack(m_box); });
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_box;
};
} // namespace

Qt::WindowFlags modalBoxFlags() {
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

void keepModalBoxInSight(QWidget *box) {
    // The box is the keeper's QObject parent and deletes it.
    new InSightKeeper(box);
}

bool raiseModalBox() {
    QWidget *box = QApplication::activeModalWidget();
    if (!box)
        return false;
    bringBack(box);
    return true;
}
