#include "platform/linux/X11PanelWindowSystem.h"
#include "platform/linux/XcbDisplay.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace nuvora {

namespace {

xcb_connection_t* qtConnection() {
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Points to whole device pixels, growing outwards, inside X's 16-bit range.
xcb_rectangle_t toDevicePixels(const QRectF& r, double dpr) {
    auto clamp16 = [](double v) { return std::clamp(v, -32768.0, 32767.0); };
    const double x0 = clamp16(std::floor(r.left() * dpr));
    const double y0 = clamp16(std::floor(r.top() * dpr));
    const double x1 = clamp16(std::ceil(r.right() * dpr));
    const double y1 = clamp16(std::ceil(r.bottom() * dpr));
    return xcb_rectangle_t{static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                           static_cast<std::uint16_t>(std::max(0.0, x1 - x0)),
                           static_cast<std::uint16_t>(std::max(0.0, y1 - y0))};
}

// Returns once the server has handled everything sent before.
void roundTrip(xcb_connection_t* conn) {
    XcbPtr<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

}  // namespace

class X11PanelWindowSystem::Impl {
public:
    Impl() : qt_(qtConnection()) {
        if (qt_ == nullptr) return;
        const xcb_query_extension_reply_t* shape = xcb_get_extension_data(qt_, &xcb_shape_id);
        hasShape_ = shape != nullptr && shape->present != 0;
        netActiveWindow_ = internAtom(qt_, "_NET_ACTIVE_WINDOW");
        netWmState_ = internAtom(qt_, "_NET_WM_STATE");
        netWmStateFullscreen_ = internAtom(qt_, "_NET_WM_STATE_FULLSCREEN");
        netWmWindowType_ = internAtom(qt_, "_NET_WM_WINDOW_TYPE");
        netWmWindowTypeDock_ = internAtom(qt_, "_NET_WM_WINDOW_TYPE_DOCK");
        netWmDesktop_ = internAtom(qt_, "_NET_WM_DESKTOP");
        openWatch();
        compositorSelection_ = internAtom(qt_, qPrintable(QStringLiteral("_NET_WM_CM_S%1").arg(screenNumber_)));
    }

    ~Impl() {
        notifier_.reset();
        if (own_ != nullptr) xcb_disconnect(own_);
    }

    bool isSupported() const { return qt_ != nullptr; }

    void applyPanelHints(QWindow& window) {
        const xcb_window_t id = nativeId(window);
        if (id == XCB_WINDOW_NONE) return;
        panel(window);
        // Only compositors and pagers read these on an override-redirect
        // window: a dock gets no shadow or open animation, and counts as
        // being on every desktop.
        xcb_change_property(qt_, XCB_PROP_MODE_REPLACE, id, netWmWindowType_, XCB_ATOM_ATOM, 32, 1,
                            &netWmWindowTypeDock_);
        const std::uint32_t allDesktops = 0xFFFFFFFF;
        xcb_change_property(qt_, XCB_PROP_MODE_REPLACE, id, netWmDesktop_, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
        xcb_flush(qt_);
    }

    void setAboveFullscreen(QWindow& window, bool above) {
        if (nativeId(window) == XCB_WINDOW_NONE) return;
        Panel& p = panel(window);
        if (p.aboveFullscreen == above) return;
        p.aboveFullscreen = above;
        restack(p, false);
    }

    void setInputRegion(QWindow& window, const QRectF& rect) {
        const xcb_window_t id = nativeId(window);
        if (id == XCB_WINDOW_NONE || !hasShape_) return;
        std::vector<xcb_rectangle_t> rects;
        if (!rect.isEmpty()) {
            const xcb_rectangle_t r = toDevicePixels(rect, window.devicePixelRatio());
            if (r.width > 0 && r.height > 0) rects.push_back(r);
        }
        xcb_shape_rectangles(qt_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                             static_cast<std::uint32_t>(rects.size()), rects.data());
        xcb_flush(qt_);
    }

    // A compositing manager owns the _NET_WM_CM_S<screen> selection while it
    // runs. Asked on every paint, so the answer is kept for a second.
    bool blendsTranslucentWindows() const {
        if (qt_ == nullptr) return true;
        if (compositorChecked_.isValid() && compositorChecked_.elapsed() < 1000) return compositing_;
        XcbPtr<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(qt_, xcb_get_selection_owner(qt_, compositorSelection_), nullptr));
        compositing_ = owner && owner->owner != XCB_WINDOW_NONE;
        compositorChecked_.start();
        return compositing_;
    }

    void raise(QWindow& window) {
        if (nativeId(window) == XCB_WINDOW_NONE) return;
        restack(panel(window), true);
    }

private:
    struct Panel {
        QPointer<QWindow> window;
        bool aboveFullscreen = true;
    };

    xcb_window_t nativeId(QWindow& window) const {
        if (qt_ == nullptr || window.handle() == nullptr) return XCB_WINDOW_NONE;
        return static_cast<xcb_window_t>(window.winId());
    }

    Panel& panel(QWindow& window) {
        std::erase_if(panels_, [](const Panel& p) { return p.window.isNull(); });
        for (Panel& p : panels_) {
            if (p.window == &window) return p;
        }
        panels_.push_back(Panel{&window, true});
        return panels_.back();
    }

    bool isPanel(xcb_window_t id) const {
        return std::any_of(panels_.begin(), panels_.end(), [id](const Panel& p) {
            return !p.window.isNull() && p.window->handle() != nullptr &&
                   static_cast<xcb_window_t>(p.window->winId()) == id;
        });
    }

    // The watch connection: stacking changes of the desktop's top-level
    // windows, the active window, and the state of that window.
    void openWatch() {
        const auto display = connectToDisplay();
        if (!display) return;
        own_ = display->connection;
        screenNumber_ = display->screenNumber;
        root_ = display->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(own_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(own_);
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(own_), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, &context_, [this] { drain(false); });
    }

    // queuedOnly: only what replies already pulled off the socket, which the
    // socket notifier will not report again.
    void drain(bool queuedOnly) {
        if (own_ == nullptr) return;
        while (XcbPtr<xcb_generic_event_t> ev{queuedOnly ? xcb_poll_for_queued_event(own_) : xcb_poll_for_event(own_)}) {
            handle(*ev);
        }
        if (xcb_connection_has_error(own_) != 0) {
            notifier_.reset();
            xcb_disconnect(own_);
            own_ = nullptr;
        }
    }

    void handle(const xcb_generic_event_t& ev) {
        switch (ev.response_type & 0x7f) {
            case XCB_MAP_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_map_notify_event_t&>(ev);
                if (e.event == root_ && e.override_redirect == 0 && !isPanel(e.window)) restackSoon();
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(ev);
                if (e.event == root_ && e.override_redirect == 0 && !isPanel(e.window)) restackSoon();
                break;
            }
            case XCB_UNMAP_NOTIFY:
            case XCB_DESTROY_NOTIFY:
            case XCB_CIRCULATE_NOTIFY:
                // A full-screen window the panel had to stay below may be gone.
                if (anyBelowFullscreenAllowed()) restackSoon();
                break;
            case XCB_PROPERTY_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(ev);
                const bool activeChanged = e.window == root_ && e.atom == netActiveWindow_;
                const bool activeState = e.window == watchedActive_ && e.atom == netWmState_;
                if ((activeChanged || activeState) && anyBelowFullscreenAllowed()) restackSoon();
                break;
            }
            default:
                break;
        }
    }

