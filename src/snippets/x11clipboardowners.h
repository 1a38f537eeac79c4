#pragma once

#include <QtGlobal>
#include <optional>

// Who holds the X11 clipboard, asked of the X server itself rather than of
// Qt, whose view lags until it has handled the server's events.
struct X11ClipboardOwners {
    bool ours = false;    // this program owns CLIPBOARD
    quint32 window = 0;   // the window that owns CLIPBOARD, ours or not; 0 for none
    bool manager = false; // a clipboard manager runs (CLIPBOARD_MANAGER is owned)
};

// Nothing when the program does not run on X11.
std::optional<X11ClipboardOwners> x11ClipboardOwners();
