#pragma once

#include <QPainterPath>
#include <QPen>
#include <QRectF>

#include <functional>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "ui/Gradient.h"

namespace nuvora::ui {

class View;

// Circular corners are quarter circles; continuous corners ease into the
// straight edges (a squircle-like curve starting ~1.53 radii from the corner).
enum class CornerStyle { circular, continuous };

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

struct StrokeStyle {
    double lineWidth = 1;
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
    double miterLimit = 10;
    std::vector<double> dash = {};  // on/off lengths in points; empty: solid
    double dashPhase = 0;

    friend bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

// A pen for style (brush left to the caller).
QPen penFor(const StrokeStyle& style, const QBrush& brush);

// A shape is an outline for any box: built once, asked for its path in the
// box it is given at layout. Values; cheap to copy.
class Shape {
public:
    enum class Kind { rectangle, roundedRectangle, capsule, circle, ellipse, custom };
    using PathFunction = std::function<QPainterPath(const QRectF& box)>;

    static Shape rectangle();
    static Shape roundedRectangle(double radius, CornerStyle style = CornerStyle::circular);
    static Shape capsule(CornerStyle style = CornerStyle::circular);
    static Shape circle();  // the largest circle centred in the box
    static Shape ellipse();
    static Shape custom(PathFunction path);
    // A custom shape whose outline is decided by key alone: equal keys draw
    // the same path in the same box, so drawings of it can be reused.
    static Shape custom(PathFunction path, std::size_t key);

    // The shape drawn in a box shrunk by amount on every side.
    Shape inset(double amount) const;
    // The part of the outline between two fractions of its length (0...1);
    // circles and ellipses start at 3 o'clock and run clockwise.
    Shape trim(double from, double to) const;
    // Turned about the box's centre (degrees, clockwise on screen).
    Shape rotation(double degrees) const;

    QPainterPath path(const QRectF& box) const;

    // The shape as a view that takes the space it is offered (View.h).
    View fill(const Paint& paint) const;
    View stroke(const Paint& paint, double lineWidth = 1) const;
    View stroke(const Paint& paint, const StrokeStyle& style) const;
    // A stroke kept inside the box (the outline inset by half the line).
    View strokeBorder(const Paint& paint, double lineWidth = 1) const;

    Kind kind() const { return kind_; }
    double cornerRadius() const { return radius_; }
    CornerStyle cornerStyle() const { return style_; }
    double insetAmount() const { return inset_; }
    double trimFrom() const { return trimFrom_; }
    double trimTo() const { return trimTo_; }
    double rotationDegrees() const { return rotation_; }
    // What decides a custom shape's outline, when its maker said.
    std::optional<std::size_t> customKey() const { return customKey_; }
    bool isTrimmed() const { return trimFrom_ > 0 || trimTo_ < 1; }
    // A plain axis-aligned rectangle: clipping to it needs no mask.
    bool isPlainRectangle() const { return kind_ == Kind::rectangle && !isTrimmed() && rotation_ == 0; }

private:
    Shape() = default;
    Kind kind_ = Kind::rectangle;
    double radius_ = 0;
    CornerStyle style_ = CornerStyle::circular;
    double inset_ = 0;
    double trimFrom_ = 0;
    double trimTo_ = 1;
    double rotation_ = 0;
    std::shared_ptr<const PathFunction> custom_;
    std::optional<std::size_t> customKey_;
};

inline Shape Rectangle() { return Shape::rectangle(); }
inline Shape RoundedRectangle(double radius, CornerStyle style = CornerStyle::circular) {
    return Shape::roundedRectangle(radius, style);
}
inline Shape Capsule(CornerStyle style = CornerStyle::circular) { return Shape::capsule(style); }
inline Shape Circle() { return Shape::circle(); }
inline Shape Ellipse() { return Shape::ellipse(); }

namespace shapes {

// A rounded rectangle with continuous corners; the radius is held to half the
// shorter side, and where the full easing does not fit it blends toward
// circular corners, so an animated radius never jumps.
QPainterPath continuousRoundedRect(const QRectF& rect, double radius);

// The part of path between fractions from and to of its total length, as open
// polylines (curves flattened).
QPainterPath trimmed(const QPainterPath& path, double from, double to);

}  // namespace shapes

}  // namespace nuvora::ui
