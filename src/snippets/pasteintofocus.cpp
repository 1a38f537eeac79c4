#include "snippets/pasteintofocus.h"

#include "common/logging.h"
#include "snippets/pastekeys.h"

#include <QCoreApplication>
#include <QMenu>

PasteIntoFocus::PasteIntoFocus(QMenu *menu, QObject *parent)
    : QObject(parent)
    , m_menu(menu) {
    m_patience.setSingleShot(true);
    connect(&m_patience, &QTimer::timeout, this, &PasteIntoFocus::patienceOver);
    m_heldKeysLook.setSingleShot(true);
    connect(&m_heldKeysLook, &QTimer::timeout, this, &PasteIntoFocus::tryTyping);
    // QMenu hides before the chosen entry triggers: the close is looked at
    // once the choice, if there was one, has been made.
    connect(menu, &QMenu::aboutToHide, this, &PasteIntoFocus::menuClosed, Qt::QueuedConnection);
}

PasteIntoFocus::~PasteIntoFocus() {
    finish();
}

PasteDesk PasteIntoFocus::x11Desk() {
    // No X server (Wayland, offscreen): no focus window, so nothing else is asked.
    return PasteDesk{
        [] {
            xcb_connection_t *connection = x11Connection();
            return connection ? x11InputFocus(connection) : xcb_window_t(XCB_WINDOW_NONE);
        },
        [](xcb_window_t window) { return x11OwnWindow(x11Connection(), window); },
        [](xcb_window_t window, bool watch) {
            return x11WatchFocus(x11Connection(), window, watch);
        },
        [] { return x11HasXTest(x11Connection()); },
        [](xcb_window_t window) { return x11TypeInto(x11Connection(), window, &pasteKeys); },
    };
}

PasteIntoFocus::DeskProbe &PasteIntoFocus::desk() {
    static DeskProbe seam(&PasteIntoFocus::x11Desk);
    return seam;
}

PasteIntoFocus::Patience &PasteIntoFocus::patience() {
    static Patience seam([] { return kFocusPatienceMs; });
    return seam;
}

PasteIntoFocus::HeldKeysLook &PasteIntoFocus::heldKeysLook() {
    static HeldKeysLook seam([] { return kHeldKeysLookMs; });
    return seam;
}

void PasteIntoFocus::openAimed(const std::function<void()> &open) {
    if (m_menu->isVisible())
        return open();
    finish();
    m_desk = desk()();
    // Asked before the menu opens and takes the keyboard.
    const xcb_window_t focus = m_desk.focus();
    open();
    // Asked before the watch: on a window of ours, the watch would replace
    // the events Qt chose for it.
    if (!m_menu->isVisible() || focus == XCB_WINDOW_NONE || m_desk.ours(focus) ||
        !m_desk.watch(focus, true))
        return;
    m_target = focus;
    m_step = Step::MenuOpen;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

void PasteIntoFocus::copied() {
    if (m_step != Step::MenuOpen)
        return;
    m_patience.start(patience()());
    if (m_menu->isVisible()) {
        m_step = Step::Chosen; // the menu's close goes on
        return;
    }
    m_step = Step::AwaitingFocus;
    tryTyping();
}

void PasteIntoFocus::menuClosed() {
    if (m_step == Step::MenuOpen) {
        finish();
    } else if (m_step == Step::Chosen) {
        m_step = Step::AwaitingFocus;
        tryTyping();
    }
}

void PasteIntoFocus::tryTyping() {
    if (m_step != Step::AwaitingFocus && m_step != Step::AwaitingRelease)
        return;
    if (!m_desk.canType()) {
        qCWarning(quillnestlog, "Nothing pasted: the X server has no XTEST extension; "
                                "the snippet is on the clipboard");
        return finish();
    }
    switch (m_desk.type(m_target)) {
    case X11Typed::Typed:
        return finish();
    case X11Typed::NoKeys:
        qCWarning(quillnestlog, "Nothing pasted: the keyboard has no Shift or no Insert key; "
                                "the snippet is on the clipboard");
        return finish();
    case X11Typed::NotFocused:
        m_step = Step::AwaitingFocus;
        m_heldKeysLook.stop();
        return; // the window's next focus tells
    case X11Typed::KeysHeld:
        m_step = Step::AwaitingRelease;
        m_heldKeysLook.start(heldKeysLook()());
        return;
    }
}

void PasteIntoFocus::patienceOver() {
    if (m_step == Step::AwaitingRelease)
        qCWarning(quillnestlog, "Nothing pasted: a modifier key was still held; "
                                "the snippet is on the clipboard");
    finish();
}

void PasteIntoFocus::finish() {
    m_patience.stop();
    m_heldKeysLook.stop();
    if (m_step == Step::Idle)
        return;
    m_step = Step::Idle;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // A window that has gone needs no undoing.
    if (m_target != XCB_WINDOW_NONE)
        m_desk.watch(m_target, false);
    m_target = XCB_WINDOW_NONE;
}

bool PasteIntoFocus::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (m_step == Step::Idle || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & ~0x80) {
    case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window == m_target) {
            m_target = XCB_WINDOW_NONE;
            finish();
        }
        break;
    case XCB_FOCUS_IN: {
        const auto *focus = reinterpret_cast<const xcb_focus_in_event_t *>(event);
        // The focus back for good: not to a grab (a menu, a window
        // manager's switcher), nor while one holds the keyboard.
        if (focus->event == m_target &&
            (focus->mode == XCB_NOTIFY_MODE_NORMAL || focus->mode == XCB_NOTIFY_MODE_UNGRAB))
            tryTyping();
        break;
    }
    default:
        break;
    }
    // Qt's own handling goes on: the window is none of its.
    return false;
}
