#pragma once

#include <Qt>

class QWidget;

// The program's modal boxes (the error box, the About box) are fixed-size
// dialogs with a title and a close button and nothing to minimize or
// maximize: while one is open the rest of the program takes no input, so a
// box out of sight would leave the user nothing to click.
Qt::WindowFlags modalBoxFlags();

// Some window managers (openbox) offer to minimize any window whatever its
// hints say. A box given this keeper comes straight back when minimized.
void keepModalBoxInSight(QWidget *box);

// Brings the open modal box, if there is one, back on screen, raised and
// active; says whether there was one.
bool raiseModalBox();
