#pragma once

#include <QPainterPath>
#include <QRectF>

#include <array>

namespace nuvora {

// The notch outline: a body hanging from the top edge of its rectangle, with
// outward-flaring ears at the two top corners and rounded bottom corners. The
// radii are plain numbers a spring may carry anywhere (below 0, past the
// rectangle, NaN); they are clamped each time a path is built.
struct NotchShape {
    double topCornerRadius = 10;
    double bottomCornerRadius = 16;

    struct Radii {
        double top;
        double bottom;
    };

    // The radii as drawn in rect (normalized): top within [0, w/4] and
    // [0, h/2], then bottom within [0, (w - 2 top)/2] and [0, h - top].
    // A NaN radius counts as 0.
    Radii clampedRadii(const QRectF& rect) const;

    // One closed subpath; it spans the full width only along the top edge.
    // Empty for a rectangle with a non-finite edge.
    QPainterPath path(const QRectF& rect) const;

    // (topCornerRadius, bottomCornerRadius), the pair a SpringMotion2 animates.
    std::array<double, 2> animatableData() const { return {topCornerRadius, bottomCornerRadius}; }
    void setAnimatableData(const std::array<double, 2>& data) {
        topCornerRadius = data[0];
        bottomCornerRadius = data[1];
    }
};

}  // namespace nuvora
