#pragma once

#include <optional>

#include "base/Time.h"
#include "ui/Animation.h"
#include "ui/SpringMotion.h"
#include "ui/TimingCurve.h"

namespace nuvora {

// One number that follows its target with the animation of the change that
// moved it: a spring (advanced by the owner's frames), a timed curve (read at
// the monotonic clock) or, with no animation, at once. A new target starts
// from where the value stands.
class AnimatedValue {
public:
    explicit AnimatedValue(double value = 0);

    void setTarget(double target, const std::optional<Animation>& animation, Duration now);
    void snap(double value);
    // Advances a running spring by dt seconds.
    void step(double dt);

    double value(Duration now) const;
    double target() const { return spring_.target(); }
    bool isSettled(Duration now) const;

private:
    SpringMotion spring_;                 // rests at the target while a curve runs
    std::optional<TimedAnimation> timed_;
};

}  // namespace nuvora
