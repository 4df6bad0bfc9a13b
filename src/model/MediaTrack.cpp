/*
 * Supplies one shared placeholder track and compares tracks with both times cut to whole seconds.
 */
#include "model/MediaTrack.h"

#include <cmath>

namespace nuvora {

// Built on the first call; the values follow the field order of MediaTrack, so reordering fields
// means reordering them.
const MediaTrack& MediaTrack::empty() {
    static const MediaTrack track{
        QStringLiteral("Not Playing"), QStringLiteral("Apple Music or Spotify"), QString(), 0, 0, false, QString(),
        std::nullopt, systemColor(SystemColor::pink), false};
    return track;
}

long long wholeSeconds(double seconds) {
    // 2^63 is exactly representable; anything at or past it would overflow.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(seconds) || seconds >= limit || seconds <= -limit) return 0;
    return static_cast<long long>(std::trunc(seconds));
}

// Positions 12.1 and 12.9 are equal, but 12.9 and 13.0 are not.
bool operator==(const MediaTrack& a, const MediaTrack& b) {
    return a.title == b.title && a.artist == b.artist && a.album == b.album &&
           wholeSeconds(a.duration) == wholeSeconds(b.duration) &&
           wholeSeconds(a.position) == wholeSeconds(b.position) && a.isPlaying == b.isPlaying &&
           a.sourceApp == b.sourceApp && a.isDemo == b.isDemo;
}

}  // namespace nuvora
