#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "base/Lifetime.h"
#include "model/ActiveLiveActivity.h"
#include "model/MediaTrack.h"
#include "ui/SpringMotion.h"
#include "views/common/InteractiveProgressBar.h"
#include "views/expanded/ExpandedFrame.h"

namespace nuvora {

class IslandViewModel;
class Scheduler;

// What the host animates while a panel is open: the media panel's track row
// slide, artwork bounce, play-state dimming, play/pause symbol and seek bar,
// the download panel's ring and bar, and the flight panel's bar. A panel
// shown anew starts at rest with its state values at 1. Main thread only;
// the host steps it from its frame ticks.
class ExpandedPanelMotion {
public:
    explicit ExpandedPanelMotion(Scheduler& scheduler);

    // The panel now on screen (none when the island is not expanded), read
    // from the view model. Calling it again with nothing changed changes nothing.
    void show(std::optional<ActiveLiveActivity> activity, const IslandViewModel& viewModel);
    std::optional<ActiveLiveActivity> activity() const { return activity_; }

    // The side the next track comes in from; the skips set it.
    void setSlideDirection(double direction);
    double slideDirection() const { return direction_; }

    // The seek bar is dragged to fraction of its width; its fill follows.
    void seekDragChanged(double fraction);
    void seekDragEnded();
    bool isSeeking() const { return seekDrag_.isDragging; }

    void step(double dt);
    bool isAnimating() const;

    // Values for the panel's frame.
    expanded::MediaMotionValues mediaValues() const;
    std::optional<double> downloadRing() const;
    std::optional<double> downloadBar() const;
    std::optional<double> flightBar() const;

    // A delayed step (the bounce's way back) set something moving.
    std::function<void()> onMoved;

private:
    void showMedia(const MediaTrack& track, bool fresh);
    void showDownload(const IslandViewModel& viewModel, bool fresh);
    void updateSeekBar(bool fresh);

    Scheduler& scheduler_;
    std::optional<ActiveLiveActivity> activity_;

    // Media.
    double direction_ = 1;
    QString trackKey_;
    std::optional<MediaTrack> shownTrack_;
    std::optional<MediaTrack> outgoing_;
    SpringMotion trackChange_{1};
    SpringMotion bounce_{1};
    SpringMotion playState_{1};
    std::optional<QString> replacedPlaySymbol_;
    double playSymbolElapsed_ = 0;  // seconds since the play/pause symbol last changed
    double seekProgress_ = 0;
    InteractiveProgressBar::DragState seekDrag_{};
    InteractiveProgressBar::Motion seekBar_;

    // Download.
    SpringMotion ring_;
    InteractiveProgressBar::Motion downloadBar_;

    // Flight.
    InteractiveProgressBar::Motion flightBar_;

    Lifetime life_;
};

}  // namespace nuvora
