#include "app/application.h"
#include "app/form1.h"
#include "instance/instanceguard.h"
#include "instance/instancekey.h"
#include "instance/instancelock.h"
#include "instance/privatefolder.h"

#include <chrono>

namespace {
// How long a second copy keeps trying to reach a running copy that may still
// be starting.
constexpr std::chrono::milliseconds kReachPatience{3000};
} // namespace

int main(int argc, char **argv) {
    Application app(argc, argv);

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
    return app.exec();
}
