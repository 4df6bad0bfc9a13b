#pragma once

#include "base/Time.h"

namespace nuvora {

// An easing curve: progress 0...1 in, eased progress out. The named curves are
// the standard cubic Béziers from (0, 0) to (1, 1):
//   easeIn (0.42, 0, 1, 1), easeOut (0, 0, 0.58, 1), easeInOut (0.42, 0, 0.58, 1).
// Progress is clamped to 0...1 and NaN reads as 0, so at() always answers a
// finite number and 0 and 1 map exactly to 0 and 1.
class TimingCurve {
public:
    static constexpr TimingCurve linear() { return TimingCurve(0, 0, 1, 1, true); }
    static constexpr TimingCurve easeIn() { return TimingCurve(0.42, 0, 1, 1, false); }
    static constexpr TimingCurve easeOut() { return TimingCurve(0, 0, 0.58, 1, false); }
    static constexpr TimingCurve easeInOut() { return TimingCurve(0.42, 0, 0.58, 1, false); }
    // The control points' x are held in 0...1 so the curve stays a function of
    // progress; y may leave 0...1 (overshooting curves). Any non-finite point
    // gives the linear curve.
    static TimingCurve bezier(double x1, double y1, double x2, double y2);

    // Solves the Bézier for x by Newton's method with a bisection fallback,
    // to about 1e-12 in x.
    double at(double progress) const;

    bool isLinear() const { return linear_; }
    double x1() const { return x1_; }
    double y1() const { return y1_; }
    double x2() const { return x2_; }
    double y2() const { return y2_; }

    friend constexpr bool operator==(const TimingCurve&, const TimingCurve&) = default;

private:
    constexpr TimingCurve(double x1, double y1, double x2, double y2, bool linear)
        : x1_(x1), y1_(y1), x2_(x2), y2_(y2), linear_(linear) {}

    double x1_;
    double y1_;
    double x2_;
    double y2_;
    bool linear_;
};

// A value moving from `from` to `to` over a fixed duration along a curve,
// read at times of the monotonic clock. Before the start it reads `from`, from
// the end on exactly `to`. A duration that is not positive (or NaN) is finished
// at once at `to`. A non-finite end is replaced by the other one (both: 0).
class TimedAnimation {
public:
    TimedAnimation() = default;  // finished, at 0
    TimedAnimation(double from, double to, double durationSeconds, TimingCurve curve, Duration start);

    double from() const { return from_; }
    double to() const { return to_; }
    Duration duration() const { return duration_; }
    Duration start() const { return start_; }
    const TimingCurve& curve() const { return curve_; }

    // Share of the duration elapsed at now, 0...1.
    double progress(Duration now) const;
    double valueAt(Duration now) const;
    bool isFinished(Duration now) const;

private:
    double from_ = 0;
    double to_ = 0;
    Duration duration_{};
    Duration start_{};
    TimingCurve curve_ = TimingCurve::linear();
};

}  // namespace nuvora
