#include "platform/linux/X11Workspace.h"
#include "platform/linux/XcbDisplay.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <QSysInfo>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/linux/ApplicationIdentity.h"
#include "platform/linux/X11ClientList.h"
#include "platform/linux/XcbProperty.h"

#include <unistd.h>

namespace nuvora {

namespace {

// NUL-separated strings (WM_CLASS), Latin-1 unless the type says UTF-8.
QStringList strings(const XcbProperty& p, bool utf8) {
    QStringList out;
    for (const QByteArray& part : p.data.split('\0')) {
        out << (utf8 ? QString::fromUtf8(part) : QString::fromLatin1(part));
    }
    return out;
}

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

// Icons are shown 38 points high, sharp up to a device pixel ratio of 2.
constexpr int kIconPixels = 76;

// An icon from the desktop's icon theme, or the file a desktop entry names;
// icons need a GUI application.
QImage themeIcon(const QStringList& names) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return {};
    for (const QString& name : names) {
        if (name.isEmpty()) continue;
        const QIcon icon = QFileInfo(name).isAbsolute() ? QIcon(name) : QIcon::fromTheme(name);
        if (icon.isNull()) continue;
        const QImage image = icon.pixmap(QSize(kIconPixels, kIconPixels)).toImage();
        if (!image.isNull()) return image;
    }
    return {};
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
        createTimeWindow();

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
            const bool sent = requestActive(*w, serverTime());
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

    struct App {
        RunningApplication info;
        std::vector<std::uint32_t> windows;
    };
    // The processes of the client list as X11ClientList groups them, read
    // again only once the client list or the active window has changed (the
    // panel that shows them is built many times a second).
    const std::vector<App>& apps(const std::function<void(App&, const X11ClientList::Process&)>& describe) {
        // Without an event loop no change is ever seen: read each time.
        if (!notifier_) appsStale_ = true;
        if (!appsStale_) return apps_;
        appsStale_ = false;
        apps_.clear();
        if (!connected()) return apps_;
        readApps(describe);
        scheduleDrain();
        return apps_;
    }

    QString identifier(xcb_window_t window) const { return identifierOf(window); }
    QString windowClass(xcb_window_t window) const { return namesOf(window, nullptr).wmClass; }
    QImage windowIcon(xcb_window_t window) const {
        // Icons hold every size a program offers: up to 4 MiB are read.
        auto p = takeProperty(conn_, xcb_get_property(conn_, 0, window, wmIcon_, XCB_ATOM_CARDINAL, 0, 1u << 20));
        if (!p) return {};
        return X11ClientList::bestIcon(p->values32(), kIconPixels);
    }

    // Asks the window manager to raise and focus each window, the last one on top.
    bool activateAll(const std::vector<std::uint32_t>& windows) {
        if (!connected() || windows.empty() || !supportsActivation()) return false;
        // The stacking list runs bottom to top: asking in that order keeps the
        // windows' order among themselves.
        std::vector<std::uint32_t> ordered;
        if (auto p = property(root_, clientListStacking_)) {
            for (const auto w : p->values32()) {
                if (std::find(windows.begin(), windows.end(), w) != windows.end()) ordered.push_back(w);
            }
        }
        for (const auto w : windows) {
            if (std::find(ordered.begin(), ordered.end(), w) == ordered.end()) ordered.push_back(w);
        }
        const std::uint32_t time = serverTime();
        bool sent = true;
        for (const auto w : ordered) sent = requestActive(w, time) && sent;
        scheduleDrain();
        return sent;
    }

private:
    void close() {
        if (conn_ != nullptr) xcb_disconnect(conn_);
        conn_ = nullptr;
        current_.clear();
        apps_.clear();
    }

    // What a root property change means for the answers kept.
    void noteRootChange(xcb_atom_t atom) {
        if (atom == activeWindow_) {
            activeChanged_ = true;
            appsStale_ = true;
        } else if (atom == clientList_) {
            appsStale_ = true;
        }
    }

    void readApps(const std::function<void(App&, const X11ClientList::Process&)>& describe) {
        const std::vector<std::uint32_t> windows = clients();
        struct Cookies {
            xcb_get_property_cookie_t pid, machine, transient, type, state;
        };
        // One round trip for the whole list.
        std::vector<Cookies> cookies;
        cookies.reserve(windows.size());
        for (const auto w : windows) {
            cookies.push_back({request(w, wmPid_), request(w, XCB_ATOM_WM_CLIENT_MACHINE),
                               request(w, XCB_ATOM_WM_TRANSIENT_FOR), request(w, wmWindowType_),
                               request(w, wmState_)});
        }
        std::vector<X11ClientList::Window> list;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            X11ClientList::Window w;
            w.id = windows[i];
            const auto pid = takeProperty(conn_, cookies[i].pid);
            const auto machine = takeProperty(conn_, cookies[i].machine);
            const auto transient = takeProperty(conn_, cookies[i].transient);
            const auto type = takeProperty(conn_, cookies[i].type);
            const auto state = takeProperty(conn_, cookies[i].state);
            if (pid && isLocal(machine)) w.pid = pid->value32().value_or(0);
            w.transient = transient && transient->value32().value_or(XCB_WINDOW_NONE) != XCB_WINDOW_NONE;
            if (type) w.type = windowType(type->values32());
            if (state) {
                const auto atoms = state->values32();
                w.skipTaskbar = std::find(atoms.begin(), atoms.end(), skipTaskbar_) != atoms.end();
            }
            list.push_back(w);
        }
        for (const auto& process : X11ClientList::processes(list, static_cast<std::uint32_t>(getpid()))) {
            App app;
            app.info.processID = process.pid;
            app.info.regular = process.regular;
            app.windows = process.windows;
            describe(app, process);
            apps_.push_back(std::move(app));
        }
    }

