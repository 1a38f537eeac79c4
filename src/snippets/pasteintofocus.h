#pragma once

#include "common/seam.h"
#include "common/x11.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>
#include <functional>

class QMenu;

// What a paste asks of the display: the X server, or a test's stand-in.
struct PasteDesk {
    std::function<xcb_window_t()> focus;           // XCB_WINDOW_NONE: none
    std::function<bool(xcb_window_t)> ours;        // a window of this program
    std::function<bool(xcb_window_t, bool)> watch; // false: the window is gone
    std::function<bool()> canType;                 // XTEST is there
    std::function<X11Typed(xcb_window_t)> type;    // types the paste keys there
};

// Types the snippet chosen from a menu into the window that had the keyboard
// focus when the menu was asked for (quillnest --paste). The keys go only
// once the menu has closed, that window has the focus back and the user
// has let go of the modifiers (see pasteKeys), under the rules of
// x11TypeInto; never into a window of ours or one that has gone.
// A menu closed without a snippet chosen (Escape, a click elsewhere, another
// entry) types nothing, and a snippet chosen from the same menu opened any
// other way is copied only.
class PasteIntoFocus : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    PasteIntoFocus(QMenu *menu, QObject *parent);
    ~PasteIntoFocus() override;

    // Remembers the focus window, then opens the menu through `open`; a menu
    // that shows already, or does not open, is not aimed.
    void openAimed(const std::function<void()> &open);
    // A snippet from the menu is on the clipboard now.
    void copied();

    // Whether a paste is aimed or on its way.
    bool pending() const { return m_step != Step::Idle; }

    static PasteDesk x11Desk();
    using DeskProbe = Seam<PasteDesk()>;
    static DeskProbe &desk();

    // How long a chosen snippet waits for the window to have the focus back,
    // and for the user to let go of the modifiers; a window that gets the
    // focus later (the user went there on purpose) gets nothing typed into
    // it, and nothing is typed over modifiers still held then.
    static constexpr int kFocusPatienceMs = 1000;
    using Patience = Seam<int()>;
    static Patience &patience();

    // How soon the keyboard is looked at again while modifiers are held: a
    // key's release goes to the focused window, not to this program.
    static constexpr int kHeldKeysLookMs = 20;
    using HeldKeysLook = Seam<int()>;
    static HeldKeysLook &heldKeysLook();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    // Aimed while the menu shows; a snippet chosen, the menu still closing;
    // the keys waiting for the window to have the focus back, or for the
    // user to let go of the modifiers.
    enum class Step { Idle, MenuOpen, Chosen, AwaitingFocus, AwaitingRelease };
    void menuClosed();
    void tryTyping();
    void patienceOver();
    void finish();

    QMenu *m_menu;
    PasteDesk m_desk;
    xcb_window_t m_target = XCB_WINDOW_NONE;
    Step m_step = Step::Idle;
    QTimer m_patience;
    QTimer m_heldKeysLook;
};
