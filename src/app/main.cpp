#include "app/application.h"
#include "app/autostart.h"
#include "app/commandline.h"
#include "app/form1.h"
#include "common/platform.h"
#include "instance/activationtoken.h"
#include "instance/instanceguard.h"
#include "instance/instancekey.h"
#include "instance/instancelock.h"
#include "instance/privatefolder.h"
#include "lifecycle/displayloss.h"
#include "lifecycle/endingsave.h"
#include "lifecycle/outsideend.h"
#include "snippets/clipboardhandover.h"
#include "snippets/clipboardkeeper.h"
#include "snippets/snippetlistbox.h"
#include "storage/listfilestate.h"
#include "storage/rescuefile.h"

#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <cstdio>

namespace {
// How long a second copy keeps trying to reach a running copy that may still
// be starting.
constexpr std::chrono::milliseconds kReachPatience{3000};

void print(std::FILE *stream, const QString &text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QString notTakenText() {
    return QCoreApplication::translate(
        "InstanceLock", "the running copy did not take the request (too many connections on its "
                        "socket, or no answer in time); try again");
}
} // namespace

int main(int argc, char **argv) {
    // Before anything else: the keeper is no copy of the program for the
    // single-instance guard, and has no window or list file.
    if (isClipboardKeeper(argc, argv))
        return runClipboardKeeper(argc, argv);

    // Read before the application object exists: the commands that only
    // print must work without a display, and none of them may take the lock
    // or touch the list file.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString programName = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    const CommandLine line = parseCommandLine(arguments);
    switch (line.command) {
    case Command::Help:
        print(stdout, usageText(programName));
        return kExitOk;
    case Command::Version:
        print(stdout, versionText());
        return kExitOk;
    case Command::Invalid:
        print(stderr, QStringLiteral("%1: %2\n").arg(programName, line.error));
        print(stderr, usageText(programName));
        return kExitUsage;
    case Command::Autostart: {
        // The program's own file, links resolved: what runs now runs at login.
        const AutostartOutcome outcome = setAutostart(
            line.autostart, QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
        print(outcome.done ? stdout : stderr, outcome.report + QLatin1Char('\n'));
        return outcome.done ? kExitOk : kExitFailed;
    }
    case Command::Start:
    case Command::Show:
    case Command::Menu:
    case Command::Paste:
        break;
    }

    const QByteArray token = startingActivationToken();
    const InstanceRequest request = line.command == Command::Menu    ? InstanceRequest::OpenMenu
                                    : line.command == Command::Paste ? InstanceRequest::PasteMenu
                                                                     : InstanceRequest::ComeForward;

    // Natively on GNOME's Wayland a snippet chosen from the tray menu could
    // never reach the clipboard: the program runs through XWayland there,
    // unless the user chose a platform.
    const bool throughXWayland =
        prefersXWayland([](const char *name) { return qEnvironmentVariable(name); }, arguments);
    if (throughXWayland)
        qputenv("QT_QPA_PLATFORM", "xcb");
    Application app(argc, argv);
    // Programs started from here, such as the web browser, choose their own.
    if (throughXWayland)
        qunsetenv("QT_QPA_PLATFORM");
    // From here on a logout, or a signal such as SIGTERM, ends the program
    // the way "Save and Exit" does, once there is a list to save.
    watchOutsideEnd(&app);

    // Taken before the main window exists: a second copy must end before it
    // shows anything or reads the list file.
    InstanceLock lock(privateFolder(),
                      instanceKey(QCoreApplication::applicationFilePath(),
                                  currentDisplay(QGuiApplication::platformName())));
    // Ends with success only once the running copy has the request: a start
    // that nothing listens to goes on with its window. A running copy that
    // listens but did not take it is left alone, and the start says so.
    if (lock.standing() == InstanceLock::Standing::Another) {
        switch (lock.askOrTakeOver(request, kReachPatience, token)) {
        case InstanceLock::Asked::Taken:
            return kExitOk;
        case InstanceLock::Asked::NotTaken:
            print(stderr, QStringLiteral("%1: %2\n").arg(programName, notTakenText()));
            return kExitFailed;
        case InstanceLock::Asked::NoListener:
            break;
        }
    }

    TForm1 form;
    if (lock.server())
        form.LMDOneInstance1->serve(lock.server());
    form.show();
    // A list that an earlier end could not save is named, never merged: the
    // user decides what becomes of it.
    QTimer::singleShot(0, &form, [] { Application::guard(reportRescueFiles); });
    // The first start with --menu or --paste opens the menu once the program
    // runs, as a later start would ask it to.
    if (request != InstanceRequest::ComeForward)
        QTimer::singleShot(0, &form, [&form, request] {
            form.LMDOneInstance1->carryOut(InstanceMessage{request, {}});
        });
    const int exitCode = [&app, &form] {
        // Qt ends the process by itself when the display goes: the list is
        // saved first, as a signal saves it. Not once the loop has ended:
        // whatever ended it has dealt with the list.
        const DisplayLossWatch displayLoss(
            [&form] { saveBeforeEnd(*form.listfile, form.listbox->lines()); });
        return app.exec();
    }();
    // Every other way the program ends (Save and Exit, SIGTERM, the
    // session's end) comes through here, with the list saved already, or
    // kept in a rescue file.
    keepClipboardAfterExit();
    return exitCode;
}
