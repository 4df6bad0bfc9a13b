#include "ui/AnimatedValue.h"

namespace nuvora {

AnimatedValue::AnimatedValue(double value) : spring_(value) {}

void AnimatedValue::setTarget(double target, const std::optional<Animation>& animation, Duration now) {
    const double from = value(now);
    timed_.reset();
    if (animation && animation->kind == Animation::Kind::timed) {
        timed_ = TimedAnimation(from, target, animation->duration, animation->curve, now);
        spring_.snap(target);
    } else if (animation) {
        // From a curve the spring starts at rest; from a spring it keeps its speed.
        if (spring_.value() != from) spring_.snap(from);
        spring_.setTarget(target, animation->spring);
    } else {
        spring_.snap(target);
    }
}

void AnimatedValue::snap(double value) {
    timed_.reset();
    spring_.snap(value);
}

void AnimatedValue::step(double dt) {
    if (!timed_) spring_.step(dt);
}

double AnimatedValue::value(Duration now) const { return timed_ ? timed_->valueAt(now) : spring_.value(); }

bool AnimatedValue::isSettled(Duration now) const { return timed_ ? timed_->isFinished(now) : spring_.isSettled(); }

}  // namespace nuvora
