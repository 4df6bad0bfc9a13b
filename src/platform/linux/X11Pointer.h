#pragma once

#include <QPoint>
#include <QString>

#include <optional>

#include <xcb/xcb.h>

namespace nuvora {

// Where the pointer is on the X display, asked on a connection of our own.
// The island asks about a dozen times a second; on Qt's connection each
// answer would also wake Qt's event reader thread, here it is one plain
// round trip on the calling thread.
class X11Pointer final {
public:
    // displayName: the X display, empty for $DISPLAY.
    explicit X11Pointer(const QString& displayName = {});
    ~X11Pointer();
    X11Pointer(const X11Pointer&) = delete;
    X11Pointer& operator=(const X11Pointer&) = delete;

    bool isConnected() const { return conn_ != nullptr; }
    // The pointer on the root window in device pixels; nothing once the
    // connection is lost (it is then closed for good).
    std::optional<QPoint> position();

private:
    void close();

    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

}  // namespace nuvora
