#include "platform/linux/X11SystemTrayColors.h"
#include "platform/linux/XcbDisplay.h"
#include "platform/linux/XcbProperty.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <functional>
#include <vector>

namespace nuvora {

class X11SystemTrayColors::XDisplay {
public:
    XDisplay(const QString& displayName, std::function<void()> changed) : changed_(std::move(changed)) {
        const auto display = connectToDisplay(displayName);
        if (!display) return;
        conn_ = display->connection;
        root_ = display->root;
        const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(display->screenNumber);
        selection_ = internAtom(conn_, selection.constData());
        colors_ = internAtom(conn_, "_NET_SYSTEM_TRAY_COLORS");
        manager_ = internAtom(conn_, "MANAGER");
        // A new tray manager announces itself to the root window.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        findOwner();
        current_ = read();
        if (QCoreApplication::instance() != nullptr) {
            notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(conn_), QSocketNotifier::Read);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { processEvents(); });
            scheduleDrain();
        }
    }

    ~XDisplay() {
        notifier_.reset();
        if (conn_ != nullptr) xcb_disconnect(conn_);
    }

    std::optional<QColor> foreground() const { return current_; }

private:
    // The window that owns the tray selection now, watched for its colours
    // and its going away.
    void findOwner() {
        owner_ = XCB_WINDOW_NONE;
        XcbPtr<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(conn_, xcb_get_selection_owner(conn_, selection_), nullptr));
        if (!reply || reply->owner == XCB_WINDOW_NONE) return;
        owner_ = reply->owner;
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, owner_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn_);
    }

    // Four colours (foreground, error, warning, success), each as red, green
    // and blue from 0 to 65535; the first is the one icons are drawn in.
    std::optional<QColor> read() const {
        if (owner_ == XCB_WINDOW_NONE || colors_ == XCB_ATOM_NONE) return std::nullopt;
        const auto property = readProperty(conn_, owner_, colors_, XCB_ATOM_CARDINAL, 12);
        const std::vector<std::uint32_t> v = property ? property->values32() : std::vector<std::uint32_t>{};
        if (v.size() < 3) return std::nullopt;
        const auto channel = [](std::uint32_t c) { return static_cast<quint16>(c > 0xffff ? 0xffff : c); };
        return QColor(QRgba64::fromRgba64(channel(v[0]), channel(v[1]), channel(v[2]), 0xffff));
    }

    void scheduleDrain() {
        if (notifier_) QMetaObject::invokeMethod(notifier_.get(), [this] { processEvents(); }, Qt::QueuedConnection);
    }

    void processEvents() {
        if (conn_ == nullptr || processing_) return;
        processing_ = true;
        bool reread = false;
        bool refind = false;
        while (XcbPtr<xcb_generic_event_t> ev{xcb_poll_for_event(conn_)}) {
            switch (ev->response_type & 0x7f) {
            case XCB_CLIENT_MESSAGE: {
                const auto* cm = reinterpret_cast<const xcb_client_message_event_t*>(ev.get());
                if (cm->type == manager_ && cm->format == 32 && cm->data.data32[1] == selection_) refind = true;
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto* pn = reinterpret_cast<const xcb_property_notify_event_t*>(ev.get());
                if (pn->window == owner_ && pn->atom == colors_) reread = true;
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto* dn = reinterpret_cast<const xcb_destroy_notify_event_t*>(ev.get());
                if (dn->window == owner_) refind = true;
                break;
            }
            default: break;
            }
        }
        if (xcb_connection_has_error(conn_) != 0) {
            // The display went away: fall silent.
            notifier_->setEnabled(false);
            xcb_disconnect(conn_);
            conn_ = nullptr;
            owner_ = XCB_WINDOW_NONE;
            reread = true;
        } else if (refind) {
            findOwner();
            reread = true;
        }
        processing_ = false;
        if (!reread) return;
        const std::optional<QColor> now = conn_ != nullptr ? read() : std::nullopt;
        if (conn_ != nullptr) scheduleDrain();  // replies may have brought events along
        if (now == current_) return;
        current_ = now;
        changed_();
    }

    std::function<void()> changed_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t owner_ = XCB_WINDOW_NONE;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t colors_ = XCB_ATOM_NONE;
    xcb_atom_t manager_ = XCB_ATOM_NONE;
    std::optional<QColor> current_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool processing_ = false;
};

X11SystemTrayColors::X11SystemTrayColors(const QString& displayName) {
    x_ = std::make_unique<XDisplay>(displayName, [this] { changed.notify(); });
}

X11SystemTrayColors::~X11SystemTrayColors() = default;

std::optional<QColor> X11SystemTrayColors::foreground() const { return x_->foreground(); }

}  // namespace nuvora
