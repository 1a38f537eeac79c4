/*
 * Turns the arguments after the program's name into one CommandLine, and builds the texts for
 * usage and version. The parser walks the list once from left to right and tries each argument
 * against the program's own commands first, then against the table of Qt options. The first
 * argument it can't accept ends the walk with Command::Invalid and a translated message. Qt
 * options are only stepped over, together with their values, and leave no trace in the result.
 */
#include "app/commandline.h"

#include "app/application.h"

#include <QCoreApplication>
#include <algorithm>
#include <iterator>
#include <optional>

namespace {
// Qt's own options, as QGuiApplication and QApplication take them (with one
// dash or two). Those marked as taking a value also take the next argument.
struct QtOption {
    const char *name;
    bool takesValue;
};

// Names stand here without dashes, because qtoption strips those before it compares, and the
// comparison is exact and case-sensitive.
constexpr QtOption kQtOptions[] = {
    {"platform", true},      {"platformpluginpath", true},
    {"platformtheme", true}, {"plugin", true},
    {"qmljsdebugger", true}, {"qwindowgeometry", true},
    {"geometry", true},      {"qwindowicon", true},
    {"icon", true},          {"qwindowtitle", true},
    {"title", true},         {"display", true},
    {"name", true},          {"session", true},
    {"style", true},         {"stylesheet", true},
    {"reverse", false},      {"widgetcount", false},
    {"nograb", false},       {"dograb", false},
    {"sync", false},
};

// Returns the table entry for an argument, or nullptr when it isn't a Qt option. "--style=Fusion"
// loses its dashes, is cut at the equals sign and matches "style". "-sync=1" gives nullptr, since
// that option takes no value, and the parser then reports it as unknown.
const QtOption *qtoption(const QString &argument) {
    QString name = argument;
    // The double dash has to be tested first: "--style" also starts with a single dash, and
    // removing just one would leave "-style", which matches no entry.
    if (name.startsWith(QLatin1String("--")))
        name.remove(0, 2);
    else if (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    else
        return nullptr;
    // "-style=Fusion" is one argument for Qt as well.
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    const bool valueAttached = equals >= 0;
    if (valueAttached)
        name.truncate(equals);
    const auto found =
        std::find_if(std::begin(kQtOptions), std::end(kQtOptions),
                     [&](const QtOption &o) { return name == QLatin1String(o.name); });
    if (found == std::end(kQtOptions) || (valueAttached && !found->takesValue))
        return nullptr;
    return found;
}

// The commands that reach the running copy, or start the program.
std::optional<Command> reachingCommand(const QString &argument) {
    if (argument == QLatin1String("--show"))
        return Command::Show;
    if (argument == QLatin1String("--menu"))
        return Command::Menu;
    if (argument == QLatin1String("--paste"))
        return Command::Paste;
    // Not an error: the parser goes on to the other kinds of argument.
    return std::nullopt;
}

// An equals sign with nothing after it counts too, so "--autostart=" has an empty value and
// doesn't take the next argument.
bool attachedValue(const QString &argument) {
    return argument.contains(QLatin1Char('='));
}

// Starts from a fresh result, so a command or autostart setting read earlier on the line is
// dropped.
CommandLine invalid(const QString &error) {
    return CommandLine{Command::Invalid, false, error};
}
} // namespace

CommandLine parseCommandLine(const QStringList &arguments) {
    CommandLine line;
    bool commandGiven = false;
    // Records a command unless a different one was recorded before. "--show --show" passes;
    // "--show --menu" returns false and leaves the line as it was.
    auto take = [&](Command command) {
        if (commandGiven && line.command != command)
            return false;
        line.command = command;
        commandGiven = true;
        return true;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            // Asking for help wins over whatever else is on the line.
            return CommandLine{Command::Help, false, QString()};
        }
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            if (!take(Command::Version))
                return invalid(
                    QCoreApplication::translate("CommandLine", "only one command at a time"));
            continue;
        }
        if (const auto reach = reachingCommand(argument)) {
            if (!take(*reach))
                return invalid(
                    QCoreApplication::translate("CommandLine", "only one command at a time"));
            continue;
        }
        if (argument == QLatin1String("--autostart") ||
            argument.startsWith(QLatin1String("--autostart="))) {
            // Stays empty when "--autostart" is the last argument, and the check below then
            // refuses it.
            QString value;
            if (attachedValue(argument))
                value = argument.section(QLatin1Char('='), 1);
            else if (i + 1 < arguments.size())
                value = arguments.at(++i);
            if (value != QLatin1String("on") && value != QLatin1String("off"))
                return invalid(
                    QCoreApplication::translate("CommandLine", "--autostart takes 'on' or 'off'"));
            if (!take(Command::Autostart))
                return invalid(
                    QCoreApplication::translate("CommandLine", "only one command at a time"));
            // A repeated "--autostart" passes take, so the last value wins: "on" followed by "off"
            // leaves this false.
            line.autostart = value == QLatin1String("on");
            continue;
        }
        if (const QtOption *option = qtoption(argument)) {
            if (option->takesValue && !attachedValue(argument)) {
                if (i + 1 >= arguments.size())
                    return invalid(
                        QCoreApplication::translate("CommandLine", "option '%1' needs a value")
                            .arg(argument));
                // Steps over the value unread, so "xcb" after "-platform" isn't refused as an
                // unexpected argument, and "--show" after "-title" is a title rather than a
                // command.
                ++i;
            }
            continue;
        }
        if (argument.startsWith(QLatin1Char('-')))
            return invalid(
                QCoreApplication::translate("CommandLine", "unknown option '%1'").arg(argument));
        return invalid(
            QCoreApplication::translate("CommandLine", "unexpected argument '%1'").arg(argument));
    }
    // With no arguments, or Qt options alone, the command is still the default Start.
    return line;
}

// The whole English text is the translation key, so a change to any of its words also needs the
// translations updated.
QString usageText(const QString &programName) {
    return QCoreApplication::translate(
               "CommandLine",
               "Usage: %1 [COMMAND]\n"
               "Keeps a list of text snippets; a click puts one on the clipboard.\n"
               "\n"
               "Commands:\n"
               "  (none)             start, or bring the running copy forward\n"
               "  --show             bring the window forward (starts the program if "
               "need be)\n"
               "  --menu             open the tray menu at the pointer, for a desktop "
               "shortcut\n"
               "                     (starts the program if need be)\n"
               "  --paste            the same menu; the snippet chosen there is also typed\n"
               "                     into the window that had the focus (X11)\n"
               "  --autostart on|off start at login, or no longer\n"
               "  -h, --help         print this help and end\n"
               "  -v, --version      print the version and end\n"
               "\n"
               "Qt's own options (-platform, -display, -style...) are accepted too.\n")
        .arg(programName);
}

QString versionText() {
    // Both values go in with one arg call, so a percent sequence inside the first can't be
    // replaced by the second.
    return QStringLiteral("%1 %2\n").arg(QLatin1String(kApplicationTitle),
                                         QLatin1String(kApplicationVersion));
}
