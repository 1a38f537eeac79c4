#pragma once

#include "common/seam.h"

// At the program's end, on X11: when the clipboard is still ours and no
// clipboard manager will take it over (Qt hands the text to one itself),
// starts the clipboard keeper with the text, so that it stays pasteable,
// and waits a moment for it to take the clipboard over, so that the
// clipboard is never empty in between; returns whether one was started.
bool keepClipboardAfterExit();

// How long the end waits, in milliseconds, for the keeper to say it has
// taken the clipboard over (kHandOverPatienceMs); a test makes it shorter
// than the keeper needs.
inline constexpr int kHandOverPatienceMs = 1000;
using HandOverPatience = Seam<int()>;
HandOverPatience &handOverPatience();
