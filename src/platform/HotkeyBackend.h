#pragma once

#include <cstdint>

#include "base/Signal.h"

namespace nuvora {

// A key of a system-wide shortcut, named by its legend on a US keyboard.
enum class HotkeyKey : std::uint8_t {
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    digit0, digit1, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9,
    comma,
};

// The modifiers held with the key, exactly (no others may be held; Caps Lock
// and Num Lock never matter).
enum class HotkeyModifiers : std::uint8_t {
    none = 0,
    control = 1u << 0,
    alt = 1u << 1,  // Option on Apple keyboards
    shift = 1u << 2,
};

constexpr HotkeyModifiers operator|(HotkeyModifiers a, HotkeyModifiers b) {
    return static_cast<HotkeyModifiers>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool contains(HotkeyModifiers set, HotkeyModifiers m) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(m)) == static_cast<std::uint8_t>(m);
}

// System-wide shortcuts that work whichever application is in front. Main
// thread only.
class HotkeyBackend {
public:
    virtual ~HotkeyBackend() = default;

    // Takes the combination for the caller; false when it cannot be had (another
    // application or the desktop holds it, the key does not exist on this
    // keyboard, no display, or this backend already has it under any id).
    virtual bool registerHotkey(int id, HotkeyKey key, HotkeyModifiers modifiers) = 0;
    // Gives back every combination registered here.
    virtual void unregisterAll() = 0;

    // Fires with the registration's id, on the main loop, once per press of a
    // registered combination (held keys do not repeat).
    Signal<int> pressed;
};

}  // namespace nuvora
