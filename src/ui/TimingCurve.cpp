#include "ui/TimingCurve.h"

#include <algorithm>
#include <cmath>

namespace nuvora {

namespace {

// One coordinate of a cubic Bézier from 0 to 1 with control values p1, p2,
// in polynomial form.
struct Cubic {
    double a, b, c;
    Cubic(double p1, double p2) : a(1 + 3 * p1 - 3 * p2), b(3 * p2 - 6 * p1), c(3 * p1) {}
    double at(double t) const { return ((a * t + b) * t + c) * t; }
    double slope(double t) const { return (3 * a * t + 2 * b) * t + c; }
};

constexpr double solveEpsilon = 1e-12;

// The curve parameter whose x is the given progress; x(t) rises on 0...1
// because both control x lie in 0...1.
double solveForT(const Cubic& x, double progress) {
    double t = progress;
    for (int i = 0; i < 8; ++i) {
        const double error = x.at(t) - progress;
        if (std::fabs(error) < solveEpsilon) return t;
        const double slope = x.slope(t);
        if (std::fabs(slope) < 1e-9) break;  // flat spot: Newton would jump away
        t -= error / slope;
        if (!(t >= 0 && t <= 1)) break;
    }
    double lo = 0;
    double hi = 1;
    t = progress;
    for (int i = 0; i < 100; ++i) {
        const double error = x.at(t) - progress;
        if (std::fabs(error) < solveEpsilon) break;
        (error < 0 ? lo : hi) = t;
        t = (lo + hi) / 2;
        if (hi - lo < solveEpsilon) break;
    }
    return t;
}

}  // namespace

TimingCurve TimingCurve::bezier(double x1, double y1, double x2, double y2) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return linear();
    x1 = std::clamp(x1, 0.0, 1.0);
    x2 = std::clamp(x2, 0.0, 1.0);
    // Both control points on the diagonal make y equal x exactly.
    return TimingCurve(x1, y1, x2, y2, x1 == y1 && x2 == y2);
}

double TimingCurve::at(double progress) const {
    if (std::isnan(progress) || progress <= 0) return 0;
    if (progress >= 1) return 1;
    if (linear_) return progress;
    const double t = solveForT(Cubic(x1_, x2_), progress);
    return Cubic(y1_, y2_).at(t);
}

TimedAnimation::TimedAnimation(double from, double to, double durationSeconds, TimingCurve curve, Duration start)
    : duration_(seconds(durationSeconds)),  // NaN reads as 0
      start_(start),
      curve_(curve) {
    if (!std::isfinite(to)) to = std::isfinite(from) ? from : 0;
    if (!std::isfinite(from)) from = to;
    from_ = from;
    to_ = to;
}

double TimedAnimation::progress(Duration now) const {
    if (duration_ <= Duration::zero()) return 1;
    const Duration elapsed = now - start_;
    if (elapsed <= Duration::zero()) return 0;
    if (elapsed >= duration_) return 1;
    return static_cast<double>(elapsed.count()) / static_cast<double>(duration_.count());
}

double TimedAnimation::valueAt(Duration now) const {
    // std::lerp gives exactly `to` at 1 and exactly `from` at 0.
    return std::lerp(from_, to_, curve_.at(progress(now)));
}

bool TimedAnimation::isFinished(Duration now) const { return progress(now) >= 1; }

}  // namespace nuvora
