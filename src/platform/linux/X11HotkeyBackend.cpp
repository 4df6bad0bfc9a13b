#include "platform/linux/X11HotkeyBackend.h"
#include "platform/linux/XcbDisplay.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace nuvora {

namespace {

struct Registration {
    int id = 0;
    HotkeyKey key = HotkeyKey::a;
    HotkeyModifiers modifiers = HotkeyModifiers::none;
    // As grabbed: every keycode with mask, alone and with each lock combination.
    std::vector<xcb_keycode_t> keycodes;
    std::uint16_t mask = 0;
    std::vector<std::uint16_t> locks;
};

// A press this close after a release of the same key is the server's
// autorepeat (it sends the two together); no hand is that fast.
constexpr xcb_timestamp_t kRepeatWindowMs = 2;

}  // namespace

class X11HotkeyBackend::XDisplay {
public:
    XDisplay(const QString& displayName, std::function<void(int)> fire) : fire_(std::move(fire)) {
        const auto display = connectToDisplay(displayName);
        if (!display) return;
        conn_ = display->connection;
        root_ = display->root;
        symbols_ = xcb_key_symbols_alloc(conn_);
        if (symbols_ == nullptr) {
            close();
            return;
        }
        readModifierMapping();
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

    bool add(int id, HotkeyKey key, HotkeyModifiers modifiers) {
        if (!connected()) return false;
        Registration r = resolve(id, key, modifiers);
        const bool ok = !takenByUs(r) && grab(r);
        if (ok) registrations_.push_back(std::move(r));
        scheduleDrain();
        return ok;
    }

    void removeAll() {
        if (!connected()) {
            registrations_.clear();
            return;
        }
        for (const auto& r : registrations_) ungrab(r);
        registrations_.clear();
        sync();
        scheduleDrain();
    }

private:
    void close() {
        registrations_.clear();
        if (symbols_ != nullptr) xcb_key_symbols_free(symbols_);
        symbols_ = nullptr;
        if (conn_ != nullptr) xcb_disconnect(conn_);
        conn_ = nullptr;
    }

    // Caps Lock and Num Lock change the state a press reports; a grab must
    // cover every combination of them.
    std::vector<std::uint16_t> lockVariants() const {
        std::vector<std::uint16_t> v{0, XCB_MOD_MASK_LOCK};
        if (numLockMask_ != 0 && numLockMask_ != XCB_MOD_MASK_LOCK) {
            v.push_back(numLockMask_);
            v.push_back(static_cast<std::uint16_t>(numLockMask_ | XCB_MOD_MASK_LOCK));
        }
        return v;
    }

    std::uint16_t ignoredMask() const { return static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLockMask_); }

    std::uint16_t maskOf(HotkeyModifiers m) const {
        std::uint16_t mask = 0;
        if (contains(m, HotkeyModifiers::control)) mask |= XCB_MOD_MASK_CONTROL;
        if (contains(m, HotkeyModifiers::shift)) mask |= XCB_MOD_MASK_SHIFT;
        if (contains(m, HotkeyModifiers::alt)) mask |= altMask_;
        return mask;
    }

    std::vector<xcb_keycode_t> keycodesOf(xcb_keysym_t keysym) const {
        std::vector<xcb_keycode_t> codes;
        XcbPtr<xcb_keycode_t> found(xcb_key_symbols_get_keycode(symbols_, keysym));
        if (!found) return codes;
        for (const xcb_keycode_t* c = found.get(); *c != XCB_NO_SYMBOL; ++c) {
            if (std::find(codes.begin(), codes.end(), *c) == codes.end()) codes.push_back(*c);
        }
        return codes;
    }

    // Where the key and the modifiers sit in the current mapping.
    Registration resolve(int id, HotkeyKey key, HotkeyModifiers modifiers) const {
        return Registration{id, key, modifiers, keycodesOf(X11HotkeyBackend::keysymOf(key)), maskOf(modifiers),
                            lockVariants()};
    }

    static bool sameGrabs(const Registration& a, const Registration& b) {
        return a.keycodes == b.keycodes && a.mask == b.mask && a.locks == b.locks;
    }

    bool takenByUs(const Registration& wanted) const {
        for (const auto& r : registrations_) {
            if (r.mask != wanted.mask) continue;
            for (auto c : wanted.keycodes) {
                if (std::find(r.keycodes.begin(), r.keycodes.end(), c) != r.keycodes.end()) return true;
            }
        }
        return false;
    }

