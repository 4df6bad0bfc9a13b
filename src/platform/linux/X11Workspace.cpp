#include "platform/linux/X11Workspace.h"
#include "platform/linux/XcbDisplay.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QSysInfo>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/linux/ApplicationIdentity.h"

namespace nuvora {

namespace {

struct Property {
    xcb_atom_t type = XCB_NONE;
    std::uint8_t format = 0;
    QByteArray data;

    std::vector<std::uint32_t> values32() const {
        std::vector<std::uint32_t> v;
        if (format != 32) return v;
        v.resize(static_cast<std::size_t>(data.size()) / sizeof(std::uint32_t));
        if (!v.empty()) std::memcpy(v.data(), data.constData(), v.size() * sizeof(std::uint32_t));
        return v;
    }
    std::optional<std::uint32_t> value32() const {
        auto v = values32();
        if (v.empty()) return std::nullopt;
        return v.front();
    }
    // NUL-separated strings (WM_CLASS), Latin-1 unless the type says UTF-8.
    QStringList strings(bool utf8) const {
        QStringList out;
        for (const QByteArray& part : data.split('\0')) {
            out << (utf8 ? QString::fromUtf8(part) : QString::fromLatin1(part));
        }
        return out;
    }
};

// Names a process reports about itself; empty when it is gone.
void addProcessNames(std::uint32_t pid, ApplicationIdentity::WindowNames& names) {
    const QString dir = QStringLiteral("/proc/") + QString::number(pid);
    QFile comm(dir + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly)) names.processName = QString::fromUtf8(comm.readAll()).trimmed();
    const QString exe = QFile::symLinkTarget(dir + QStringLiteral("/exe"));
    if (!exe.isEmpty()) names.executableName = QFileInfo(exe).fileName();
}

bool isEmpty(const ApplicationIdentity::WindowNames& n) {
    return n.gtkApplicationId.isEmpty() && n.wmInstance.isEmpty() && n.wmClass.isEmpty() &&
           n.processName.isEmpty() && n.executableName.isEmpty();
}

}  // namespace

class X11Workspace::XDisplay {
public:
    XDisplay(const QString& displayName, std::function<void(const QString&)> activated)
        : activated_(std::move(activated)) {
        const auto display = connectToDisplay(displayName);
        if (!display) return;
        conn_ = display->connection;
        root_ = display->root;
        internAtoms();

        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn_);

        current_ = readFrontmost();
        if (QCoreApplication::instance() != nullptr) {
            notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(conn_), QSocketNotifier::Read);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { processEvents(); });
            scheduleDrain();
        }
    }

    ~XDisplay() {
        notifier_.reset();
        close();
    }

    bool connected() const { return conn_ != nullptr; }
    QString frontmost() const { return current_; }

    // True when a window of the application was asked to come to the front.
    bool activate(const QString& identifier) {
        if (!connected() || !supportsActivation()) return false;
        std::vector<std::uint32_t> windows;
        if (auto p = property(root_, clientListStacking_)) windows = p->values32();
        if (windows.empty()) windows = clients();
        // The stacking list runs bottom to top: the topmost window of the
        // application is the one the user saw last.
        for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
            if (identifierOf(*w) != identifier) continue;
            const bool sent = requestActive(*w);
            scheduleDrain();
            return sent;
        }
        scheduleDrain();
        return false;
    }

    // The managed windows in the order the window manager lists them (mapping order).
    std::vector<std::uint32_t> clients() const {
        if (!connected()) return {};
        if (auto p = property(root_, clientList_)) return p->values32();
        return {};
    }

    struct Client {
        std::uint32_t pid = 0;  // 0 when unknown or on another host
        QString identifier;
        QString wmClass;
    };
    Client client(xcb_window_t window) const {
        Client c;
        const auto names = namesOf(window, nullptr, &c.pid);
        c.identifier = identifierOf(window);
        c.wmClass = names.wmClass;
        return c;
    }

    // Asks the window manager to raise and focus each window, the last one on top.
    bool activateAll(const std::vector<std::uint32_t>& windows) {
        if (!connected() || windows.empty() || !supportsActivation()) return false;
        bool sent = true;
        for (const auto w : windows) sent = requestActive(w) && sent;
        scheduleDrain();
        return sent;
    }

