#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <cstdlib>

namespace nuvora::testing {

// The first keycode that carries keysym; 0 when none does.
inline xcb_keycode_t firstKeycode(xcb_key_symbols_t* symbols, xcb_keysym_t keysym) {
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    const xcb_keycode_t code = codes != nullptr ? codes[0] : xcb_keycode_t{0};
    std::free(codes);
    return code;
}

// A passive grab on root, as another application would hold the key; false
// when some client holds it already.
inline bool grabKeyAs(xcb_connection_t* conn, xcb_window_t root, xcb_keycode_t key, std::uint16_t mask) {
    auto cookie = xcb_grab_key_checked(conn, 0, root, mask, key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t* error = xcb_request_check(conn, cookie);
    std::free(error);
    return error == nullptr;
}

}  // namespace nuvora::testing
