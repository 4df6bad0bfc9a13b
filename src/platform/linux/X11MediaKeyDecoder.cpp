#include "platform/linux/X11MediaKeyDecoder.h"

#include <X11/XF86keysym.h>
#include <xcb/xcb.h>

namespace nuvora {

const std::array<std::uint32_t, 3> volumeKeysyms{XF86XK_AudioRaiseVolume, XF86XK_AudioLowerVolume, XF86XK_AudioMute};

std::optional<MediaKey> mediaKeyOf(std::uint32_t keysym) {
    switch (keysym) {
        case XF86XK_AudioRaiseVolume: return MediaKey::volumeUp;
        case XF86XK_AudioLowerVolume: return MediaKey::volumeDown;
        case XF86XK_AudioMute: return MediaKey::mute;
        case XF86XK_MonBrightnessUp: return MediaKey::brightnessUp;
        case XF86XK_MonBrightnessDown: return MediaKey::brightnessDown;
        default: return std::nullopt;
    }
}

std::optional<MediaKeyEvent> decodeMediaKeyEvent(std::uint32_t keysym, std::uint16_t state, std::uint16_t altMask,
                                                 bool isPress) {
    const std::optional<MediaKey> key = mediaKeyOf(keysym);
    if (!key) return std::nullopt;
    return MediaKeyEvent{*key, isPress, (state & XCB_MOD_MASK_SHIFT) != 0, altMask != 0 && (state & altMask) != 0};
}

}  // namespace nuvora
