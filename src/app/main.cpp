#include "app/application.h"
#include "app/form1.h"
#include "instance/instanceguard.h"
#include "instance/instancekey.h"
#include "instance/instancelock.h"
#include "instance/privatefolder.h"
#include "lifecycle/outsideend.h"
#include "snippets/clipboardhandover.h"
#include "snippets/clipboardkeeper.h"

#include <chrono>

namespace {
// How long a second copy keeps trying to reach a running copy that may still
// be starting.
constexpr std::chrono::milliseconds kReachPatience{3000};
} // namespace

int main(int argc, char **argv) {
    // Before anything else: the keeper is no copy of the program for the
    // single-instance guard, and has no window or list file.
    if (isclipboardkeeper(argc, argv))
        return runclipboardkeeper(argc, argv);

    Application app(argc, argv);
    // From here on a logout, or a signal such as SIGTERM, ends the program
    // the way "Save and Exit" does, once there is a list to save.
    watchoutsideend(&app);

    // Taken before the main window exists: a second copy must end before it
    // shows anything or reads the list file.
    const InstanceLock lock(privatefolder(),
                            instancekey(QCoreApplication::applicationFilePath(),
                                        currentdisplay(QGuiApplication::platformName())));
    if (lock.standing() == InstanceLock::Standing::Another) {
        lock.send(InstanceRequest::ComeForward, kReachPatience);
        return 0;
    }

    TForm1 form;
    if (lock.server())
        form.LMDOneInstance1->serve(lock.server());
    form.show();
    const int exitCode = app.exec();
    // Every way the program ends (Save and Exit, SIGTERM, the session's end)
    // comes through here, with the list saved already.
    keepclipboardafterexit();
    return exitCode;
}
