/*
 * Holds the springs and bars behind the animated values of the media, download and flight panels.
 * show() takes in the current state and sets targets, step() moves everything on by the elapsed
 * time, and the value methods read the result, leaving values unset for a panel that is not on
 * show. A panel that has just appeared starts from its current state; later changes are sprung.
 * The play symbol's replacement runs on elapsed time instead, and the artwork's return bounce
 * comes from a delayed callback.
 */
#include "views/expanded/ExpandedPanelMotion.h"

#include "base/Scheduler.h"
#include "core/IslandViewModel.h"
#include "media/MediaMonitor.h"
#include "services/DownloadMonitor.h"
#include "views/common/SymbolReplacement.h"
#include "views/expanded/ZazedOzudiDownloadExpandedView.h"
#include "views/expanded/ZazedOzudiFlightExpandedView.h"
#include "views/expanded/ZazedOzudiMediaExpandedView.h"

namespace nuvora {

using Media = ZazedOzudiMediaExpandedView;
using Download = ZazedOzudiDownloadExpandedView;
using Flight = ZazedOzudiFlightExpandedView;

ExpandedPanelMotion::ExpandedPanelMotion(Scheduler& scheduler) : scheduler_(scheduler) {}

// fresh is true when the activity differs from the last call's. Passing no activity in between
// therefore makes the same panel fresh again when it returns.
void ExpandedPanelMotion::show(std::optional<ActiveLiveActivity> activity, const IslandViewModel& viewModel) {
    const bool fresh = activity != activity_;
    activity_ = activity;
    if (activity == ActiveLiveActivity::media) {
        showMedia(viewModel.media.track.get(), fresh);
    } else if (activity == ActiveLiveActivity::download) {
        showDownload(viewModel, fresh);
    } else if (activity == ActiveLiveActivity::flight) {
        if (fresh) flightBar_ = {};
        const LiveFlightActivity flight = Flight::shown(viewModel.activeFlight.get());
        flightBar_.update(InteractiveProgressBar{flight.progress, Color::white(), Flight::kBarHeight});
    }
}

void ExpandedPanelMotion::showMedia(const MediaTrack& track, bool fresh) {
    const QString key = Media::trackKey(track);
    const double play = track.isPlaying ? 1.0 : 0.0;
    seekProgress_ = Media::progress(track);
    if (fresh) {
        direction_ = 1;
        trackKey_ = key;
        outgoing_.reset();
        trackChange_.snap(1);
        bounce_.snap(1);
        playState_.snap(play);
        replacedPlaySymbol_.reset();
        seekDrag_ = {};
        seekBar_ = {};
        shownTrack_ = track;
        updateSeekBar(true);
        return;
    }
    if (key != trackKey_) {
        // The old track leaves while the new one comes in, and the artwork
        // bounces; each bounce schedules its own way back.
        outgoing_ = shownTrack_;
        trackKey_ = key;
        // Snapping to 0 first restarts the change even when another is still under way, with the
        // track shown until now as the one leaving.
        trackChange_.snap(0);
        trackChange_.setTarget(1, Media::kTrackRowSpring);
        bounce_.setTarget(Media::kBounceScale, Media::kBounceDownSpring);
        scheduler_.afterSeconds(Media::kBounceBackDelay, life_.guard([this] {
            bounce_.setTarget(1, Media::kBounceBackSpring);
            // If the bounce had settled at the bottom, isAnimating() may already be false, so this
            // announces that motion starts again.
            if (onMoved) onMoved();
        }));
    }
    // This and the outgoing track above need the previous shownTrack_, so it is overwritten only
    // afterwards. On a pause the old track was playing, so the symbol for playing is the one that
    // leaves.
    if (shownTrack_ && shownTrack_->isPlaying != track.isPlaying) {
        replacedPlaySymbol_ = Media::playPauseSymbol(shownTrack_->isPlaying);
        playSymbolElapsed_ = 0;
    }
    shownTrack_ = track;
    playState_.setTarget(play, Media::kPlayStateSpring);
    updateSeekBar(false);
}

// Works from the stored progress and drag, so drag events can refresh the bar without a track at
// hand.
void ExpandedPanelMotion::updateSeekBar(bool fresh) {
    InteractiveProgressBar bar{seekProgress_, Color::white(0.92), 5};
    bar.drag = seekDrag_;
    if (fresh) seekBar_ = {};
    seekBar_.update(bar);
}

void ExpandedPanelMotion::showDownload(const IslandViewModel& viewModel, bool fresh) {
    const auto look = Download::look(viewModel.download.activeDownload.get());
    if (fresh) {
        ring_.snap(look.ringTrim);
        downloadBar_ = {};
    } else {
        ring_.setTarget(look.ringTrim, Download::kRingSpring);
    }
    downloadBar_.update(InteractiveProgressBar{look.progress, look.accent, 5});
}

// Only the sign counts: -0.5 gives -1, and 0 gives 1.
void ExpandedPanelMotion::setSlideDirection(double direction) { direction_ = direction < 0 ? -1 : 1; }

void ExpandedPanelMotion::seekDragChanged(double fraction) {
    seekDrag_.isDragging = true;
    seekDrag_.dragProgress = fraction;
    updateSeekBar(false);
}

// Just the flag is cleared; dragProgress keeps the last fraction, and no seek is requested here.
void ExpandedPanelMotion::seekDragEnded() {
    seekDrag_.isDragging = false;
    updateSeekBar(false);
}

void ExpandedPanelMotion::step(double dt) {
    trackChange_.step(dt);
    bounce_.step(dt);
    playState_.step(dt);
    seekBar_.step(dt);
    ring_.step(dt);
    downloadBar_.step(dt);
    flightBar_.step(dt);
    if (outgoing_ && trackChange_.isSettled()) outgoing_.reset();
    if (replacedPlaySymbol_ && dt > 0) {
        playSymbolElapsed_ += dt;
        // Written as a negated less-than, so a NaN progress also ends the replacement instead of
        // keeping isAnimating() true.
        if (!(SymbolReplacement::progressAfter(playSymbolElapsed_) < 1)) replacedPlaySymbol_.reset();
    }
}

// Only the panel on show counts, although step() moves the springs of the others too.
bool ExpandedPanelMotion::isAnimating() const {
    if (activity_ == ActiveLiveActivity::media) {
        return !trackChange_.isSettled() || !bounce_.isSettled() || !playState_.isSettled() || !seekBar_.isSettled() ||
               replacedPlaySymbol_.has_value();
    }
    if (activity_ == ActiveLiveActivity::download) return !ring_.isSettled() || !downloadBar_.isSettled();
    if (activity_ == ActiveLiveActivity::flight) return !flightBar_.isSettled();
    return false;
}

expanded::MediaMotionValues ExpandedPanelMotion::mediaValues() const {
    expanded::MediaMotionValues v;
    if (activity_ != ActiveLiveActivity::media) return v;
    v.slideDirection = direction_;
    v.bounceScale = bounce_.value();
    v.playState = playState_.value();
    // Once the change has settled the defaults stand: no outgoing track and a trackChange of 1.
    if (outgoing_ && !trackChange_.isSettled()) {
        v.outgoingTrack = outgoing_;
        v.trackChange = trackChange_.value();
    }
    if (replacedPlaySymbol_) {
        v.replacedPlaySymbol = replacedPlaySymbol_;
        v.playSymbolReplace = SymbolReplacement::progressAfter(playSymbolElapsed_);
    }
    v.barFraction = seekBar_.fraction();
    v.barThickness = seekBar_.thickness();
    return v;
}

std::optional<double> ExpandedPanelMotion::downloadRing() const {
    if (activity_ != ActiveLiveActivity::download) return std::nullopt;
    return ring_.value();
}

std::optional<double> ExpandedPanelMotion::downloadBar() const {
    if (activity_ != ActiveLiveActivity::download) return std::nullopt;
    return downloadBar_.fraction();
}

std::optional<double> ExpandedPanelMotion::flightBar() const {
    if (activity_ != ActiveLiveActivity::flight) return std::nullopt;
    return flightBar_.fraction();
}

}  // namespace nuvora