private:
    void close() {
        if (conn_ != nullptr) xcb_disconnect(conn_);
        conn_ = nullptr;
        current_.clear();
    }

    // Replies read on the main thread may carry events along; they sit in
    // xcb's queue where the socket notifier cannot see them.
    void scheduleDrain() {
        if (notifier_) QMetaObject::invokeMethod(notifier_.get(), [this] { processEvents(); }, Qt::QueuedConnection);
    }

    void processEvents() {
        if (!connected() || processing_) return;
        processing_ = true;
        bool dirty = false;
        for (;;) {
            while (XcbPtr<xcb_generic_event_t> ev{xcb_poll_for_event(conn_)}) {
                if ((ev->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
                const auto* pn = reinterpret_cast<const xcb_property_notify_event_t*>(ev.get());
                if (pn->window == root_ && pn->atom == activeWindow_) dirty = true;
            }
            if (xcb_connection_has_error(conn_) != 0) {
                // The display went away: fall silent.
                notifier_->setEnabled(false);
                close();
                processing_ = false;
                return;
            }
            if (!dirty) break;
            dirty = false;
            const QString now = readFrontmost();  // its replies may queue more events
            if (now != current_) {
                current_ = now;
                activated_(now);
                if (!connected()) break;
            }
        }
        processing_ = false;
    }

    void internAtoms() {
        struct Want {
            const char* name;
            xcb_atom_t* atom;
        } wants[] = {
            {"_NET_ACTIVE_WINDOW", &activeWindow_},
            {"_NET_CLIENT_LIST", &clientList_},
            {"_NET_CLIENT_LIST_STACKING", &clientListStacking_},
            {"_NET_SUPPORTED", &supported_},
            {"_NET_WM_PID", &wmPid_},
            {"_GTK_APPLICATION_ID", &gtkApplicationId_},
            {"UTF8_STRING", &utf8String_},
        };
        std::vector<xcb_intern_atom_cookie_t> cookies;
        for (const auto& want : wants) {
            cookies.push_back(xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(std::strlen(want.name)), want.name));
        }
        for (std::size_t i = 0; i < cookies.size(); ++i) {
            XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(conn_, cookies[i], nullptr));
            *wants[i].atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        }
    }

    static std::optional<Property> take(xcb_connection_t* conn, xcb_get_property_cookie_t cookie) {
        xcb_generic_error_t* rawError = nullptr;
        XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(conn, cookie, &rawError));
        XcbPtr<xcb_generic_error_t> error(rawError);
        if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
        Property p;
        p.type = reply->type;
        p.format = reply->format;
        const int length = xcb_get_property_value_length(reply.get());
        if (length > 0) p.data = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
        return p;
    }

    xcb_get_property_cookie_t request(xcb_window_t window, xcb_atom_t atom) const {
        // 4096 longs is far more than any of these properties holds.
        return xcb_get_property(conn_, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
    }

    std::optional<Property> property(xcb_window_t window, xcb_atom_t atom) const {
        if (atom == XCB_ATOM_NONE) return std::nullopt;
        return take(conn_, request(window, atom));
    }

    bool requestActive(xcb_window_t window) {
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = window;
        ev.type = activeWindow_;
        ev.data.data32[0] = 2;  // a user's request, so no focus-stealing prevention
        ev.data.data32[1] = XCB_CURRENT_TIME;
        ev.data.data32[2] = XCB_NONE;
        const auto cookie = xcb_send_event_checked(
            conn_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&ev));
        XcbPtr<xcb_generic_error_t> error(xcb_request_check(conn_, cookie));
        return error == nullptr;
    }

    bool supportsActivation() const {
        auto p = property(root_, supported_);
        if (!p) return false;
        for (auto atom : p->values32()) {
            if (atom == activeWindow_) return true;
        }
        return false;
    }

    ApplicationIdentity::WindowNames namesOf(xcb_window_t window, xcb_window_t* transientFor,
                                             std::uint32_t* processID = nullptr) const {
        // One round trip for all of them.
        const auto gtkCookie = request(window, gtkApplicationId_);
        const auto classCookie = request(window, XCB_ATOM_WM_CLASS);
        const auto pidCookie = request(window, wmPid_);
        const auto machineCookie = request(window, XCB_ATOM_WM_CLIENT_MACHINE);
        const auto transientCookie = request(window, XCB_ATOM_WM_TRANSIENT_FOR);

        ApplicationIdentity::WindowNames names;
        if (auto p = take(conn_, gtkCookie)) names.gtkApplicationId = QString::fromUtf8(p->data).remove(QChar(0)).trimmed();
        if (auto p = take(conn_, classCookie)) {
            const QStringList parts = p->strings(p->type == utf8String_);
            if (!parts.isEmpty()) names.wmInstance = parts.at(0).trimmed();
            if (parts.size() > 1) names.wmClass = parts.at(1).trimmed();
        }
        const auto pid = take(conn_, pidCookie);
        const auto machine = take(conn_, machineCookie);
        // A pid means nothing on another host.
        const bool local =
            !machine || QString::fromLatin1(machine->data).remove(QChar(0)).trimmed() == QSysInfo::machineHostName();
        if (pid && local) {
            if (auto value = pid->value32(); value && *value > 0) {
                addProcessNames(*value, names);
                if (processID != nullptr) *processID = *value;
            }
        }
        const auto transient = take(conn_, transientCookie);
        if (transientFor != nullptr) {
            *transientFor = XCB_WINDOW_NONE;
            if (transient) {
                if (auto value = transient->value32()) *transientFor = *value;
            }
        }
        return names;
    }

    QString identifierOf(xcb_window_t window) const {
        // A dialog without names of its own belongs to the window it serves.
        for (int hop = 0; hop < 4 && window != XCB_WINDOW_NONE; ++hop) {
            xcb_window_t owner = XCB_WINDOW_NONE;
            const auto names = namesOf(window, &owner);
            if (!isEmpty(names)) return ApplicationIdentity::identifierFor(names);
            if (owner == window) break;
            window = owner;
        }
        return {};
    }

    QString readFrontmost() const {
        auto active = property(root_, activeWindow_);
        if (!active) return {};
        auto window = active->value32();
        if (!window || *window == XCB_WINDOW_NONE) return {};
        return identifierOf(*window);
    }

    std::function<void(const QString&)> activated_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t activeWindow_ = XCB_ATOM_NONE;
    xcb_atom_t clientList_ = XCB_ATOM_NONE;
    xcb_atom_t clientListStacking_ = XCB_ATOM_NONE;
    xcb_atom_t supported_ = XCB_ATOM_NONE;
    xcb_atom_t wmPid_ = XCB_ATOM_NONE;
    xcb_atom_t gtkApplicationId_ = XCB_ATOM_NONE;
    xcb_atom_t utf8String_ = XCB_ATOM_NONE;
    std::unique_ptr<QSocketNotifier> notifier_;
    QString current_;
    bool processing_ = false;
};

