// The event table: which handler each component's event runs. Every handler
// runs through Application::guard, so an error it throws reaches the standard
// error box and never unwinds through Qt's own code.

#include "app/form1.h"

#include "app/application.h"
#include "app/keydown.h"
#include "instance/comeforward.h"
#include "instance/instanceguard.h"
#include "instance/openmenu.h"
#include "snippets/snippetlistbox.h"
#include "snippets/submenuentry.h"
#include "storage/listwatcher.h"
#include "tray/trayicon.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
using ClickHandler = void (TForm1::*)(QObject *);
using KeyHandler = void (TForm1::*)(QObject *, quint16 &, Qt::KeyboardModifiers);

template <typename Sender, typename Signal>
void bindClick(TForm1 *form, Sender *sender, Signal signal, ClickHandler handler) {
    QObject::connect(sender, signal, form, [form, sender, handler] {
        Application::guard([&] { (form->*handler)(sender); });
    });
}

void bindKeyDown(TForm1 *form, QObject *sender, KeyHandler handler) {
    new KeyDownFilter(sender, [form, sender, handler](quint16 &key, Qt::KeyboardModifiers mods) {
        (form->*handler)(sender, key, mods);
    });
}
} // namespace

void TForm1::bindEvents() {
    bindClick(this, listbox, &SnippetListBox::userSelected, &TForm1::listboxClick);
    bindKeyDown(this, listbox, &TForm1::listboxKeyDown);
    bindKeyDown(this, toaddedit, &TForm1::toaddeditKeyDown);
    bindClick(this, addbutton, &QAbstractButton::clicked, &TForm1::addbuttonClick);
    bindClick(this, removebutton, &QAbstractButton::clicked, &TForm1::removebuttonClick);
    bindClick(this, Button1, &QAbstractButton::clicked, &TForm1::Button1Click);

    const std::pair<QAction *, ClickHandler> commands[] = {
        {LoadList1, &TForm1::LoadList1Click},  {SaveList1, &TForm1::SaveList1Click},
        {Close1, &TForm1::CloseProgram1Click}, {Instructions1, &TForm1::Instructions1Click},
        {About1, &TForm1::About2Click},        {restorebutton, &TForm1::restorebuttonClick},
        {About2, &TForm1::About2Click},        {CloseProgram1, &TForm1::CloseProgram1Click},
    };
    for (const auto &[action, handler] : commands)
        bindClick(this, action, &QAction::triggered, handler);
    connect(AddtoClipboard1, &SubmenuEntry::subentryTriggered, this,
            [this](QAction *item) { Application::guard([&] { submenuclickhandler(item); }); });

    // What a later start of the program asks of this one.
    connect(LMDOneInstance1, &InstanceGuard::comeForwardRequested, this,
            [this] { Application::guard([this] { comeForward(this, LMDOneInstance1); }); });
    connect(LMDOneInstance1, &InstanceGuard::menuRequested, this,
            [this] { Application::guard([this] { openMenu(this, LMDOneInstance1); }); });
    connect(LMDOneInstance1, &InstanceGuard::pasteMenuRequested, this,
            [this] { Application::guard([this] { openPasteMenu(this, LMDOneInstance1); }); });

    connect(listwatcher, &ListFileWatcher::mayHaveChanged, this,
            [this] { Application::guard([this] { listfileChanged(); }); });

    // A notification area that goes while the window is hidden would leave the
    // program out of reach: the icon goes too, and the window falls back to
    // the taskbar as it does where there never was an area.
    connect(tray, &TrayIcon::areaLost, this, [this] {
        Application::guard([this] {
            tray->setActive(false);
            minimizebuttonClick();
        });
    });
}

// The Instructions page's controls exist only once the page is built.
void TForm1::bindInstructionsPage() {
    // A radio button's click event fires when it becomes checked, not on a
    // click that meets it checked already.
    const std::pair<QAbstractButton *, ClickHandler> topics[] = {
        {gettingstartedradio, &TForm1::gettingstartedradioClick},
        {addtolistradio, &TForm1::addtolistradioClick},
        {removeselectedradio, &TForm1::removeselectedradioClick},
        {minimizeradio, &TForm1::minimizeradioClick},
    };
    for (const auto &topic : topics) {
        QObject::connect(topic.first, &QAbstractButton::toggled, this,
                         [this, radio = topic.first, handler = topic.second](bool on) {
                             if (on)
                                 Application::guard([&] { (this->*handler)(radio); });
                         });
    }
}
