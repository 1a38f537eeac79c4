#include "app/form1.h"

#include "common/programend.h"
#include "common/x11.h"
#include "snippets/submenuentry.h"
#include "tray/minimizeevent.h"
#include "tray/trayicon.h"

bool exitrequested = false;

void TForm1::FormCloseQuery(QObject * /*Sender*/, bool &CanClose) {
    if (exitrequested) {
        CanClose = true;
        SaveList1Click(this);
        // The main window's close ends the program; a failed save above has
        // already left by its error, so the program goes on.
        endProgram();
        return;
    }
    CanClose = false;
    minimizebuttonClick();
}

void TForm1::minimizebuttonClick() {
    if (!tray->lookForArea()) {
        // With nowhere to show the icon, hiding would leave the user no way
        // back: keep the window on the taskbar instead.
        minimizeWithoutEvent(this);
        return;
    }
    tray->setActive(true);
    // The icon may have handed the menu to a desktop that draws it.
    AddtoClipboard1->refresh();
    setVisible(false);
}

void TForm1::restorebuttonClick(QObject * /*Sender*/) {
    tray->setActive(false);
    // A hide that began as a minimize leaves the window minimized underneath.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    // And one the window manager undid itself (a click on the taskbar) leaves
    // Qt asking X11 to map the window minimized.
    x11MapNextAsNormal(windowHandle());
    setVisible(true);
    raise();
    activateWindow();
}

void TForm1::CloseProgram1Click(QObject * /*Sender*/) {
    exitrequested = true;
    close();
}

void TForm1::minimize1(QObject * /*Sender*/) {
    close();
}