    bool anyBelowFullscreenAllowed() const {
        return std::any_of(panels_.begin(), panels_.end(),
                           [](const Panel& p) { return !p.window.isNull() && !p.aboveFullscreen; });
    }

    // Events come in bursts (a window manager restacks several windows at
    // once): one restack per turn of the loop.
    void restackSoon() {
        if (restackPending_) return;
        restackPending_ = true;
        QTimer::singleShot(0, &context_, [this] {
            restackPending_ = false;
            for (Panel& p : panels_) restack(p, false);
            drain(true);
        });
    }

    // force: to the top even when only override-redirect windows (menus,
    // tooltips) are above, as a show or placement asks.
    void restack(Panel& p, bool force) {
        if (p.window.isNull() || p.window->handle() == nullptr || !p.window->isVisible()) return;
        const auto id = static_cast<xcb_window_t>(p.window->winId());
        xcb_connection_t* q = own_ != nullptr ? own_ : qt_;
        // Qt's requests (creating, mapping the window) must have reached the
        // server before our other connection looks at the stacking order.
        if (q != qt_) roundTrip(qt_);
        const xcb_window_t root = own_ != nullptr ? root_ : rootOf(id);
        const std::vector<xcb_window_t> children = childrenOf(q, root);  // bottom to top
        const auto ours = std::find(children.begin(), children.end(), id);
        if (ours == children.end()) return;

        if (!p.aboveFullscreen) {
            if (const xcb_window_t frame = fullscreenFrameOver(q, root, id); frame != XCB_WINDOW_NONE) {
                const auto theirs = std::find(children.begin(), children.end(), frame);
                if (theirs != children.end() && ours > theirs) {
                    const std::uint32_t values[] = {frame, XCB_STACK_MODE_BELOW};
                    xcb_configure_window(qt_, id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
                    xcb_flush(qt_);
                }
                return;
            }
        }

        // Above us: only override-redirect windows (other programs' menus and
        // tooltips) are left alone, unless asked to come to the very top.
        bool needsRaise = false;
        std::vector<xcb_get_window_attributes_cookie_t> cookies;
        for (auto it = ours + 1; it != children.end(); ++it) cookies.push_back(xcb_get_window_attributes(q, *it));
        for (const auto& cookie : cookies) {
            xcb_generic_error_t* rawError = nullptr;
            XcbPtr<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(q, cookie, &rawError));
            XcbPtr<xcb_generic_error_t> error(rawError);
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && (force || a->override_redirect == 0)) needsRaise = true;
        }
        if (!needsRaise) return;
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(qt_, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(qt_);
    }

