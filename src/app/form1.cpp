#include "app/form1.h"

#include "app/application.h"
#include "common/screencentre.h"
#include "storage/listfilestate.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>

TForm1 *Form1 = nullptr;

namespace {
constexpr QSize kClientSize(334, 196); // below the menu bar, at 96 dpi
}

TForm1::TForm1() {
    Form1 = this;
    submenucount = 0;
    exitrequested = false;

    createComponents();
    bindEvents();
    placeAtCentre();
    toaddedit->setFocus(); // typing a new snippet is the first thing a user does

    Application::guard([this] { LoadList1Click(this); });
    // Conflict copies a sync tool left while the program was not running.
    QTimer::singleShot(0, this, [this] { Application::guard([this] { listfileChanged(); }); });
}

bool TForm1::guard(const std::function<void()> &handler) noexcept {
    return Application::guard(handler);
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::placeAtCentre() {
    resize(kClientSize.width(), kClientSize.height() + MainMenu1->sizeHint().height());
    // No position is kept from run to run: every start opens in the middle.
    placeAtScreenCentre(this);
}

void TForm1::closeEvent(QCloseEvent *event) {
    bool CanClose = true;
    if (!Application::guard([&] { FormCloseQuery(this, CanClose); }))
        CanClose = false; // an error ends the close query before the close is allowed
    event->setAccepted(CanClose);
}
