#pragma once

#include <QPoint>
#include <QPointF>
#include <Qt>

#include <optional>

#include "base/Time.h"

namespace nuvora {

// Turns two-finger scrolling over the island into swipes. A pure state
// machine: feed() takes the five things of a scroll event that matter and says
// whether a swipe was recognised.
//
// Deltas follow the scroll event's own sign convention (as the desktop reports
// them, after the user's natural-scrolling choice): positive y means content
// moves down, which counts as a swipe up.
class SwipeRecognizer {
public:
    // Scroll phases, with the raw values of the desktop convention they come from.
    enum class Phase { none = 0, began = 1, stationary = 2, changed = 4, ended = 8, cancelled = 16, mayBegin = 32 };

    struct Input {
        Phase momentumPhase = Phase::none;
        Phase phase = Phase::none;
        double dx = 0;
        double dy = 0;
        Duration now{};
    };

    struct Swipe {
        enum class Kind { horizontal, up };
        Kind kind;
        bool negative = false;  // horizontal only: the accumulated delta was negative

        friend bool operator==(const Swipe&, const Swipe&) = default;
    };

    static constexpr double horizontalDominance = 1.8;
    static constexpr double horizontalThreshold = 75;
    static constexpr double verticalMinimumDelta = 28;
    static constexpr double verticalThreshold = 55;
    static constexpr double cooldownSeconds = 0.55;
    // Wheels on X11 send events without phases, so no gesture ever ends; a
    // pause this long between such events starts a fresh gesture instead.
    static constexpr double idleResetSeconds = 0.3;
    // A classic wheel notch is 120 units of angle and carries no pixel delta.
    // Qt multiplies libinput's scroll distance (15 per notch) by 8 to get
    // angle units, so dividing by 8 gives that distance back: one notch counts
    // as 15 points, under every threshold (and under the vertical per-event
    // minimum, so a wheel never swipes up).
    static constexpr double angleUnitsPerPoint = 8;

    std::optional<Swipe> feed(const Input& input);

    double accumulatorX() const { return accumulatorX_; }
    double accumulatorY() const { return accumulatorY_; }

    // A wheel event's deltas as the recogniser counts them: the pixel delta
    // when the device gives one, else the angle delta scaled down.
    static QPointF deltaOf(const QPoint& pixelDelta, const QPoint& angleDelta);
    // A Qt wheel event as input. Qt folds the momentum phase into its own
    // phase (ScrollMomentum) and has no cancelled phase.
    static Input inputOf(Qt::ScrollPhase phase, const QPoint& pixelDelta, const QPoint& angleDelta, Duration now);

private:
    double accumulatorX_ = 0;
    double accumulatorY_ = 0;
    std::optional<Duration> lastSwipeTime_;
    std::optional<Duration> lastCountedTime_;
};

}  // namespace nuvora
