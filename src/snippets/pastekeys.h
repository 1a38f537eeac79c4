#pragma once

#include "common/x11.h"

// The keys that paste into the window with the focus: Shift+Insert, which
// pastes the clipboard in GTK and Qt fields and the primary selection in
// terminals. While the user still holds a modifier (the shortcut's Ctrl or
// Alt, a Shift), the plan is to wait and touch no key: typed over it, the
// paste would reach the window as another shortcut (Ctrl+Shift+Insert), and
// a held key let go and pressed again through XTEST would stay down on
// XTEST's keyboard once the user lets go of the real one. Nothing when the
// keyboard has no Shift or no Insert key.
X11KeyPlan pasteKeys(const X11Keyboard &keyboard);
