#pragma once

#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace nuvora {

// A fresh xcb connection of our own to a display, with its screen's root.
struct XcbDisplay {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    int screenNumber = 0;
};

// An xcb reply, freed the way xcb allocates it.
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using XcbPtr = std::unique_ptr<T, XcbFree>;

// The atom of name on the connection; XCB_ATOM_NONE when the server answers nothing.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name);

// Connects to displayName ($DISPLAY when empty); nothing, and no connection
// left open, when there is no usable display.
std::optional<XcbDisplay> connectToDisplay(const QString& displayName = {});

}  // namespace nuvora
