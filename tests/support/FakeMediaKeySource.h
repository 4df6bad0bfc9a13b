#pragma once

#include <vector>

#include "platform/MediaKeySource.h"

namespace nuvora::testing {

// Media keys a test scripts: while volumeTaken is set, taking the volume keys
// fails as if another program held them. press()/release() deliver what the
// real source would for the groups held.
class FakeMediaKeySource final : public MediaKeySource {
public:
    bool available = true;
    bool volumeTaken = false;

    MediaKeyGroups held;                  // what is held now
    std::vector<MediaKeyGroups> requests;  // every grab() asked for, in order
    int ungrabCalls = 0;

    bool isAvailable() const override { return available; }
    bool grab(MediaKeyGroups groups) override {
        requests.push_back(groups);
        if (!available || (groups.volume && volumeTaken)) {
            held.volume = false;
            held.brightness = available && groups.brightness;
            return false;
        }
        held = groups;
        return true;
    }
    void ungrab() override {
        ++ungrabCalls;
        held = {};
    }

    // False when the key's group is not held, so nothing was delivered.
    bool press(MediaKey key, bool shift = false, bool alt = false) { return deliver({key, true, shift, alt}); }
    bool release(MediaKey key) { return deliver({key, false, false, false}); }

    // The desktop took a volume key at its new place after a mapping change.
    void loseVolumeKeys() {
        held.volume = false;
        grabLost.notify();
    }

private:
    bool deliver(const MediaKeyEvent& e) {
        const bool volume = e.key == MediaKey::volumeUp || e.key == MediaKey::volumeDown || e.key == MediaKey::mute;
        if (volume ? !held.volume : (!held.brightness || !e.isPress)) return false;
        keyEvent.notify(e);
        return true;
    }
};

}  // namespace nuvora::testing
