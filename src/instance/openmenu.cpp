#include "instance/openmenu.h"

#include "app/form1.h"
#include "common/modalbox.h"
#include "instance/comeforward.h"
#include "snippets/snippetlistbox.h"
#include "tray/trayicon.h"

#include <QGuiApplication>

bool menucanopenalone() {
    return QGuiApplication::platformName() != QLatin1String("wayland");
}

void openmenu(TForm1 *form, QObject *sender) {
    // An open box takes all input; a menu beside it could not be used.
    if (raisemodalbox())
        return;
    if (menucanopenalone()) {
        form->tray->popUpMenuAtPointer();
        return;
    }
    comeforward(form, sender);
    if (form->isVisible())
        form->listbox->setFocus(Qt::ShortcutFocusReason);
}
