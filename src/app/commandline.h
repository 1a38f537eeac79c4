#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do on its command line.
enum class Command {
    Start,     // no command: start, or bring a running copy forward
    Show,      // bring the window forward, starting the program if need be
    Menu,      // open the tray menu at the pointer, starting the program if need be
    Paste,     // the same menu; a snippet chosen there is also typed where the focus was
    Help,      // print the usage and end
    Version,   // print the version and end
    Autostart, // switch the start at login on or off and end
    Invalid,   // print the error and the usage to stderr and end
};

struct CommandLine {
    Command command = Command::Start;
    bool autostart = false; // for Command::Autostart: on or off
    QString error;          // for Command::Invalid: one line, no end of line
};

// The exit codes of the program's own commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// Reads the arguments that follow the program's name. Qt's own options
// (-platform xcb, -style Fusion, --display :1...) are let through for
// QApplication to take; anything else unknown makes the line invalid.
CommandLine parseCommandLine(const QStringList &arguments);

// The usage as --help prints it; the program's file name goes in front.
QString usageText(const QString &programName);
QString versionText();
