#pragma once

#include <QBrush>
#include <QRectF>

#include <initializer_list>
#include <variant>
#include <vector>

#include "ui/Color.h"
#include "ui/Geometry.h"

namespace nuvora::ui {

struct GradientStop {
    Color color;
    double location = 0;  // 0...1 along the gradient

    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

// Colour stops; a plain list of colours is spread evenly from 0 to 1.
struct Gradient {
    std::vector<GradientStop> stops;

    Gradient() = default;
    Gradient(std::initializer_list<Color> colors);
    Gradient(std::vector<GradientStop> s) : stops(std::move(s)) {}

    friend bool operator==(const Gradient&, const Gradient&) = default;
};

// From startPoint to endPoint, both in the filled box's unit square.
struct LinearGradient {
    Gradient gradient;
    UnitPoint startPoint = UnitPoint::top;
    UnitPoint endPoint = UnitPoint::bottom;

    friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};

// Circles around center: location 0 at startRadius, 1 at endRadius (points).
struct RadialGradient {
    Gradient gradient;
    UnitPoint center = UnitPoint::center;
    double startRadius = 0;
    double endRadius = 100;

    friend bool operator==(const RadialGradient&, const RadialGradient&) = default;
};

// Around center, clockwise on screen, location 0 at startAngle (degrees,
// 0 = pointing right, 90 = pointing down) and 1 a full turn later.
struct AngularGradient {
    Gradient gradient;
    UnitPoint center = UnitPoint::center;
    double startAngle = 0;

    friend bool operator==(const AngularGradient&, const AngularGradient&) = default;
};

// What fills or strokes a shape: a colour or a gradient laid over the box.
using Paint = std::variant<Color, LinearGradient, RadialGradient, AngularGradient>;

// The brush for paint over box (gradients are placed relative to box).
QBrush brushFor(const Paint& paint, const QRectF& box);

// The paint's colour when it is a plain colour.
std::optional<Color> plainColor(const Paint& paint);

// Whether the paint draws nothing at all (clear colour or all stops clear).
bool isInvisible(const Paint& paint);

}  // namespace nuvora::ui
