#include "instance/openmenu.h"

#include "app/form1.h"
#include "common/modalbox.h"
#include "common/platform.h"
#include "instance/comeforward.h"
#include "snippets/pasteintofocus.h"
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
    // Given whether the window shows yet or not: on Wayland it is shown
    // again a turn of the event loop later, and takes the focus to the
    // widget that had it last (the edit box) unless the list has it by then.
    form->listbox->setFocus(Qt::ShortcutFocusReason);
}

void openPasteMenu(TForm1 *form, QObject *sender) {
    if (raiseModalBox())
        return;
    if (!menuCanOpenAlone())
        return openMenu(form, sender);
    form->pastetofocus->openAimed([form] { form->tray->popUpMenuAtPointer(); });
}
