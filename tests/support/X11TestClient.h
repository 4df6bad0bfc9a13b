#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include <xcb/xcb.h>

namespace nuvora::testing {

// A plain X client for tests that check what another process did on the X
// server: makes windows that record presses, reads shapes, stacking and focus,
// writes the properties a window manager would, and fakes pointer input (XTest).
class X11TestClient {
public:
    explicit X11TestClient(const QString& display);
    ~X11TestClient();
    X11TestClient(const X11TestClient&) = delete;
    X11TestClient& operator=(const X11TestClient&) = delete;

    bool connected() const { return conn_ != nullptr; }
    xcb_connection_t* connection() const { return conn_; }
    xcb_window_t root() const { return root_; }

    // A mapped, managed-looking (not override-redirect) window that records presses.
    xcb_window_t createWindow(const QRect& geometry);
    void destroyWindow(xcb_window_t window);

    QRect geometryOnRoot(xcb_window_t window);
    bool isViewable(xcb_window_t window);
    bool isOverrideRedirect(xcb_window_t window);
    std::vector<QRect> inputShape(xcb_window_t window);
    std::vector<QRect> boundingShape(xcb_window_t window);
    std::vector<xcb_window_t> stackingOrder();  // children of the root, bottom to top
    int stackIndex(xcb_window_t window);        // -1 when not a child of the root
    xcb_window_t inputFocus();
    void setInputFocus(xcb_window_t window);

    xcb_atom_t atom(const char* name);
    void setAtoms(xcb_window_t window, const char* property, const std::vector<xcb_atom_t>& atoms);
    void setWindow(xcb_window_t window, const char* property, xcb_window_t value);

    // Moves the pointer there and clicks the button.
    void click(const QPoint& at, int button = 1);
    void movePointer(const QPoint& at);
    // Holds the button down where the pointer is / lets it go.
    void pressButton(int button = 1);
    void releaseButton(int button = 1);

    struct Press {
        xcb_window_t window;
        QPoint at;  // in the window
    };
    // Presses received on our windows since the last call.
    std::vector<Press> takePresses();

    // Waits until the server has handled everything sent so far.
    void sync();

private:
    void readEvents();
    std::vector<QRect> shape(xcb_window_t window, std::uint8_t kind);

    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::vector<Press> presses_;
};

// Polls condition every few milliseconds, running the Qt event loop in
// between, for at most timeoutMs; true when it came true.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

}  // namespace nuvora::testing
