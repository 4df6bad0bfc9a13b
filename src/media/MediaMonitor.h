#pragma once

#include <QString>

#include "base/Published.h"
#include "model/MediaTrack.h"

namespace nuvora {

// The single source of the now-playing track and the application it comes
// from. The player notifications, the universal poll and the position ticker
// arrive with the player backend; until then the track stays empty.
class MediaMonitor final {
public:
    MediaMonitor() = default;
    MediaMonitor(const MediaMonitor&) = delete;
    MediaMonitor& operator=(const MediaMonitor&) = delete;

    static MediaMonitor& shared();

    Published<MediaTrack> track{MediaTrack::empty()};
    // Identifier of the application the track comes from; empty = none.
    Published<QString> activeSourceBundleID;

    // Playback commands; they reach a player once the player backend exists.
    void togglePlayPause();
    void nextTrack();
    void previousTrack();
    void openSourceApp();
};

}  // namespace nuvora
