#include "lifecycle/outsideend.h"

#include "app/form1.h"
#include "common/programend.h"
#include "lifecycle/endingsave.h"
#include "lifecycle/terminationsignals.h"
#include "snippets/snippetlistbox.h"
#include "storage/listfilestate.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>

bool sessionMayEnd(TForm1 *form) {
    if (!form)
        return true;
    bool CanClose = false;
    if (!TForm1::guard([&] { form->FormCloseQuery(form, CanClose); }))
        return false; // the save failed: the error box has shown, and the session stays
    return CanClose;
}

void endOnSignal(TForm1 *form) {
    if (!form) {
        endProgram(); // nothing is loaded yet, so nothing can be lost
        return;
    }
    if (programEnding())
        return; // the list has been dealt with: once is enough
    // Whoever sent the signal will not wait for an answer to an error box,
    // and will follow with SIGKILL: the program ends now, from whatever loop
    // runs (an error box's too), with its list saved or kept elsewhere.
    endProgram(saveBeforeEnd(*form->listfile, form->listbox->lines()));
}

namespace {
// The session manager's order to end (after a shutdown that nobody, or an
// impatient user, cancelled) arrives as a spontaneous Quit. Qt would answer
// it by closing every window, which the main window refuses; treat it as
// the signals are treated instead, so nothing is lost.
class SessionDieFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == parent() && event->type() == QEvent::Quit && event->spontaneous()) {
            endOnSignal(Form1);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void watchOutsideEnd(QGuiApplication *app) {
    QObject::connect(app, &QGuiApplication::commitDataRequest, app, [](QSessionManager &manager) {
        if (sessionMayEnd(Form1))
            return;
        // Asking for interaction first is what lets a client refuse at all.
        if (manager.allowsInteraction())
            manager.cancel();
    });

    app->installEventFilter(new SessionDieFilter(app));

    auto *signals_ = new TerminationSignals(app);
    QObject::connect(signals_, &TerminationSignals::received, app,
                     [](int /*signalNumber*/) { endOnSignal(Form1); });
}
