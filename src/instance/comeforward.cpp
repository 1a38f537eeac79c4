#include "instance/comeforward.h"

#include "app/form1.h"
#include "common/modalbox.h"
#include "common/platform.h"

#include <QTimer>

void comeForward(TForm1 *form, QObject *sender) {
    if (form->isHidden()) {
        // Restoring from the tray also takes the tray icon away; showing the
        // window here would leave both.
        form->restorebuttonClick(sender);
        if (form->isHidden())
            return;
    }
    if (form->isMinimized())
        form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    if (nativeWayland()) {
        // Wayland neither tells whether the compositor keeps the window
        // minimized nor lets a program raise itself; a window mapped afresh
        // is shown on top by every compositor. Shown again in the same turn
        // of the event loop, the window is not mapped afresh; a turn later
        // it is.
        form->hide();
        QTimer::singleShot(0, form, [form] { form->show(); });
        return;
    }
    form->raise();
    form->activateWindow();
    // An open box takes all input: the user must see it, above the window.
    raiseModalBox();
}
