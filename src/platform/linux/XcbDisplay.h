#pragma once

#include <QString>

#include <xcb/xcb.h>

#include <optional>

namespace nuvora {

// A fresh xcb connection of our own to a display, with its screen's root.
struct XcbDisplay {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    int screenNumber = 0;
};

// Connects to displayName ($DISPLAY when empty); nothing, and no connection
// left open, when there is no usable display.
std::optional<XcbDisplay> connectToDisplay(const QString& displayName = {});

}  // namespace nuvora
