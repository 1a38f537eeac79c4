#pragma once

#include <QByteArray>
#include <QString>

// Start at login: a desktop entry of the user's own in the XDG autostart
// folder ($XDG_CONFIG_HOME/autostart), never one for every user.

// Where the entry goes.
QString autostartPath();

// The Exec value that runs `program`, quoted as desktop entries want it when
// the path holds a blank or another reserved character.
QString desktopExec(const QString &program);

// The whole entry for `program`.
QByteArray autostartEntry(const QString &program);

struct AutostartOutcome {
    bool done = false;
    QString report; // one line for the user, what was done or what failed
};

// Writes (on) or removes (off) the entry.
AutostartOutcome setAutostart(bool on, const QString &program);
