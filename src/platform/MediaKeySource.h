#pragma once

#include <cstdint>

#include "base/Signal.h"

namespace nuvora {

// The keyboard's volume and brightness keys.
enum class MediaKey : std::uint8_t { volumeUp, volumeDown, mute, brightnessUp, brightnessDown };

// One press or release of a media key, with the modifiers held at that moment.
struct MediaKeyEvent {
    MediaKey key = MediaKey::volumeUp;
    bool isPress = true;  // false: the release; a held key repeats as further presses
    bool shift = false;
    bool alt = false;  // Option on Apple keyboards

    friend bool operator==(const MediaKeyEvent&, const MediaKeyEvent&) = default;
};

// Which keys to have.
struct MediaKeyGroups {
    bool volume = false;      // taken: the desktop no longer sees them
    bool brightness = false;  // only watched: the desktop still acts on them

    friend bool operator==(const MediaKeyGroups&, const MediaKeyGroups&) = default;
};

// The media keys, system-wide, for one owner: each grab() replaces what the
// last one asked for. Main thread only.
class MediaKeySource {
public:
    virtual ~MediaKeySource() = default;

    // False when there is no desktop to read keys from (no X display).
    virtual bool isAvailable() const = 0;

    // Holds exactly these groups from now on, giving back what is no longer
    // asked for. Taking the volume keys is all or nothing: false when any of
    // them cannot be had (another program holds it, no display), and then none
    // is held. Watching the brightness keys never fails; where the desktop
    // cannot report them they are simply not reported. Asking again for what is
    // already held changes nothing and succeeds.
    virtual bool grab(MediaKeyGroups groups) = 0;
    // Gives every key back.
    virtual void ungrab() = 0;

    // Every press and release of a volume key while they are taken, and every
    // press of a brightness key while they are watched (their releases are
    // not reported). Delivered on the main thread.
    Signal<MediaKeyEvent> keyEvent;
    // The volume keys were taken and are no longer held: the keyboard mapping
    // moved them and another program holds them at their new place.
    Signal<> grabLost;
};

}  // namespace nuvora