    // Grabs every key carrying the keysym; all or nothing.
    bool grab(const Registration& r) {
        if (r.keycodes.empty()) return false;
        std::vector<xcb_void_cookie_t> cookies;
        for (auto code : r.keycodes) {
            for (auto lock : r.locks) {
                cookies.push_back(xcb_grab_key_checked(conn_, 0, root_, static_cast<std::uint16_t>(r.mask | lock), code,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
        }
        bool ok = true;
        for (auto cookie : cookies) {
            // BadAccess: another client holds it. Every reply is read so none is left behind.
            XcbPtr<xcb_generic_error_t> error(xcb_request_check(conn_, cookie));
            if (error) ok = false;
        }
        if (!ok) {
            ungrab(r);
            sync();
        }
        return ok;
    }

    void ungrab(const Registration& r) {
        // Ungrabbing what another client holds does nothing, so the failed
        // variants of a partial grab are safe to include.
        for (auto code : r.keycodes) {
            for (auto lock : r.locks) {
                xcb_ungrab_key(conn_, code, root_, static_cast<std::uint16_t>(r.mask | lock));
            }
        }
    }

    // Waits until the server has handled everything sent, so that keys given
    // back can be taken by another client right away.
    void sync() {
        XcbPtr<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
    }

    void readModifierMapping() {
        numLockMask_ = 0;
        altMask_ = 0;
        XcbPtr<xcb_get_modifier_mapping_reply_t> reply(
            xcb_get_modifier_mapping_reply(conn_, xcb_get_modifier_mapping(conn_), nullptr));
        if (reply) {
            const auto numLock = keycodesOf(XK_Num_Lock);
            auto alt = keycodesOf(XK_Alt_L);
            for (auto c : keycodesOf(XK_Alt_R)) alt.push_back(c);
            const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply.get());
            const int perModifier = reply->keycodes_per_modifier;
            // Shift, Lock and Control (0-2) are fixed; the others are assigned by the keymap.
            for (int modifier = 3; modifier < 8; ++modifier) {
                for (int k = 0; k < perModifier; ++k) {
                    const xcb_keycode_t code = map[modifier * perModifier + k];
                    if (code == 0) continue;
                    const auto bit = static_cast<std::uint16_t>(1u << modifier);
                    if (numLockMask_ == 0 && std::find(numLock.begin(), numLock.end(), code) != numLock.end()) {
                        numLockMask_ = bit;
                    }
                    if (altMask_ == 0 && std::find(alt.begin(), alt.end(), code) != alt.end()) altMask_ = bit;
                }
            }
        }
        // Alt lives on Mod1 by convention, also where the keymap does not say.
        if (altMask_ == 0) altMask_ = XCB_MOD_MASK_1;
    }

    // After a keymap change the keys may sit on other keycodes and the locks
    // on other modifiers: grab again what still can be had. The server also
    // announces a change each time another keyboard starts typing, mostly with
    // nothing moved; grabs that stay the same are left alone, so no press
    // slips through a gap.
    void regrabAll() {
        readModifierMapping();
        std::vector<Registration> previous = std::move(registrations_);
        registrations_.clear();
        for (auto& old : previous) {
            Registration fresh = resolve(old.id, old.key, old.modifiers);
            if (sameGrabs(fresh, old)) {
                registrations_.push_back(std::move(old));
                continue;
            }
            ungrab(old);
            if (!takenByUs(fresh) && grab(fresh)) registrations_.push_back(std::move(fresh));
        }
        xcb_flush(conn_);
    }

    // Replies read on the main thread may carry events along; they sit in
    // xcb's queue where the socket notifier cannot see them.
    void scheduleDrain() {
        if (notifier_) QMetaObject::invokeMethod(notifier_.get(), [this] { processEvents(); }, Qt::QueuedConnection);
    }

    void processEvents() {
        if (!connected() || processing_) return;
        processing_ = true;
        std::vector<int> fired;
        bool remap = false;
        for (;;) {
            while (XcbPtr<xcb_generic_event_t> ev{xcb_poll_for_event(conn_)}) {
                const auto type = ev->response_type & 0x7f;
                if (type == XCB_KEY_PRESS) {
                    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(ev.get());
                    const bool repeat = lastReleaseCode_ == press->detail && press->time - lastReleaseTime_ < kRepeatWindowMs;
                    lastReleaseCode_ = 0;
                    if (repeat) continue;
                    const auto state = static_cast<std::uint16_t>(press->state & 0xff & ~ignoredMask());
                    for (const auto& r : registrations_) {
                        if (r.mask == state &&
                            std::find(r.keycodes.begin(), r.keycodes.end(), press->detail) != r.keycodes.end()) {
                            fired.push_back(r.id);
                            break;
                        }
                    }
                } else if (type == XCB_KEY_RELEASE) {
                    const auto* release = reinterpret_cast<const xcb_key_release_event_t*>(ev.get());
                    lastReleaseCode_ = release->detail;
                    lastReleaseTime_ = release->time;
                } else if (type == XCB_MAPPING_NOTIFY) {
                    auto* mapping = reinterpret_cast<xcb_mapping_notify_event_t*>(ev.get());
                    if (mapping->request != XCB_MAPPING_POINTER) {
                        xcb_refresh_keyboard_mapping(symbols_, mapping);
                        remap = true;
                    }
                }
            }
            if (xcb_connection_has_error(conn_) != 0) {
                // The display went away: fall silent.
                notifier_->setEnabled(false);
                close();
                break;
            }
            if (!remap) break;
            remap = false;
            regrabAll();  // its replies may queue more events
        }
        processing_ = false;
        // Last, so a slot may register or unregister freely.
        for (int id : fired) fire_(id);
    }

    std::function<void(int)> fire_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_key_symbols_t* symbols_ = nullptr;
    std::uint16_t numLockMask_ = 0;
    std::uint16_t altMask_ = XCB_MOD_MASK_1;
    std::vector<Registration> registrations_;
    xcb_keycode_t lastReleaseCode_ = 0;
    xcb_timestamp_t lastReleaseTime_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool processing_ = false;
};

X11HotkeyBackend::X11HotkeyBackend(const QString& displayName) {
    x_ = std::make_unique<XDisplay>(displayName, [this](int id) { pressed.notify(id); });
}

X11HotkeyBackend::~X11HotkeyBackend() = default;

bool X11HotkeyBackend::registerHotkey(int id, HotkeyKey key, HotkeyModifiers modifiers) {
    return x_->add(id, key, modifiers);
}

void X11HotkeyBackend::unregisterAll() { x_->removeAll(); }

bool X11HotkeyBackend::isConnected() const { return x_->connected(); }

std::uint32_t X11HotkeyBackend::keysymOf(HotkeyKey key) {
    const auto index = static_cast<std::uint32_t>(key);
    if (key <= HotkeyKey::z) return XK_a + index;
    if (key <= HotkeyKey::digit9) return XK_0 + (index - static_cast<std::uint32_t>(HotkeyKey::digit0));
    return XK_comma;
}

}  // namespace nuvora
