#include "platform/linux/X11TaskbarHint.h"
#include "platform/linux/XcbDisplay.h"
#include "platform/linux/XcbProperty.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace nuvora {

namespace {

std::vector<xcb_atom_t> readStates(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    const auto states = readProperty(c, window, property, XCB_ATOM_ATOM, 1024);
    return states ? states->values32() : std::vector<xcb_atom_t>{};
}

}  // namespace

X11TaskbarHint::X11TaskbarHint(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection), root_(root) {
    if (connection_ == nullptr || xcb_connection_has_error(connection_) != 0) {
        connection_ = nullptr;
        return;
    }
    netWmState_ = internAtom(connection_, "_NET_WM_STATE");
    skipTaskbar_ = internAtom(connection_, "_NET_WM_STATE_SKIP_TASKBAR");
}

void X11TaskbarHint::setSkipTaskbar(xcb_window_t window, bool skip, bool mapped) {
    if (connection_ == nullptr || window == XCB_WINDOW_NONE || netWmState_ == XCB_ATOM_NONE) return;
    if (mapped) {
        // The request the window-state convention prescribes: 1 adds, 0
        // removes; source 1 is a normal application.
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = netWmState_;
        event.data.data32[0] = skip ? 1 : 0;
        event.data.data32[1] = skipTaskbar_;
        event.data.data32[2] = 0;
        event.data.data32[3] = 1;
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    } else {
        std::vector<xcb_atom_t> atoms = readStates(connection_, window, netWmState_);
        std::erase(atoms, skipTaskbar_);
        if (skip) atoms.push_back(skipTaskbar_);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, netWmState_, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(atoms.size()), atoms.data());
    }
    xcb_flush(connection_);
}

bool X11TaskbarHint::propertyHasSkipTaskbar(xcb_window_t window) const {
    if (connection_ == nullptr) return false;
    const std::vector<xcb_atom_t> atoms = readStates(connection_, window, netWmState_);
    return std::find(atoms.begin(), atoms.end(), skipTaskbar_) != atoms.end();
}

}  // namespace nuvora
