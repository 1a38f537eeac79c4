#include "instance/openmenu.h"

#include "app/form1.h"
#include "common/modalbox.h"
#include "common/platform.h"
#include "instance/comeforward.h"
#include "snippets/snippetlistbox.h"
#include "tray/trayicon.h"

bool menuCanOpenAlone() {
    return !nativeWayland();
}

void openMenu(TForm1 *form, QObject *sender) {
    // An open box takes all input; a menu beside it could not be used.
    if (raiseModalBox())
        return;
    if (menuCanOpenAlone()) {
        form->tray->popUpMenuAtPointer();
        return;
    }
    comeForward(form, sender);
    if (form->isVisible())
        form->listbox->setFocus(Qt::ShortcutFocusReason);
}