    X11ClientList::WindowType windowType(const std::vector<std::uint32_t>& atoms) const {
        for (const auto atom : atoms) {
            if (atom == typeNormal_) return X11ClientList::WindowType::normal;
            if (atom == typeDialog_) return X11ClientList::WindowType::dialog;
            if (std::find(otherTypes_.begin(), otherTypes_.end(), atom) != otherTypes_.end()) {
                return X11ClientList::WindowType::other;
            }
        }
        return X11ClientList::WindowType::absent;
    }

    // A pid means nothing on another host.
    static bool isLocal(const std::optional<XcbProperty>& machine) {
        return !machine || QString::fromLatin1(machine->data).remove(QChar(0)).trimmed() == QSysInfo::machineHostName();
    }

    // The server's time now, for requests that must carry one: a property
    // change on a window of our own comes back with the server's timestamp.
    // 0 (the protocol's "now") when the server cannot be asked.
    std::uint32_t serverTime() {
        if (!connected() || timeWindow_ == XCB_WINDOW_NONE) return XCB_CURRENT_TIME;
        xcb_change_property(conn_, XCB_PROP_MODE_APPEND, timeWindow_, timestampProperty_, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(conn_);
        while (XcbPtr<xcb_generic_event_t> ev{xcb_wait_for_event(conn_)}) {
            if ((ev->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
            const auto* pn = reinterpret_cast<const xcb_property_notify_event_t*>(ev.get());
            if (pn->window == timeWindow_ && pn->atom == timestampProperty_) return pn->time;
            if (pn->window == root_) noteRootChange(pn->atom);
        }
        return XCB_CURRENT_TIME;  // the connection broke while waiting
    }

    // Replies read on the main thread may carry events along; they sit in
    // xcb's queue where the socket notifier cannot see them.
    void scheduleDrain() {
        if (notifier_) QMetaObject::invokeMethod(notifier_.get(), [this] { processEvents(); }, Qt::QueuedConnection);
    }

    void processEvents() {
        if (!connected() || processing_) return;
        processing_ = true;
        for (;;) {
            while (XcbPtr<xcb_generic_event_t> ev{xcb_poll_for_event(conn_)}) {
                if ((ev->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
                const auto* pn = reinterpret_cast<const xcb_property_notify_event_t*>(ev.get());
                if (pn->window == root_) noteRootChange(pn->atom);
            }
            if (xcb_connection_has_error(conn_) != 0) {
                // The display went away: fall silent.
                notifier_->setEnabled(false);
                close();
                processing_ = false;
                return;
            }
            if (!activeChanged_) break;
            activeChanged_ = false;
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
            {"_NET_WM_WINDOW_TYPE", &wmWindowType_},
            {"_NET_WM_WINDOW_TYPE_NORMAL", &typeNormal_},
            {"_NET_WM_WINDOW_TYPE_DIALOG", &typeDialog_},
            {"_NET_WM_STATE", &wmState_},
            {"_NET_WM_STATE_SKIP_TASKBAR", &skipTaskbar_},
            {"_NET_WM_ICON", &wmIcon_},
            {"_NUVORA_TIMESTAMP", &timestampProperty_},
        };
        std::vector<xcb_intern_atom_cookie_t> cookies;
        for (const auto& want : wants) {
            cookies.push_back(xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(std::strlen(want.name)), want.name));
        }
        for (std::size_t i = 0; i < cookies.size(); ++i) {
            XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(conn_, cookies[i], nullptr));
            *wants[i].atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        }
        // The standard types besides normal and dialog: none of them is a
        // window people switch to.
        static const char* const others[] = {
            "_NET_WM_WINDOW_TYPE_DESKTOP",      "_NET_WM_WINDOW_TYPE_DOCK",       "_NET_WM_WINDOW_TYPE_TOOLBAR",
            "_NET_WM_WINDOW_TYPE_MENU",         "_NET_WM_WINDOW_TYPE_UTILITY",    "_NET_WM_WINDOW_TYPE_SPLASH",
            "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP",
            "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_COMBO",      "_NET_WM_WINDOW_TYPE_DND"};
        for (const char* name : others) otherTypes_.push_back(internAtom(conn_, name));
    }

    // An unmapped input-only window whose property changes tell the server's time.
    void createTimeWindow() {
        timeWindow_ = xcb_generate_id(conn_);
        const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(conn_, XCB_COPY_FROM_PARENT, timeWindow_, root_, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    }

    xcb_get_property_cookie_t request(xcb_window_t window, xcb_atom_t atom) const {
        // 4096 longs is far more than any of these properties holds.
        return xcb_get_property(conn_, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096);
    }

    std::optional<XcbProperty> property(xcb_window_t window, xcb_atom_t atom) const {
        return readProperty(conn_, window, atom);
    }

    bool requestActive(xcb_window_t window, std::uint32_t time) {
        xcb_client_message_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = window;
        ev.type = activeWindow_;
        ev.data.data32[0] = 2;  // a user's request, so no focus-stealing prevention
        ev.data.data32[1] = time;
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

    ApplicationIdentity::WindowNames namesOf(xcb_window_t window, xcb_window_t* transientFor) const {
        // One round trip for all of them.
        const auto gtkCookie = request(window, gtkApplicationId_);
        const auto classCookie = request(window, XCB_ATOM_WM_CLASS);
        const auto pidCookie = request(window, wmPid_);
        const auto machineCookie = request(window, XCB_ATOM_WM_CLIENT_MACHINE);
        const auto transientCookie = request(window, XCB_ATOM_WM_TRANSIENT_FOR);

        ApplicationIdentity::WindowNames names;
        if (auto p = takeProperty(conn_, gtkCookie)) names.gtkApplicationId = QString::fromUtf8(p->data).remove(QChar(0)).trimmed();
        if (auto p = takeProperty(conn_, classCookie)) {
            const QStringList parts = strings(*p, p->type == utf8String_);
            if (!parts.isEmpty()) names.wmInstance = parts.at(0).trimmed();
            if (parts.size() > 1) names.wmClass = parts.at(1).trimmed();
        }
        const auto pid = takeProperty(conn_, pidCookie);
        const auto machine = takeProperty(conn_, machineCookie);
        if (pid && isLocal(machine)) {
            if (auto value = pid->value32(); value && *value > 0) addProcessNames(*value, names);
        }
        const auto transient = takeProperty(conn_, transientCookie);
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
    xcb_atom_t wmWindowType_ = XCB_ATOM_NONE;
    xcb_atom_t typeNormal_ = XCB_ATOM_NONE;
    xcb_atom_t typeDialog_ = XCB_ATOM_NONE;
    std::vector<xcb_atom_t> otherTypes_;
    xcb_atom_t wmState_ = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar_ = XCB_ATOM_NONE;
    xcb_atom_t wmIcon_ = XCB_ATOM_NONE;
    xcb_atom_t timestampProperty_ = XCB_ATOM_NONE;
    xcb_window_t timeWindow_ = XCB_WINDOW_NONE;
    std::unique_ptr<QSocketNotifier> notifier_;
    QString current_;
    bool processing_ = false;
    bool activeChanged_ = false;
    bool appsStale_ = true;
    std::vector<App> apps_;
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

const auto& X11Workspace::runningApps() const {
    return x_->apps([this](XDisplay::App& app, const X11ClientList::Process& process) {
        // Named and pictured as the window that puts it in the taskbar shows it.
        const auto window = process.representative;
        RunningApplication& info = app.info;
        info.applicationID = x_->identifier(window);
        const QString wmClass = x_->windowClass(window);
        std::optional<DesktopEntry> entry;
        if (!info.applicationID.isEmpty()) {
            const QString file = launcher_.desktopFileFor(info.applicationID);
            if (!file.isEmpty()) entry = DesktopEntry::read(file);
        }
        info.name = entry ? entry->name : QString();
        if (info.name.isEmpty()) info.name = wmClass.isEmpty() ? info.applicationID : wmClass;
        info.icon = x_->windowIcon(window);
        if (info.icon.isNull()) {
            info.icon = themeIcon({entry ? entry->icon : QString(), info.applicationID, wmClass.toLower()});
        }
    });
}

std::vector<RunningApplication> X11Workspace::runningApplications() const {
    std::vector<RunningApplication> out;
    for (const auto& app : runningApps()) out.push_back(app.info);
    return out;
}

QString X11Workspace::ownApplicationID() const {
    const QString desktop = QGuiApplication::desktopFileName();
    return desktop.isEmpty() ? QCoreApplication::applicationName() : desktop;
}

bool X11Workspace::activateApplication(qint64 processID) {
    if (processID <= 0) return false;
    for (const auto& app : runningApps()) {
        if (app.info.processID == processID) return x_->activateAll(app.windows);
    }
    return false;
}

// Only FaceTime is ever asked to quit, and Linux has no FaceTime.
void X11Workspace::quitApplication(const QString& /*name*/) {}

bool X11Workspace::isConnected() const { return x_->connected(); }

}  // namespace nuvora
