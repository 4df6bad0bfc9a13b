#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

#include "model/MediaTrack.h"

namespace nuvora {

class WaveformView;
class Workspace;

namespace expanded {

// The media panel's values that its host animates; each unset value draws at
// the track's own state.
struct MediaMotionValues {
    // +1 or -1: the side a new track slides in from (the last skip's).
    double slideDirection = 1;
    // The artwork's bounce factor: 1 at rest, 0.9 at the bottom of a bounce.
    double bounceScale = 1;
    // 1 playing, 0 paused, in between while the dimming springs.
    std::optional<double> playState;
    // A track change under way: the track leaving, and how far the change has
    // come (0 just begun, 1 done).
    std::optional<MediaTrack> outgoingTrack;
    double trackChange = 1;
    // The play/pause symbol giving way to the other: the one leaving, and how
    // far the replacement has come (0 just begun, 1 done).
    std::optional<QString> replacedPlaySymbol;
    double playSymbolReplace = 1;
    // The seek bar's fill and thickness (grows while dragged).
    std::optional<double> barFraction;
    std::optional<double> barThickness;
};

// What a panel is built with besides the view model: the moment of the
// build, the host's animated values and live widgets.
struct Frame {
    QDateTime now;  // wall time of the build: the running times of calls and recordings
    MediaMotionValues media{};
    // The media panel's live level bars, owned by the host while the panel
    // shows; without them the bars follow the simulated formula at now.
    const WaveformView* mediaBars = nullptr;
    // The download ring's share and the download bar's fill, mid-spring.
    std::optional<double> downloadRing;
    std::optional<double> downloadBar;
    // The flight bar's fill, mid-spring.
    std::optional<double> flightBar;
    // Where each scroll view is scrolled to, by the id set on the scroll view
    // itself (its host routes scrolls by it); 0 when unset.
    std::function<double(const QString& scrollID)> scrollOffset;

    double offsetOf(const QString& scrollID) const { return scrollOffset ? scrollOffset(scrollID) : 0; }
    // The desktop's running applications, for the app switcher; none: no cells.
    const Workspace* workspace = nullptr;
};

}  // namespace expanded
}  // namespace nuvora
