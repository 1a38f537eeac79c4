#include "tray/trayicon.h"

TrayIcon::TrayIcon(QObject *parent)
    : QObject(parent) {}
