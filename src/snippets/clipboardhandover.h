#pragma once

// At the program's end, on X11: when the clipboard is still ours and no
// clipboard manager will take it over (Qt hands the text to one itself),
// starts the clipboard keeper with the text, so that it stays pasteable,
// and waits a moment for it to take the clipboard over, so that the
// clipboard is never empty in between; returns whether one was started.
bool keepClipboardAfterExit();
