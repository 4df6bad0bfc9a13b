#include "platform/linux/XTestMediaKeyPoster.h"

#include <xcb/xtest.h>

#include "platform/linux/XcbKeyboard.h"

namespace nuvora {

namespace {

constexpr xcb_keysym_t kAudioPlay = 0x1008FF14;
constexpr xcb_keysym_t kAudioPrev = 0x1008FF16;
constexpr xcb_keysym_t kAudioNext = 0x1008FF17;

}  // namespace

XTestMediaKeyPoster::XTestMediaKeyPoster(const QString& displayName) : displayName_(displayName) {}

XTestMediaKeyPoster::~XTestMediaKeyPoster() = default;

bool XTestMediaKeyPoster::post(int keyType) {
    xcb_keysym_t keysym = 0;
    switch (keyType) {
    case kPlayPause: keysym = kAudioPlay; break;
    case kNext: keysym = kAudioNext; break;
    case kPrevious: keysym = kAudioPrev; break;
    default: return false;
    }
    // Opened at the first press: most sessions never need it.
    if (!keyboard_) keyboard_ = std::make_unique<XcbKeyboardConnection>(displayName_);
    if (!keyboard_->isOpen()) return false;
    const std::vector<xcb_keycode_t> codes = keycodesOf(keyboard_->symbols(), keysym);
    if (codes.empty()) return false;
    xcb_connection_t* c = keyboard_->connection();
    xcb_test_fake_input(c, XCB_KEY_PRESS, codes.front(), XCB_CURRENT_TIME, keyboard_->root(), 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, codes.front(), XCB_CURRENT_TIME, keyboard_->root(), 0, 0, 0);
    return xcb_flush(c) > 0;
}

}  // namespace nuvora
