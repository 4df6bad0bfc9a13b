#include "platform/linux/XcbKeyboard.h"
#include "platform/linux/XcbDisplay.h"

#include <X11/keysym.h>

#include <algorithm>

namespace nuvora {

XcbKeyboardConnection::XcbKeyboardConnection(const QString& displayName) {
    const auto display = connectToDisplay(displayName);
    if (!display) return;
    connection_ = display->connection;
    root_ = display->root;
    symbols_ = xcb_key_symbols_alloc(connection_);
    if (symbols_ == nullptr) close();
}

XcbKeyboardConnection::~XcbKeyboardConnection() { close(); }

void XcbKeyboardConnection::close() {
    if (symbols_ != nullptr) xcb_key_symbols_free(symbols_);
    symbols_ = nullptr;
    if (connection_ != nullptr) xcb_disconnect(connection_);
    connection_ = nullptr;
}

std::vector<xcb_keycode_t> keycodesOf(xcb_key_symbols_t* symbols, xcb_keysym_t keysym) {
    std::vector<xcb_keycode_t> codes;
    XcbPtr<xcb_keycode_t> found(xcb_key_symbols_get_keycode(symbols, keysym));
    if (!found) return codes;
    for (const xcb_keycode_t* c = found.get(); *c != XCB_NO_SYMBOL; ++c) {
        if (std::find(codes.begin(), codes.end(), *c) == codes.end()) codes.push_back(*c);
    }
    return codes;
}

ModifierMasks readModifierMasks(xcb_connection_t* connection, xcb_key_symbols_t* symbols) {
    ModifierMasks masks{0, 0};
    XcbPtr<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (reply) {
        const auto numLock = keycodesOf(symbols, XK_Num_Lock);
        auto alt = keycodesOf(symbols, XK_Alt_L);
        for (auto c : keycodesOf(symbols, XK_Alt_R)) alt.push_back(c);
        const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply.get());
        const int perModifier = reply->keycodes_per_modifier;
        // Shift, Lock and Control (0-2) are fixed; the keymap assigns the others.
        for (int modifier = 3; modifier < 8; ++modifier) {
            for (int k = 0; k < perModifier; ++k) {
                const xcb_keycode_t code = map[modifier * perModifier + k];
                if (code == 0) continue;
                const auto bit = static_cast<std::uint16_t>(1u << modifier);
                if (masks.numLock == 0 && std::find(numLock.begin(), numLock.end(), code) != numLock.end()) {
                    masks.numLock = bit;
                }
                if (masks.alt == 0 && std::find(alt.begin(), alt.end(), code) != alt.end()) masks.alt = bit;
            }
        }
    }
    // Alt lives on Mod1 by convention, also where the keymap does not say.
    if (masks.alt == 0) masks.alt = XCB_MOD_MASK_1;
    return masks;
}

std::vector<std::uint16_t> lockVariants(std::uint16_t numLockMask) {
    std::vector<std::uint16_t> v{0, XCB_MOD_MASK_LOCK};
    if (numLockMask != 0 && numLockMask != XCB_MOD_MASK_LOCK) {
        v.push_back(numLockMask);
        v.push_back(static_cast<std::uint16_t>(numLockMask | XCB_MOD_MASK_LOCK));
    }
    return v;
}

bool grabKeys(xcb_connection_t* connection, xcb_window_t root, const std::vector<xcb_keycode_t>& keycodes,
              const std::vector<std::uint16_t>& masks) {
    if (keycodes.empty()) return false;
    std::vector<xcb_void_cookie_t> cookies;
    for (auto code : keycodes) {
        for (auto mask : masks) {
            cookies.push_back(
                xcb_grab_key_checked(connection, 0, root, mask, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool ok = true;
    for (auto cookie : cookies) {
        // BadAccess: another client holds it. Every reply is read so none is left behind.
        XcbPtr<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
        if (error) ok = false;
    }
    if (!ok) {
        ungrabKeys(connection, root, keycodes, masks);
        syncWithServer(connection);
    }
    return ok;
}

void ungrabKeys(xcb_connection_t* connection, xcb_window_t root, const std::vector<xcb_keycode_t>& keycodes,
                const std::vector<std::uint16_t>& masks) {
    // Ungrabbing what another client holds does nothing, so the failed
    // variants of a partial grab are safe to include.
    for (auto code : keycodes) {
        for (auto mask : masks) xcb_ungrab_key(connection, code, root, mask);
    }
}

void syncWithServer(xcb_connection_t* connection) {
    XcbPtr<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace nuvora
