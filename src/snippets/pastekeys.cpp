#include "snippets/pastekeys.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {
// X11's keysyms (X11/keysymdef.h).
constexpr xcb_keysym_t kShiftL = 0xffe1;
constexpr xcb_keysym_t kShiftR = 0xffe2;
constexpr xcb_keysym_t kInsert = 0xff63;

// The modifiers that act while held, and so would change what Shift+Insert
// means. Lock keys (Caps Lock, Num Lock) act by their state, not by being
// held, and leave Shift+Insert as it is.
constexpr xcb_keysym_t kHeldModifiers[] = {
    kShiftL, kShiftR, 0xffe3, 0xffe4, // Control_L, Control_R
    0xffe7,  0xffe8,                  // Meta_L, Meta_R
    0xffe9,  0xffea,                  // Alt_L, Alt_R
    0xffeb,  0xffec,                  // Super_L, Super_R
    0xffed,  0xffee,                  // Hyper_L, Hyper_R
    0xfe03,                           // ISO_Level3_Shift (AltGr)
    0xfe11,                           // ISO_Level5_Shift
    0xff7e,                           // Mode_switch
};

bool heldModifier(xcb_keysym_t keysym) {
    return std::find(std::begin(kHeldModifiers), std::end(kHeldModifiers), keysym) !=
           std::end(kHeldModifiers);
}

std::optional<xcb_keycode_t> keycodeOf(const X11Keyboard &keyboard, xcb_keysym_t keysym) {
    const auto found = std::find(keyboard.keysym.begin(), keyboard.keysym.end(), keysym);
    if (found == keyboard.keysym.end())
        return std::nullopt;
    return static_cast<xcb_keycode_t>(std::distance(keyboard.keysym.begin(), found));
}
} // namespace

X11KeyPlan pasteKeys(const X11Keyboard &keyboard) {
    std::optional<xcb_keycode_t> shift = keycodeOf(keyboard, kShiftL);
    if (!shift)
        shift = keycodeOf(keyboard, kShiftR);
    const std::optional<xcb_keycode_t> insert = keycodeOf(keyboard, kInsert);
    if (!shift || !insert)
        return {};
    for (int key = 0; key < X11Keyboard::kKeycodes; ++key) {
        if (keyboard.down[size_t(key)] && heldModifier(keyboard.keysym[size_t(key)]))
            return {.wait = true, .events = {}};
    }
    return {.wait = false,
            .events = {{*shift, true}, {*insert, true}, {*insert, false}, {*shift, false}}};
}
