#include "platform/linux/X11MediaKeys.h"
#include "platform/linux/X11MediaKeyDecoder.h"
#include "platform/linux/XcbDisplay.h"
#include "platform/linux/XcbKeyboard.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

#include <optional>
#include <vector>

namespace nuvora {

namespace {

// The passive grabs that take the volume keys: every keycode with every mask.
struct VolumeGrab {
    std::vector<xcb_keycode_t> keycodes;
    std::vector<std::uint16_t> masks;
    friend bool operator==(const VolumeGrab&, const VolumeGrab&) = default;
};

bool isVolumeKey(MediaKey key) {
    return key == MediaKey::volumeUp || key == MediaKey::volumeDown || key == MediaKey::mute;
}

}  // namespace

class X11MediaKeys::XConnection {
public:
    XConnection(const QString& displayName, MediaKeySource& owner) : owner_(owner), keyboard_(displayName) {
        if (!connected()) return;
        masks_ = readModifierMasks(conn(), symbols());
        findRawKeyEvents();
        if (QCoreApplication::instance() != nullptr) {
            notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(conn()), QSocketNotifier::Read);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { drain(); });
        }
    }

    ~XConnection() { close(); }

    bool connected() const { return keyboard_.isOpen(); }
    bool canWatchBrightness() const { return xiOpcode_ != 0; }

    bool grab(MediaKeyGroups groups) {
        if (!connected()) return false;
        watchBrightness(groups.brightness);
        bool ok = true;
        if (groups.volume && !volume_) {
            VolumeGrab wanted = resolveVolumeGrab();
            if (grabKeys(conn(), root(), wanted.keycodes, wanted.masks)) {
                volume_ = std::move(wanted);
            } else {
                ok = false;
            }
        } else if (!groups.volume && volume_) {
            releaseVolume();
        }
        scheduleDrain();
        return ok;
    }

    void ungrab() {
        if (!connected()) return;
        watchBrightness(false);
        if (volume_) releaseVolume();
        scheduleDrain();
    }

