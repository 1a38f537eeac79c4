#pragma once

#include "common/x11.h"

#include <vector>

// The keys that paste into the window with the focus: Shift+Insert, which
// pastes the clipboard in GTK and Qt fields and the primary selection in
// terminals. Modifiers the user still holds (the shortcut's Ctrl or Alt)
// are let go first, or the window would get Ctrl+Shift+Insert, and pressed
// again after, so that the keyboard is left as the user holds it. Nothing
// when the keyboard has no Shift or no Insert key.
std::vector<X11KeyEvent> pasteKeys(const X11Keyboard &keyboard);
