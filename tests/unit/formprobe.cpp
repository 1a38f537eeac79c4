// A stand-in for the program that the hostile list file tests run as a
// separate process, so that it can run as another user, under limits, and
// be killed when it hangs. It opens the main window offscreen (which loads
// the list file), then does the steps it is given in order:
//   add:TEXT   adds a snippet          load  File > Load List
//   save       File > Save List        exit  File > Save and Exit
//   term       sends itself SIGTERM    chmod:MODE  changes the list file's mode
//   run:MS     runs as the program does for MS milliseconds, then prints
//              "saves: N", the saves made since the start
// It prints "error: TEXT" for each error box, "ended" when the program would
// end ("ended with N" for an exit code N other than 0), and "lines: N" last.

#include "app/application.h"
#include "app/form1.h"
#include "common/programend.h"
#include "lifecycle/outsideend.h"
#include "snippets/snippetlistbox.h"
#include "storage/listfile.h"
#include "storage/listfilestate.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>

namespace {
constexpr int kSignalPatienceMs = 5000;

void say(const QString &line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv) {
    Application app(argc, argv);
    watchOutsideEnd(&app); // as the program does: signals end it as "Save and Exit"
    bool ended = false;
    const Application::ErrorPresenter::Override printed(
        Application::errorPresenter(), [](const QString & /*title*/, const QString &text) {
            say(QStringLiteral("error: ") + text);
        });
    const ProgramEnder::Override recorded(programEnder(), [&ended](int exitCode) {
        ended = true;
        say(exitCode == 0 ? QStringLiteral("ended")
                          : QStringLiteral("ended with ") + QString::number(exitCode));
    });

    TForm1 form;
    // Counted once the window stands, its first look among them.
    int saves = 0;
    const Seam<void()>::Override counted(form.listfile->beforeLastLook, [&saves] { ++saves; });
    for (const QString &step : QCoreApplication::arguments().mid(1)) {
        if (ended)
            break;
        if (step.startsWith(QStringLiteral("add:"))) {
            form.toaddedit->setText(step.mid(4));
            form.addbutton->click();
        } else if (step == QStringLiteral("load")) {
            form.LoadList1->trigger();
        } else if (step == QStringLiteral("save")) {
            form.SaveList1->trigger();
        } else if (step == QStringLiteral("exit")) {
            form.Close1->trigger();
        } else if (step == QStringLiteral("term")) {
            std::raise(SIGTERM);
            // Served from the event loop, as in the program.
            const QDeadlineTimer deadline(kSignalPatienceMs);
            while (!ended && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        } else if (step.startsWith(QStringLiteral("run:"))) {
            const QDeadlineTimer deadline(step.mid(4).toInt());
            while (!ended && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            say(QStringLiteral("saves: ") + QString::number(saves));
        } else if (step.startsWith(QStringLiteral("chmod:"))) {
            const mode_t mode = step.mid(6).toUInt(nullptr, 8);
            if (::chmod(QFile::encodeName(listFilePath()).constData(), mode) != 0)
                return 3;
        } else {
            return 2;
        }
    }
    say(QStringLiteral("lines: ") + QString::number(form.listbox->count()));
    return 0;
}
