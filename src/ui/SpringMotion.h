#pragma once

#include <array>
#include <cstddef>

#include "base/Time.h"
#include "ui/Spring.h"

namespace nuvora {

// One number pulled toward a target by a damped spring of unit mass
// (stiffness and damping from Spring). Each step applies the exact solution of
// the oscillator, so the path is the same at any frame rate or step size.
// A pure value: the owner advances it from its frame ticks.
//
// Settling: the motion counts as settled once its amplitude
// sqrt(offset^2 + (velocity / omega)^2), omega = 2 pi / response, is at most
// relativeSettleTolerance of the amplitude it had when the target last changed
// (or absoluteSettleTolerance, whichever is larger). That amplitude is the
// spring's energy in length units and never grows, so a settled motion stays
// settled, and the time to settle does not depend on the distance moved. On
// settling the value snaps to the target and the velocity to 0.
//
// Bad input never poisons the state:
// - a non-finite target, snap value or initial value is ignored (initial: 0);
// - a step with dt that is not a positive finite number does nothing;
// - a response that is not above minimumResponse (0, negative, NaN, infinite)
//   means "no animation": the value jumps to the target at once;
// - dampingFraction NaN counts as 1 (critical); below 0 counts as 0, an
//   undamped oscillation that never settles by itself; above
//   maximumDampingFraction it is held there;
// - should arithmetic still overflow (absurd velocities), the motion snaps to
//   its target.
// Blend duration is not used: a new spring takes over at once.
class SpringMotion {
public:
    static constexpr double relativeSettleTolerance = 1e-3;
    static constexpr double absoluteSettleTolerance = 1e-9;
    static constexpr double minimumResponse = 1e-6;
    static constexpr double maximumDampingFraction = 1e4;

    SpringMotion() = default;  // at rest at 0
    explicit SpringMotion(double value);

    // Moves toward target with spring, keeping the current value and velocity.
    // The same target again only swaps the spring, so calling this on every
    // layout pass does not postpone settling.
    void setTarget(double target, const Spring& spring);
    // Jumps to value and rests there.
    void snap(double value);

    // Advances by dt seconds; returns whether the motion is still moving.
    bool step(double dt);
    bool step(Duration dt) { return step(toSeconds(dt)); }

    double value() const { return target_ + offset_; }
    double velocity() const { return velocity_; }
    double target() const { return target_; }
    const Spring& spring() const { return spring_; }
    bool isSettled() const { return settled_; }

private:
    double amplitude() const;
    void settleIfDone();
    void rest();

    Spring spring_{};
    double target_ = 0;
    double offset_ = 0;  // value - target, kept apart so precision does not depend on the target's size
    double velocity_ = 0;
    double omega_ = 1;  // undamped angular frequency, 2 pi / response
    double zeta_ = 1;   // damping fraction as used
    double tolerance_ = absoluteSettleTolerance;
    bool settled_ = true;
};

// N numbers moved together (a point, a size, a colour, a rectangle), each by
// its own SpringMotion with one shared spring; settled when all are.
template <std::size_t N>
class SpringMotionArray {
public:
    using Values = std::array<double, N>;

    SpringMotionArray() = default;  // at rest at 0
    explicit SpringMotionArray(const Values& values) {
        for (std::size_t i = 0; i < N; ++i) parts_[i] = SpringMotion(values[i]);
    }

    // A non-finite component keeps its old target; the others move.
    void setTarget(const Values& target, const Spring& spring) {
        for (std::size_t i = 0; i < N; ++i) parts_[i].setTarget(target[i], spring);
    }
    void snap(const Values& values) {
        for (std::size_t i = 0; i < N; ++i) parts_[i].snap(values[i]);
    }
    bool step(double dt) {
        bool moving = false;
        for (auto& part : parts_) moving = part.step(dt) || moving;
        return moving;
    }
    bool step(Duration dt) { return step(toSeconds(dt)); }

    Values value() const { return collect(&SpringMotion::value); }
    Values velocity() const { return collect(&SpringMotion::velocity); }
    Values target() const { return collect(&SpringMotion::target); }
    bool isSettled() const {
        for (const auto& part : parts_)
            if (!part.isSettled()) return false;
        return true;
    }
    const SpringMotion& operator[](std::size_t i) const { return parts_[i]; }

private:
    Values collect(double (SpringMotion::*get)() const) const {
        Values out{};
        for (std::size_t i = 0; i < N; ++i) out[i] = (parts_[i].*get)();
        return out;
    }

    std::array<SpringMotion, N> parts_{};
};

using SpringMotion2 = SpringMotionArray<2>;  // points, sizes
using SpringMotion4 = SpringMotionArray<4>;  // colours, rectangles

}  // namespace nuvora
