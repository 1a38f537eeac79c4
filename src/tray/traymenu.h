#pragma once

class QMenu;

// Makes a popup menu and every submenu under it behave as the tray menu
// must: entries are chosen with the left button only, and a menu that holds
// more entries than fit on the screen scrolls. Applying it again to the same
// menus changes nothing, so it can run each time the menu opens.
void makeTrayMenu(QMenu *menu);
