#include "support/X11TestClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <xcb/shape.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace nuvora::testing {

namespace {
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using XcbPtr = std::unique_ptr<T, FreeDeleter>;
}  // namespace

X11TestClient::X11TestClient(const QString& display) {
    int screenNumber = 0;
    const QByteArray name = display.toLocal8Bit();
    conn_ = xcb_connect(name.constData(), &screenNumber);
    if (conn_ == nullptr || xcb_connection_has_error(conn_) != 0) {
        if (conn_ != nullptr) xcb_disconnect(conn_);
        conn_ = nullptr;
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
    root_ = it.data->root;
}

X11TestClient::~X11TestClient() {
    if (conn_ != nullptr) xcb_disconnect(conn_);
}

xcb_window_t X11TestClient::createWindow(const QRect& g) {
    const xcb_window_t w = xcb_generate_id(conn_);
    const std::uint32_t values[] = {0x3366cc, XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(conn_, XCB_COPY_FROM_PARENT, w, root_, static_cast<std::int16_t>(g.x()),
                      static_cast<std::int16_t>(g.y()), static_cast<std::uint16_t>(g.width()),
                      static_cast<std::uint16_t>(g.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(conn_, w);
    sync();
    return w;
}

void X11TestClient::destroyWindow(xcb_window_t window) {
    xcb_destroy_window(conn_, window);
    sync();
}

QRect X11TestClient::geometryOnRoot(xcb_window_t window) {
    XcbPtr<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, window), nullptr));
    if (!g) return {};
    XcbPtr<xcb_translate_coordinates_reply_t> t(
        xcb_translate_coordinates_reply(conn_, xcb_translate_coordinates(conn_, window, root_, 0, 0), nullptr));
    if (!t) return {};
    return QRect(t->dst_x, t->dst_y, g->width, g->height);
}

bool X11TestClient::isViewable(xcb_window_t window) {
    XcbPtr<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool X11TestClient::isOverrideRedirect(xcb_window_t window) {
    XcbPtr<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), nullptr));
    return a && a->override_redirect != 0;
}

std::vector<QRect> X11TestClient::inputShape(xcb_window_t window) { return shape(window, XCB_SHAPE_SK_INPUT); }
std::vector<QRect> X11TestClient::boundingShape(xcb_window_t window) { return shape(window, XCB_SHAPE_SK_BOUNDING); }

std::vector<QRect> X11TestClient::shape(xcb_window_t window, std::uint8_t kind) {
    std::vector<QRect> out;
    XcbPtr<xcb_shape_get_rectangles_reply_t> r(
        xcb_shape_get_rectangles_reply(conn_, xcb_shape_get_rectangles(conn_, window, kind), nullptr));
    if (!r) return out;
    const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(r.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(r.get()); ++i) {
        out.emplace_back(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    }
    return out;
}

std::vector<xcb_window_t> X11TestClient::stackingOrder() {
    std::vector<xcb_window_t> out;
    XcbPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, root_), nullptr));
    if (!tree) return out;
    const xcb_window_t* c = xcb_query_tree_children(tree.get());
    out.assign(c, c + xcb_query_tree_children_length(tree.get()));
    return out;
}

int X11TestClient::stackIndex(xcb_window_t window) {
    const auto order = stackingOrder();
    const auto it = std::find(order.begin(), order.end(), window);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

xcb_window_t X11TestClient::inputFocus() {
    XcbPtr<xcb_get_input_focus_reply_t> f(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
    return f ? f->focus : xcb_window_t{XCB_WINDOW_NONE};
}

void X11TestClient::setInputFocus(xcb_window_t window) {
    xcb_set_input_focus(conn_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    sync();
}

xcb_atom_t X11TestClient::atom(const char* name) {
    XcbPtr<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        conn_, xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void X11TestClient::setAtoms(xcb_window_t window, const char* property, const std::vector<xcb_atom_t>& atoms) {
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
    sync();
}

void X11TestClient::setWindow(xcb_window_t window, const char* property, xcb_window_t value) {
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_WINDOW, 32, 1, &value);
    sync();
}

void X11TestClient::movePointer(const QPoint& at) {
    xcb_test_fake_input(conn_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(at.x()),
                        static_cast<std::int16_t>(at.y()), 0);
    sync();
}

void X11TestClient::click(const QPoint& at, int button) {
    movePointer(at);
    const auto detail = static_cast<std::uint8_t>(button);
    xcb_test_fake_input(conn_, XCB_BUTTON_PRESS, detail, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_test_fake_input(conn_, XCB_BUTTON_RELEASE, detail, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

void X11TestClient::pressButton(int button) {
    xcb_test_fake_input(conn_, XCB_BUTTON_PRESS, static_cast<std::uint8_t>(button), XCB_CURRENT_TIME, XCB_WINDOW_NONE,
                        0, 0, 0);
    sync();
}

void X11TestClient::releaseButton(int button) {
    xcb_test_fake_input(conn_, XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button), XCB_CURRENT_TIME,
                        XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

void X11TestClient::readEvents() {
    while (XcbPtr<xcb_generic_event_t> ev{xcb_poll_for_event(conn_)}) {
        if ((ev->response_type & 0x7f) != XCB_BUTTON_PRESS) continue;
        const auto* p = reinterpret_cast<const xcb_button_press_event_t*>(ev.get());
        presses_.push_back(Press{p->event, QPoint(p->event_x, p->event_y)});
    }
}

std::vector<X11TestClient::Press> X11TestClient::takePresses() {
    readEvents();
    return std::exchange(presses_, {});
}

void X11TestClient::sync() {
    XcbPtr<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
    return true;
}

}  // namespace nuvora::testing
