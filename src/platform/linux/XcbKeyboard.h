#pragma once

#include <QString>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <vector>

namespace nuvora {

// A connection of our own to the X display with its keysym table; nothing is
// open when there is no usable display.
class XcbKeyboardConnection {
public:
    // displayName: the X display, empty for $DISPLAY.
    explicit XcbKeyboardConnection(const QString& displayName);
    ~XcbKeyboardConnection();
    XcbKeyboardConnection(const XcbKeyboardConnection&) = delete;
    XcbKeyboardConnection& operator=(const XcbKeyboardConnection&) = delete;

    bool isOpen() const { return connection_ != nullptr; }
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }
    xcb_key_symbols_t* symbols() const { return symbols_; }

    void close();

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_key_symbols_t* symbols_ = nullptr;
};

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

// Passive grabs on root of every keycode with every mask; all or nothing: when
// another client holds any of them, those taken are given back and it fails.
// No keycodes fails too.
bool grabKeys(xcb_connection_t* connection, xcb_window_t root, const std::vector<xcb_keycode_t>& keycodes,
              const std::vector<std::uint16_t>& masks);
void ungrabKeys(xcb_connection_t* connection, xcb_window_t root, const std::vector<xcb_keycode_t>& keycodes,
                const std::vector<std::uint16_t>& masks);

// Waits until the server has handled everything sent, so that keys given back
// can be taken by another client right away.
void syncWithServer(xcb_connection_t* connection);

}  // namespace nuvora
