#include "ui/SpringMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nuvora {

SpringMotion::SpringMotion(double value) : target_(std::isfinite(value) ? value : 0) {}

void SpringMotion::setTarget(double target, const Spring& spring) {
    if (!std::isfinite(target)) return;
    spring_ = spring;
    if (!std::isfinite(spring.response) || !(spring.response > minimumResponse)) {
        target_ = target;
        rest();
        return;
    }
    omega_ = 2 * std::numbers::pi / spring.response;
    zeta_ = std::isnan(spring.dampingFraction) ? 1.0
                                               : std::clamp(spring.dampingFraction, 0.0, maximumDampingFraction);
    if (target != target_) {
        offset_ = value() - target;
        target_ = target;
        tolerance_ = std::max(relativeSettleTolerance * amplitude(), absoluteSettleTolerance);
    }
    settled_ = false;
    settleIfDone();
}

void SpringMotion::snap(double value) {
    if (!std::isfinite(value)) return;
    target_ = value;
    rest();
}

bool SpringMotion::step(double dt) {
    if (settled_ || !std::isfinite(dt) || !(dt > 0)) return !settled_;

    // With a = zeta * omega the solution is
    //   x(t) = C(t) x0 + S(t) (v0 + a x0),   v(t) = C(t) v0 - S(t) (omega^2 x0 + a v0),
    // where C and S are e^(-a t) times (cos, sin/wd), (1, t) or (cosh, sinh/s):
    // one form, continuous across critical damping, with no cancellation near it.
    const double a = zeta_ * omega_;
    double c = 0;
    double s = 0;
    if (zeta_ < 1) {
        const double wd = omega_ * std::sqrt(1 - zeta_ * zeta_);
        const double e = std::exp(-a * dt);
        c = e * std::cos(wd * dt);
        s = e * std::sin(wd * dt) / wd;
    } else if (zeta_ == 1) {
        const double e = std::exp(-omega_ * dt);
        c = e;
        s = e * dt;
    } else {
        const double root = std::sqrt(zeta_ * zeta_ - 1);
        const double sd = omega_ * root;
        if (sd * dt < 1) {
            const double e = std::exp(-a * dt);
            c = e * std::cosh(sd * dt);
            s = e * std::sinh(sd * dt) / sd;
        } else {
            // Split into the two decay rates so e^(-a t) cosh(s t) cannot become 0 * inf.
            const double slow = std::exp(-dt * omega_ / (zeta_ + root));
            const double fast = std::exp(-dt * omega_ * (zeta_ + root));
            c = (slow + fast) / 2;
            s = (slow - fast) / (2 * sd);
        }
    }
    const double x0 = offset_;
    const double v0 = velocity_;
    offset_ = c * x0 + s * (v0 + a * x0);
    velocity_ = c * v0 - s * (omega_ * omega_ * x0 + a * v0);
    settleIfDone();
    return !settled_;
}

double SpringMotion::amplitude() const { return std::hypot(offset_, velocity_ / omega_); }

void SpringMotion::settleIfDone() {
    if (!std::isfinite(offset_) || !std::isfinite(velocity_) || !(amplitude() > tolerance_)) rest();
}

void SpringMotion::rest() {
    offset_ = 0;
    velocity_ = 0;
    settled_ = true;
}

}  // namespace nuvora
