#include "window/IslandMorph.h"

#include <algorithm>
#include <cmath>

#include "ui/TimingCurve.h"

namespace nuvora {

namespace {
double mix(double a, double b, double f) { return a + (b - a) * f; }
double progress(double t, double delay, double duration) {
    if (!std::isfinite(t)) return 1;
    const double f = std::clamp((t - delay) / duration, 0.0, 1.0);
    // The end time itself lands exactly on the end values despite rounding.
    return f > 1 - 1e-9 ? 1.0 : f;
}
}  // namespace

IslandBlurMorph IslandBlurMorph::insertion(double t) {
    const double f = TimingCurve::easeOut().at(progress(t, kInsertionDelay, kInsertionSeconds));
    return {mix(0, 1, f), mix(8, 0, f), mix(0.94, 1, f)};
}

IslandBlurMorph IslandBlurMorph::removal(double t, const IslandBlurMorph& from) {
    const double f = TimingCurve::easeIn().at(progress(t, 0, kRemovalSeconds));
    return {mix(from.opacity, 0, f), mix(from.blurRadius, 5, f), mix(from.scale, 0.96, f)};
}

}  // namespace nuvora