private:
    xcb_connection_t* conn() const { return keyboard_.connection(); }
    xcb_window_t root() const { return keyboard_.root(); }
    xcb_key_symbols_t* symbols() const { return keyboard_.symbols(); }

    void close() {
        notifier_.reset();
        volume_.reset();
        keyboard_.close();
    }

    // Raw events reach a root listener while another client holds a grab only
    // from XInput 2.2 on.
    void findRawKeyEvents() {
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn(), &xcb_input_id);
        if (ext == nullptr || ext->present == 0) return;
        XcbPtr<xcb_input_xi_query_version_reply_t> version(
            xcb_input_xi_query_version_reply(conn(), xcb_input_xi_query_version(conn(), 2, 2), nullptr));
        if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 2)) {
            return;
        }
        xiOpcode_ = ext->major_opcode;
    }

    void watchBrightness(bool on) {
        if (xiOpcode_ == 0 || on == watchingBrightness_) return;
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t mask;
        } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, on ? std::uint32_t{XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS} : 0u};
        XcbPtr<xcb_generic_error_t> error(
            xcb_request_check(conn(), xcb_input_xi_select_events_checked(conn(), root(), 1, &select.head)));
        if (!error) watchingBrightness_ = on;
    }

    // Where the volume keys sit now; a key missing from the keymap is left out.
    VolumeGrab resolveVolumeGrab() const {
        VolumeGrab g;
        for (auto keysym : volumeKeysyms) {
            for (auto code : keycodesOf(symbols(), keysym)) g.keycodes.push_back(code);
        }
        // Every modifier combination, so no volume key event reaches the
        // desktop (Control or Super held included); the decoder tells the
        // fine step (Shift with Alt) from the normal one.
        g.masks.push_back(static_cast<std::uint16_t>(XCB_MOD_MASK_ANY));
        return g;
    }

    void releaseVolume() {
        ungrabKeys(conn(), root(), volume_->keycodes, volume_->masks);
        volume_.reset();
        syncWithServer(conn());
    }

    // The server also announces a mapping change whenever another keyboard
    // starts typing, mostly with nothing moved: unchanged grabs stay as they
    // are, so no press slips through a gap. False when the volume keys were
    // held and could not be taken again.
    bool remap() {
        masks_ = readModifierMasks(conn(), symbols());
        if (!volume_) return true;
        VolumeGrab fresh = resolveVolumeGrab();
        if (fresh == *volume_) return true;
        ungrabKeys(conn(), root(), volume_->keycodes, volume_->masks);
        volume_.reset();
        if (grabKeys(conn(), root(), fresh.keycodes, fresh.masks)) {
            volume_ = std::move(fresh);
            return true;
        }
        syncWithServer(conn());
        return false;
    }

    std::uint16_t modifierState() {
        XcbPtr<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(conn(), xcb_query_pointer(conn(), root()), nullptr));
        return reply ? reply->mask : std::uint16_t{0};
    }

    // Replies read on the main thread may carry events along; they sit in
    // xcb's queue where the socket notifier cannot see them.
    void scheduleDrain() {
        if (notifier_) QMetaObject::invokeMethod(notifier_.get(), [this] { drain(); }, Qt::QueuedConnection);
    }

    void drain() {
        if (!connected() || draining_) return;
        draining_ = true;
        std::vector<MediaKeyEvent> events;
        bool lost = false;
        while (XcbPtr<xcb_generic_event_t> ev{xcb_poll_for_event(conn())}) {
            const auto type = ev->response_type & 0x7f;
            if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
                // Only our grabs send these to the root of this connection.
                const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(ev.get());
                const auto decoded = decodeMediaKeyEvent(xcb_key_symbols_get_keysym(symbols(), key->detail, 0),
                                                         key->state, masks_.alt, type == XCB_KEY_PRESS);
                if (decoded && volume_ && isVolumeKey(decoded->key)) events.push_back(*decoded);
            } else if (type == XCB_GE_GENERIC) {
                const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(ev.get());
                if (ge->extension != xiOpcode_ || ge->event_type != XCB_INPUT_RAW_KEY_PRESS || !watchingBrightness_) {
                    continue;
                }
                const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(ev.get());
                const auto keysym = xcb_key_symbols_get_keysym(symbols(), static_cast<xcb_keycode_t>(raw->detail), 0);
                const auto key = mediaKeyOf(keysym);
                // Raw events come for every key on the desktop, the grabbed ones too.
                if (!key || isVolumeKey(*key)) continue;
                if (auto decoded = decodeMediaKeyEvent(keysym, modifierState(), masks_.alt, true)) {
                    events.push_back(*decoded);
                }
            } else if (type == XCB_MAPPING_NOTIFY) {
                auto* mapping = reinterpret_cast<xcb_mapping_notify_event_t*>(ev.get());
                if (mapping->request == XCB_MAPPING_POINTER) continue;
                xcb_refresh_keyboard_mapping(symbols(), mapping);
                if (!remap()) lost = true;
            }
        }
        draining_ = false;
        if (xcb_connection_has_error(conn()) != 0) {
            // The display went away: fall silent. The notifier is in its own
            // signal here, so it goes later.
            if (notifier_) {
                notifier_->setEnabled(false);
                notifier_.release()->deleteLater();
            }
            close();
            return;
        }
        // Last, so a slot may grab or give back freely.
        for (const auto& e : events) owner_.keyEvent.notify(e);
        if (lost) owner_.grabLost.notify();
    }

    MediaKeySource& owner_;
    XcbKeyboardConnection keyboard_;
    ModifierMasks masks_;
    std::uint8_t xiOpcode_ = 0;  // 0: no XInput 2.2
    bool watchingBrightness_ = false;
    std::optional<VolumeGrab> volume_;  // held while set
    std::unique_ptr<QSocketNotifier> notifier_;
    bool draining_ = false;
};

X11MediaKeys::X11MediaKeys(const QString& displayName) : x_(std::make_unique<XConnection>(displayName, *this)) {}

X11MediaKeys::~X11MediaKeys() = default;

bool X11MediaKeys::isAvailable() const { return x_->connected(); }

bool X11MediaKeys::grab(MediaKeyGroups groups) { return x_->grab(groups); }

void X11MediaKeys::ungrab() { x_->ungrab(); }

bool X11MediaKeys::canWatchBrightness() const { return x_->canWatchBrightness(); }

}  // namespace nuvora
