#include "help/aboutbox.h"

#include "common/screencentre.h"

#include "help/aboutdialog.h"
#include "help/explode.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

AboutBox::AboutBox(QObject *parent)
    : QObject(parent) {}

AboutBox::SystemInfoSource &AboutBox::systemInfoSource() {
    static SystemInfoSource seam([] { return systemInformation(); });
    return seam;
}

void AboutBox::Execute() {
    // Read at every show, so that the figures are those of the moment.
    const SystemInfo info = systemInfoSource()();
    // The main window's font, so that the box reads like the rest of the program.
    const auto *owner = qobject_cast<QWidget *>(parent());
    AboutDialog dialog(*this, info, owner ? owner->font() : QGuiApplication::font());
    dialog.adjustSize();

    // The middle of the screen, not of the main window, which may be hidden
    // in the tray.
    const QRect frame = placeAtScreenCentre(&dialog);

    explode(QCursor::pos(), frame);
    dialog.exec();
}
