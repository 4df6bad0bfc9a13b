#pragma once

#include <QPainterPath>
#include <QRectF>

#include <array>

#include "model/SettingsEnums.h"

namespace nuvora {

// The island's outline for its style: the notch outline (ears of topEarRadius,
// bottom corners of cornerRadius) in notch style, a rounded rectangle with
// continuous corners of cornerRadius in island style. The radii are clamped
// each time a path is built, so a spring may carry them anywhere.
struct IslandBackgroundShape {
    IslandStyle style = IslandStyle::island;
    double cornerRadius = 0;
    double topEarRadius = 10;

    QPainterPath path(const QRectF& rect) const;

    // (cornerRadius, topEarRadius); the style is swapped, not animated.
    std::array<double, 2> animatableData() const { return {cornerRadius, topEarRadius}; }
    void setAnimatableData(const std::array<double, 2>& data) {
        cornerRadius = data[0];
        topEarRadius = data[1];
    }
};

// A rounded rectangle filling rect whose corners ease out of the straight
// edges (curvature grows from 0) instead of meeting them with a circular arc.
// The radius is held within [0, half the shorter side] (NaN: 0); as it nears
// that bound the easing shrinks, so at the bound the short sides are exact
// half circles (a capsule). Empty for a rectangle with a non-finite edge.
QPainterPath continuousRoundedRectPath(const QRectF& rect, double radius);

}  // namespace nuvora
