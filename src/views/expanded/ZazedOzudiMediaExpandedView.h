#pragma once

#include <QString>

#include "ui/Spring.h"
#include "ui/View.h"
#include "views/expanded/ExpandedFrame.h"

namespace nuvora {

class IslandViewModel;
struct MediaTrack;

// The music panel: artwork, title and artist beside the level bars; the
// elapsed time, a seek bar and the time left; previous, play/pause and next,
// with the output button at the right. A new track slides in from the side of
// the last skip while the artwork bounces; a paused track's artwork dims; the
// play/pause symbol changes by the standard replacement.
struct ZazedOzudiMediaExpandedView {
    const IslandViewModel& viewModel;
    const expanded::Frame& frame;

    ui::View body() const;

    // The track's identity: title and artist.
    static QString trackKey(const MediaTrack& track);
    // Whole minutes and seconds, "75:00" (no hours); what is not a finite
    // number of seconds reads 0:00.
    static QString formatTime(double seconds);
    // The share of the track played (0 without a duration) and the seconds left.
    static double progress(const MediaTrack& track);
    static double remaining(const MediaTrack& track);
    static QString artworkHelp(const MediaTrack& track);
    // "pause.fill" while playing, else "play.fill".
    static QString playPauseSymbol(bool playing);

    // Motion of the track row, the play state and the bounce.
    static constexpr Spring kTrackRowSpring{0.4, 0.72, 0};
    static constexpr Spring kPlayStateSpring{0.42, 0.72, 0};
    static constexpr Spring kBounceDownSpring{0.22, 0.55, 0};
    static constexpr Spring kBounceBackSpring{0.36, 0.62, 0};
    static constexpr double kBounceScale = 0.9;
    static constexpr double kBounceBackDelay = 0.12;
    // The output readout comes this long after the collapse, for this long.
    static constexpr double kOutputAlertDelay = 0.1;
    static constexpr double kOutputAlertSeconds = 2.2;

    static inline const QString kArtworkAction = QStringLiteral("media.openSource");
    static inline const QString kPreviousAction = QStringLiteral("media.previous");
    static inline const QString kPlayPauseAction = QStringLiteral("media.playPause");
    static inline const QString kNextAction = QStringLiteral("media.next");
    static inline const QString kOutputAction = QStringLiteral("media.output");
    // The seek bar (InteractiveProgressBar's own target).
    static const QString& seekAction();
};

}  // namespace nuvora
