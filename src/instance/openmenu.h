#pragma once

class QObject;
class TForm1;

// Whether a menu of ours may open on its own at the pointer. Wayland places
// a popup only beside a window of the program that has the focus, so there
// the tray menu cannot come up by itself.
bool menuCanOpenAlone();

// What --menu asks of the running copy: the tray menu at the pointer, so a
// desktop shortcut reaches the snippets; where menus cannot open alone, the
// window comes forward with the list focused instead.
void openMenu(TForm1 *form, QObject *sender);

// What --paste asks: the same menu, and a snippet chosen from it typed into
// the window that had the focus. Natively on Wayland no program may type
// into another's window: the window comes forward as for --menu, and a line
// chosen there is copied only.
void openPasteMenu(TForm1 *form, QObject *sender);