X11Workspace::X11Workspace(DesktopApplicationLauncher launcher, const QString& displayName)
    : launcher_(std::move(launcher)) {
    x_ = std::make_unique<XDisplay>(displayName, [this](const QString& id) { applicationActivated.notify(id); });
}

X11Workspace::~X11Workspace() = default;

QString X11Workspace::frontmostApplicationID() const { return x_->frontmost(); }

bool X11Workspace::openApplication(const QString& applicationID) {
    if (applicationID.trimmed().isEmpty()) return false;
    if (x_->activate(applicationID)) return true;
    return launcher_.open(applicationID);
}

std::vector<RunningApplication> X11Workspace::runningApplications() const {
    std::vector<RunningApplication> apps;
    for (const auto window : x_->clients()) {
        const auto client = x_->client(window);
        if (client.pid == 0) continue;
        const bool seen = std::any_of(apps.begin(), apps.end(),
                                      [&](const RunningApplication& a) { return a.processID == client.pid; });
        if (seen) continue;
        // The name the desktop shows: its desktop entry's, else the window class.
        QString name;
        if (!client.identifier.isEmpty()) {
            const QString file = launcher_.desktopFileFor(client.identifier);
            if (!file.isEmpty()) {
                if (const auto entry = DesktopEntry::read(file)) name = entry->name;
            }
        }
        if (name.isEmpty()) name = client.wmClass.isEmpty() ? client.identifier : client.wmClass;
        apps.push_back({client.pid, name, client.identifier});
    }
    return apps;
}

bool X11Workspace::activateApplication(qint64 processID) {
    if (processID <= 0) return false;
    std::vector<std::uint32_t> windows;
    for (const auto window : x_->clients()) {
        if (x_->client(window).pid == processID) windows.push_back(window);
    }
    return x_->activateAll(windows);
}

// Only FaceTime is ever asked to quit, and Linux has no FaceTime.
void X11Workspace::quitApplication(const QString& /*name*/) {}

bool X11Workspace::isConnected() const { return x_->connected(); }

}  // namespace nuvora