    xcb_window_t rootOf(xcb_window_t id) const {
        XcbPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(qt_, xcb_query_tree(qt_, id), nullptr));
        return tree ? tree->root : xcb_window_t{XCB_WINDOW_NONE};
    }

    static std::vector<xcb_window_t> childrenOf(xcb_connection_t* q, xcb_window_t w) {
        std::vector<xcb_window_t> out;
        XcbPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(q, xcb_query_tree(q, w), nullptr));
        if (!tree) return out;
        const xcb_window_t* c = xcb_query_tree_children(tree.get());
        out.assign(c, c + xcb_query_tree_children_length(tree.get()));
        return out;
    }

    std::vector<std::uint32_t> property32(xcb_connection_t* q, xcb_window_t w, xcb_atom_t atom) const {
        std::vector<std::uint32_t> out;
        xcb_generic_error_t* rawError = nullptr;
        XcbPtr<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(q, xcb_get_property(q, 0, w, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), &rawError));
        XcbPtr<xcb_generic_error_t> error(rawError);
        if (!reply || reply->format != 32) return out;
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        out.assign(v, v + xcb_get_property_value_length(reply.get()) / 4);
        return out;
    }

    // The top-level (frame) window of the active window when that is full
    // screen and overlaps the panel; also keeps the active window's state watched.
    xcb_window_t fullscreenFrameOver(xcb_connection_t* q, xcb_window_t root, xcb_window_t panelId) {
        const auto active = property32(q, root, netActiveWindow_);
        const xcb_window_t window = active.empty() ? xcb_window_t{XCB_WINDOW_NONE} : active.front();
        watchActive(window);
        if (window == XCB_WINDOW_NONE) return XCB_WINDOW_NONE;
        const auto states = property32(q, window, netWmState_);
        if (std::find(states.begin(), states.end(), netWmStateFullscreen_) == states.end()) return XCB_WINDOW_NONE;

        xcb_window_t top = window;
        for (int depth = 0; depth < 16; ++depth) {
            XcbPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(q, xcb_query_tree(q, top), nullptr));
            if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == root) break;
            top = tree->parent;
        }
        const auto frameRect = geometryOf(q, top);
        const auto panelRect = geometryOf(q, panelId);
        if (!frameRect || !panelRect || !frameRect->intersects(*panelRect)) return XCB_WINDOW_NONE;
        return top;
    }

    static std::optional<QRect> geometryOf(xcb_connection_t* q, xcb_window_t w) {
        XcbPtr<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(q, xcb_get_geometry(q, w), nullptr));
        if (!g) return std::nullopt;
        return QRect(g->x, g->y, g->width, g->height);
    }

    void watchActive(xcb_window_t window) {
        if (own_ == nullptr || window == watchedActive_) return;
        const std::uint32_t none = 0;
        if (watchedActive_ != XCB_WINDOW_NONE) xcb_change_window_attributes(own_, watchedActive_, XCB_CW_EVENT_MASK, &none);
        watchedActive_ = window;
        if (window != XCB_WINDOW_NONE) {
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(own_, window, XCB_CW_EVENT_MASK, &mask);
        }
        xcb_flush(own_);
    }

    xcb_connection_t* qt_ = nullptr;
    xcb_connection_t* own_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t watchedActive_ = XCB_WINDOW_NONE;
    int screenNumber_ = 0;
    xcb_atom_t compositorSelection_ = XCB_ATOM_NONE;
    mutable QElapsedTimer compositorChecked_;
    mutable bool compositing_ = true;
    bool hasShape_ = false;
    bool restackPending_ = false;
    xcb_atom_t netActiveWindow_ = XCB_ATOM_NONE;
    xcb_atom_t netWmState_ = XCB_ATOM_NONE;
    xcb_atom_t netWmStateFullscreen_ = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowType_ = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowTypeDock_ = XCB_ATOM_NONE;
    xcb_atom_t netWmDesktop_ = XCB_ATOM_NONE;
    std::vector<Panel> panels_;
    QObject context_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

X11PanelWindowSystem::X11PanelWindowSystem() : d_(std::make_unique<Impl>()) {}
X11PanelWindowSystem::~X11PanelWindowSystem() = default;

bool X11PanelWindowSystem::isSupported() const { return d_->isSupported(); }
void X11PanelWindowSystem::applyPanelHints(QWindow& window) { d_->applyPanelHints(window); }
void X11PanelWindowSystem::setAboveFullscreen(QWindow& window, bool above) { d_->setAboveFullscreen(window, above); }
void X11PanelWindowSystem::setInputRegion(QWindow& window, const QRectF& rect) { d_->setInputRegion(window, rect); }
void X11PanelWindowSystem::raise(QWindow& window) { d_->raise(window); }
bool X11PanelWindowSystem::blendsTranslucentWindows() const { return d_->blendsTranslucentWindows(); }

}  // namespace nuvora
