#pragma once

#include <xcb/xcb.h>

namespace nuvora {

// Puts X windows in or out of the taskbar through _NET_WM_STATE_SKIP_TASKBAR.
class X11TaskbarHint final {
public:
    // The connection stays the caller's.
    X11TaskbarHint(xcb_connection_t* connection, xcb_window_t root);

    // A mapped window belongs to the window manager, which is asked to change
    // its state; an unmapped one carries the state in its own property, which
    // the window manager reads when it maps the window. Other states stay.
    void setSkipTaskbar(xcb_window_t window, bool skip, bool mapped);

    // Whether the window's own property holds the state.
    bool propertyHasSkipTaskbar(xcb_window_t window) const;

    xcb_atom_t netWmState() const { return netWmState_; }
    xcb_atom_t skipTaskbar() const { return skipTaskbar_; }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t netWmState_ = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar_ = XCB_ATOM_NONE;
};

}  // namespace nuvora
