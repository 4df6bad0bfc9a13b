#include "platform/linux/X11Pointer.h"

#include "platform/linux/XcbDisplay.h"

namespace nuvora {

X11Pointer::X11Pointer(const QString& displayName) {
    const auto display = connectToDisplay(displayName);
    if (!display) return;
    conn_ = display->connection;
    root_ = display->root;
}

X11Pointer::~X11Pointer() { close(); }

void X11Pointer::close() {
    if (conn_ != nullptr) xcb_disconnect(conn_);
    conn_ = nullptr;
}

std::optional<QPoint> X11Pointer::position() {
    if (conn_ == nullptr) return std::nullopt;
    XcbPtr<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(conn_, xcb_query_pointer(conn_, root_), nullptr));
    if (!reply) {
        if (xcb_connection_has_error(conn_) != 0) close();
        return std::nullopt;
    }
    // Nothing is selected here, but every client gets mapping changes: let
    // them not pile up.
    while (XcbPtr<xcb_generic_event_t> ev{xcb_poll_for_queued_event(conn_)}) {
    }
    return QPoint(reply->root_x, reply->root_y);
}

}  // namespace nuvora
