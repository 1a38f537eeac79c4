#include "instance/comeforward.h"

#include "app/form1.h"
#include "app/modalbox.h"

void comeforward(TForm1 *form, QObject *sender) {
    if (form->isHidden()) {
        // Restoring from the tray also takes the tray icon away; showing the
        // window here would leave both.
        form->restorebuttonClick(sender);
        if (form->isHidden())
            return;
    }
    if (form->isMinimized())
        form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    form->raise();
    form->activateWindow();
    // An open box takes all input: the user must see it, above the window.
    raisemodalbox();
}
