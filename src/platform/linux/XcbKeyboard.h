#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <vector>

namespace nuvora {

// Every keycode that carries keysym in the current mapping, each once.
std::vector<xcb_keycode_t> keycodesOf(xcb_key_symbols_t* symbols, xcb_keysym_t keysym);

// Where Num Lock and Alt sit among the modifiers; the keymap assigns them.
struct ModifierMasks {
    std::uint16_t numLock = 0;  // none in this keymap
    std::uint16_t alt = XCB_MOD_MASK_1;
};
ModifierMasks readModifierMasks(xcb_connection_t* connection, xcb_key_symbols_t* symbols);

// Caps Lock and Num Lock change the state a press reports, so a passive grab
// must be made with each combination of them.
std::vector<std::uint16_t> lockVariants(std::uint16_t numLockMask);

}  // namespace nuvora
