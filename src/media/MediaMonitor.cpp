#include "media/MediaMonitor.h"

#include "base/Shared.h"

namespace nuvora {

MediaMonitor& MediaMonitor::shared() { return Shared<MediaMonitor>::get(); }

// No player can be commanded before the player backend exists.
void MediaMonitor::togglePlayPause() {}
void MediaMonitor::nextTrack() {}
void MediaMonitor::previousTrack() {}
void MediaMonitor::openSourceApp() {}

}  // namespace nuvora
