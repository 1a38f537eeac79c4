#pragma once

#include <QByteArray>

// The token the desktop gave this start so that its window may take the
// focus: XDG_ACTIVATION_TOKEN on Wayland, DESKTOP_STARTUP_ID on X11. Read it
// before the application object exists, which may take it for itself.
QByteArray startingActivationToken();

// Hands a token that a later start passed on to the platform, so that the
// running copy's next activation uses it. An empty token does nothing.
void adoptActivationToken(const QByteArray &token);
