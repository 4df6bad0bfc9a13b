#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace nuvora {

// One window property as the server holds it.
struct XcbProperty {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::uint8_t format = 0;  // bits a value: 8, 16 or 32
    QByteArray data;

    // The values of a 32-bit property (CARDINAL, ATOM or WINDOW lists); empty
    // for any other format.
    std::vector<std::uint32_t> values32() const;
    // The first of them, if any.
    std::optional<std::uint32_t> value32() const;
};

// The property of window, asked for as type (any by default), at most longs
// 32-bit units of it. Nothing when the window has no such property, holds it
// as another type, or is gone (the error is taken here, not left queued).
std::optional<XcbProperty> readProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                        xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY, std::uint32_t longs = 4096);

// The same for a request sent earlier, so that several can be in flight.
std::optional<XcbProperty> takeProperty(xcb_connection_t* connection, xcb_get_property_cookie_t cookie,
                                        xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY);

}  // namespace nuvora
