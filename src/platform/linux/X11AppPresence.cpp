#include "platform/linux/X11AppPresence.h"

#include <QEvent>
#include <QGuiApplication>

#include "platform/linux/X11TaskbarHint.h"

namespace nuvora {

// Writes the state again each time a window is about to map: the window
// manager drops the property of a window it withdraws, and Qt merges what it
// finds into the state it maps the window with.
class X11AppPresence::ShowWatcher final : public QObject {
public:
    explicit ShowWatcher(X11AppPresence& owner) : owner_(owner) {}

    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* window = qobject_cast<QWindow*>(object)) owner_.apply(*window, true);
        }
        return false;
    }

private:
    X11AppPresence& owner_;
};

X11AppPresence::X11AppPresence() : watcher_(std::make_unique<ShowWatcher>(*this)) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 != nullptr && x11->connection() != nullptr) {
        xcb_connection_t* connection = x11->connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        hint_ = std::make_unique<X11TaskbarHint>(connection, root);
    }
}

X11AppPresence::~X11AppPresence() {
    for (const QPointer<QWindow>& window : windows_) {
        if (window) window->removeEventFilter(watcher_.get());
    }
}

void X11AppPresence::setActivationPolicy(ActivationPolicy policy) {
    policy_ = policy;
    prune();
    for (const QPointer<QWindow>& window : windows_) apply(*window, false);
}

void X11AppPresence::activate() {
    prune();
    QWindow* top = nullptr;
    for (const QPointer<QWindow>& window : windows_) {
        if (!window->isVisible()) continue;
        window->raise();
        top = window;
    }
    if (top != nullptr) top->requestActivate();
}

void X11AppPresence::addWindow(QWindow* window) {
    if (window == nullptr) return;
    prune();
    for (const QPointer<QWindow>& known : windows_) {
        if (known == window) return;
    }
    windows_.emplace_back(window);
    window->installEventFilter(watcher_.get());
    apply(*window, false);
}

std::vector<QWindow*> X11AppPresence::windows() const {
    std::vector<QWindow*> alive;
    for (const QPointer<QWindow>& window : windows_) {
        if (window) alive.push_back(window);
    }
    return alive;
}

void X11AppPresence::apply(QWindow& window, bool aboutToMap) {
    if (!hint_ || window.handle() == nullptr) return;
    const bool mapped = !aboutToMap && window.isVisible();
    hint_->setSkipTaskbar(static_cast<xcb_window_t>(window.winId()), policy_ == ActivationPolicy::accessory, mapped);
}

void X11AppPresence::prune() {
    std::erase_if(windows_, [](const QPointer<QWindow>& window) { return window.isNull(); });
}

}  // namespace nuvora
