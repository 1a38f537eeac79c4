#pragma once

#include <QRect>

class QMenu;

// Makes a popup menu and every submenu under it behave as the tray menu
// must: entries are chosen with the left button only, a menu that holds
// more entries than fit on the screen scrolls, and no menu covers the
// desktop's panels. Applying it again to the same menus changes nothing, so
// it can run each time the menu opens.
void makeTrayMenu(QMenu *menu);

// The rectangle moved as little as it takes to lie inside the area; one
// larger than the area keeps its top left corner in it.
QRect keptInside(const QRect &rect, const QRect &area);
