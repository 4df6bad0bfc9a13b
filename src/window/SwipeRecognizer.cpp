#include "window/SwipeRecognizer.h"

#include <cmath>

namespace nuvora {

std::optional<SwipeRecognizer::Swipe> SwipeRecognizer::feed(const Input& input) {
    // Scrolling that goes on by inertia after the fingers lift never counts.
    if (input.momentumPhase != Phase::none) return std::nullopt;
    // Inside the cooldown the event is ignored entirely, even its end phase.
    if (lastSwipeTime_ && input.now - *lastSwipeTime_ <= seconds(cooldownSeconds)) return std::nullopt;

    if (input.phase == Phase::none && lastCountedTime_ && input.now - *lastCountedTime_ > seconds(idleResetSeconds)) {
        accumulatorX_ = 0;
        accumulatorY_ = 0;
    }
    lastCountedTime_ = input.now;

    std::optional<Swipe> swipe;
    if (std::abs(input.dx) > horizontalDominance * std::abs(input.dy)) {
        accumulatorX_ += input.dx;
        if (std::abs(accumulatorX_) > horizontalThreshold) {
            const bool negative = accumulatorX_ < 0;
            accumulatorX_ = 0;
            lastSwipeTime_ = input.now;
            swipe = Swipe{Swipe::Kind::horizontal, negative};
        }
    } else if (input.dy > verticalMinimumDelta) {
        accumulatorY_ += input.dy;
        if (accumulatorY_ > verticalThreshold) {
            accumulatorY_ = 0;
            lastSwipeTime_ = input.now;
            swipe = Swipe{Swipe::Kind::up, false};
        }
    }

    if (input.phase == Phase::ended || input.phase == Phase::cancelled) {
        accumulatorX_ = 0;
        accumulatorY_ = 0;
    }
    return swipe;
}

QPointF SwipeRecognizer::deltaOf(const QPoint& pixelDelta, const QPoint& angleDelta) {
    if (!pixelDelta.isNull()) return QPointF(pixelDelta);
    return QPointF(angleDelta) / angleUnitsPerPoint;
}

SwipeRecognizer::Input SwipeRecognizer::inputOf(Qt::ScrollPhase phase, const QPoint& pixelDelta,
                                                const QPoint& angleDelta, Duration now) {
    Input in;
    switch (phase) {
        case Qt::NoScrollPhase: break;
        case Qt::ScrollBegin: in.phase = Phase::began; break;
        case Qt::ScrollUpdate: in.phase = Phase::changed; break;
        case Qt::ScrollEnd: in.phase = Phase::ended; break;
        case Qt::ScrollMomentum: in.momentumPhase = Phase::changed; break;
    }
    const QPointF d = deltaOf(pixelDelta, angleDelta);
    in.dx = d.x();
    in.dy = d.y();
    in.now = now;
    return in;
}

}  // namespace nuvora
