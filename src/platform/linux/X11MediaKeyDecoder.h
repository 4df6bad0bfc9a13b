#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/MediaKeySource.h"

namespace nuvora {

// The keysyms of the volume keys, taken together.
extern const std::array<std::uint32_t, 3> volumeKeysyms;

// The media key a keysym stands for; nothing for every other key.
std::optional<MediaKey> mediaKeyOf(std::uint32_t keysym);

// A key event of the X server as a media key event: the keysym of the key,
// the modifier state the server reported (Lock and Num Lock do not matter) and
// where Alt sits in this keymap. Nothing for other keys.
std::optional<MediaKeyEvent> decodeMediaKeyEvent(std::uint32_t keysym, std::uint16_t state, std::uint16_t altMask,
                                                 bool isPress);

}  // namespace nuvora
