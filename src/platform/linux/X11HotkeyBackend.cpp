#include "platform/linux/X11HotkeyBackend.h"
#include "platform/linux/XcbDisplay.h"
#include "platform/linux/XcbKeyboard.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <iterator>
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
    XDisplay(const QString& displayName, std::function<void(int)> fire)
        : fire_(std::move(fire)), keyboard_(displayName) {
        if (!connected()) return;
        masks_ = readModifierMasks(conn(), symbols());
        if (QCoreApplication::instance() != nullptr) {
            notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(conn()), QSocketNotifier::Read);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { processEvents(); });
            scheduleDrain();
        }
    }

    ~XDisplay() {
        notifier_.reset();
        close();
    }

    bool connected() const { return keyboard_.isOpen(); }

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
        syncWithServer(conn());
        scheduleDrain();
    }

private:
    xcb_connection_t* conn() const { return keyboard_.connection(); }
    xcb_window_t root() const { return keyboard_.root(); }
    xcb_key_symbols_t* symbols() const { return keyboard_.symbols(); }

    void close() {
        registrations_.clear();
        keyboard_.close();
    }

    std::uint16_t ignoredMask() const { return static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | masks_.numLock); }

    std::uint16_t maskOf(HotkeyModifiers m) const {
        std::uint16_t mask = 0;
        if (contains(m, HotkeyModifiers::control)) mask |= XCB_MOD_MASK_CONTROL;
        if (contains(m, HotkeyModifiers::shift)) mask |= XCB_MOD_MASK_SHIFT;
        if (contains(m, HotkeyModifiers::alt)) mask |= masks_.alt;
        return mask;
    }

    // The key's place, and where the modifiers sit in the current mapping. A
    // place this keyboard does not have is no key at all.
    Registration resolve(int id, HotkeyKey key, HotkeyModifiers modifiers) const {
        std::vector<xcb_keycode_t> keycodes;
        const xcb_keycode_t code = X11HotkeyBackend::keycodeOf(key);
        const xcb_setup_t* setup = xcb_get_setup(conn());
        if (code >= setup->min_keycode && code <= setup->max_keycode) keycodes.push_back(code);
        return Registration{id, key, modifiers, std::move(keycodes), maskOf(modifiers), lockVariants(masks_.numLock)};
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

    // Each lock combination on top of the registration's modifiers.
    static std::vector<std::uint16_t> grabMasks(const Registration& r) {
        std::vector<std::uint16_t> masks;
        for (auto lock : r.locks) masks.push_back(static_cast<std::uint16_t>(r.mask | lock));
        return masks;
    }

    // Grabs the key with every lock combination; all or nothing.
    bool grab(const Registration& r) { return grabKeys(conn(), root(), r.keycodes, grabMasks(r)); }

    void ungrab(const Registration& r) { ungrabKeys(conn(), root(), r.keycodes, grabMasks(r)); }

    // After a keymap change the keys stay where they are, but the locks and
    // Alt may sit on other modifiers: grab again what still can be had. The server also
    // announces a change each time another keyboard starts typing, mostly with
    // nothing moved; grabs that stay the same are left alone, so no press
    // slips through a gap.
    void regrabAll() {
        masks_ = readModifierMasks(conn(), symbols());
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
        xcb_flush(conn());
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
            while (XcbPtr<xcb_generic_event_t> ev{xcb_poll_for_event(conn())}) {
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
                        xcb_refresh_keyboard_mapping(symbols(), mapping);
                        remap = true;
                    }
                }
            }
            if (xcb_connection_has_error(conn()) != 0) {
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
    XcbKeyboardConnection keyboard_;
    ModifierMasks masks_;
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

std::uint8_t X11HotkeyBackend::keycodeOf(HotkeyKey key) {
    // a to z, then 0 to 9, then the comma, as HotkeyKey orders them.
    static constexpr std::uint8_t kPlaces[] = {
        38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58,  // a b c d e f g h i j k l m
        57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52,  // n o p q r s t u v w x y z
        19, 10, 11, 12, 13, 14, 15, 16, 17, 18,              // 0 1 2 3 4 5 6 7 8 9
        59,                                                  // ,
    };
    static_assert(std::size(kPlaces) == static_cast<std::size_t>(HotkeyKey::comma) + 1);
    return kPlaces[static_cast<std::size_t>(key)];
}

}  // namespace nuvora
