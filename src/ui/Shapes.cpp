#include "ui/Shapes.h"

#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>

namespace nuvora::ui {

namespace {

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// One corner as points in units of the radius: x runs back along the edge the
// outline arrives on, y along the edge it leaves by, both from the corner.
struct CornerPoints {
    std::array<QPointF, 13> p;  // start, then (c1, c2, end) x3 curves with lines between
};

// The continuous corner: curve, short line, symmetric middle curve, short line, curve.
constexpr double kExtent = 1.52866483;
const CornerPoints kContinuous{{{
    {kExtent, 0},
    {1.08849323, 0}, {0.86840689, 0}, {0.66993427, 0.06549600},
    {0.63149399, 0.07491100},
    {0.37282392, 0.16905899}, {0.16906013, 0.37282392}, {0.07491100, 0.63149399},
    {0.06549600, 0.66993427},
    {0, 0.86840689}, {0, 1.08849323}, {0, kExtent},
    {0, 0},  // unused
}}};

// A quarter circle in the same structure (degenerate outer curves), so the
// two can be blended point by point.
constexpr double kKappa = 0.5522847498;
const CornerPoints kCircular{{{
    {1, 0},
    {1, 0}, {1, 0}, {1, 0},
    {1, 0},
    {1 - kKappa, 0}, {0, 1 - kKappa}, {0, 1},
    {0, 1},
    {0, 1}, {0, 1}, {0, 1},
    {0, 0},
}}};

void addCorner(QPainterPath& path, const QPointF& corner, const QPointF& back, const QPointF& forward, double r,
               double smoothing, bool first) {
    auto at = [&](int i) {
        const QPointF q = kCircular.p[static_cast<std::size_t>(i)] * (1 - smoothing) +
                          kContinuous.p[static_cast<std::size_t>(i)] * smoothing;
        return corner + back * (q.x() * r) + forward * (q.y() * r);
    };
    if (first)
        path.moveTo(at(0));
    else
        path.lineTo(at(0));
    path.cubicTo(at(1), at(2), at(3));
    path.lineTo(at(4));
    path.cubicTo(at(5), at(6), at(7));
    path.lineTo(at(8));
    path.cubicTo(at(9), at(10), at(11));
}

QPainterPath ellipseArc(const QRectF& box, double from, double to) {
    QPainterPath path;
    if (to <= from) return path;
    // Qt's angles turn counter-clockwise on screen; negate for clockwise.
    path.arcMoveTo(box, -from * 360);
    path.arcTo(box, -from * 360, -(to - from) * 360);
    return path;
}

QRectF centredSquare(const QRectF& box) {
    const double side = std::min(box.width(), box.height());
    return {box.center().x() - side / 2, box.center().y() - side / 2, side, side};
}

}  // namespace

QPen penFor(const StrokeStyle& style, const QBrush& brush) {
    const double width = std::max(0.0, finiteOr(style.lineWidth, 1));
    QPen pen(brush, width);
    switch (style.cap) {
        case LineCap::butt: pen.setCapStyle(Qt::FlatCap); break;
        case LineCap::round: pen.setCapStyle(Qt::RoundCap); break;
        case LineCap::square: pen.setCapStyle(Qt::SquareCap); break;
    }
    switch (style.join) {
        case LineJoin::miter: pen.setJoinStyle(Qt::MiterJoin); break;
        case LineJoin::round: pen.setJoinStyle(Qt::RoundJoin); break;
        case LineJoin::bevel: pen.setJoinStyle(Qt::BevelJoin); break;
    }
    pen.setMiterLimit(std::max(1.0, finiteOr(style.miterLimit, 10)));
    if (!style.dash.empty() && width > 0) {
        // Qt measures dashes in line widths.
        QList<qreal> pattern;
        for (double d : style.dash) pattern.append(std::max(0.0, finiteOr(d, 0)) / width);
        if (pattern.size() % 2 == 1) pattern.append(pattern);
        pen.setDashPattern(pattern);
        pen.setDashOffset(finiteOr(style.dashPhase, 0) / width);
    }
    return pen;
}

Shape Shape::rectangle() { return Shape(); }

Shape Shape::roundedRectangle(double radius, CornerStyle style) {
    Shape s;
    s.kind_ = Kind::roundedRectangle;
    s.radius_ = std::max(0.0, finiteOr(radius, 0));
    s.style_ = style;
    return s;
}

Shape Shape::capsule(CornerStyle style) {
    Shape s;
    s.kind_ = Kind::capsule;
    s.style_ = style;
    return s;
}

Shape Shape::circle() {
    Shape s;
    s.kind_ = Kind::circle;
    return s;
}

Shape Shape::ellipse() {
    Shape s;
    s.kind_ = Kind::ellipse;
    return s;
}

Shape Shape::custom(PathFunction path) {
    Shape s;
    s.kind_ = Kind::custom;
    if (path) s.custom_ = std::make_shared<const PathFunction>(std::move(path));
    return s;
}

Shape Shape::custom(PathFunction path, std::size_t key) {
    Shape s = custom(std::move(path));
    s.customKey_ = key;
    return s;
}

Shape Shape::inset(double amount) const {
    Shape s = *this;
    s.inset_ += finiteOr(amount, 0);
    return s;
}

Shape Shape::trim(double from, double to) const {
    Shape s = *this;
    const double a = std::clamp(finiteOr(from, 0), 0.0, 1.0);
    const double b = std::clamp(finiteOr(to, 1), 0.0, 1.0);
    // A trim of a trim takes the fraction of the part already kept.
    const double span = trimTo_ - trimFrom_;
    s.trimFrom_ = trimFrom_ + a * span;
    s.trimTo_ = trimFrom_ + b * span;
    return s;
}

Shape Shape::rotation(double degrees) const {
    Shape s = *this;
    s.rotation_ += finiteOr(degrees, 0);
    return s;
}

QPainterPath Shape::path(const QRectF& box) const {
    QRectF r = box.normalized().adjusted(inset_, inset_, -inset_, -inset_);
    if (r.width() < 0 || r.height() < 0) r = QRectF(r.center(), QSizeF(0, 0));
    QPainterPath p;
    const bool trimmedArc = isTrimmed() && (kind_ == Kind::circle || kind_ == Kind::ellipse);
    switch (kind_) {
        case Kind::rectangle: p.addRect(r); break;
        case Kind::roundedRectangle:
            if (style_ == CornerStyle::continuous) {
                p = shapes::continuousRoundedRect(r, radius_);
            } else {
                const double rad = std::min({radius_, r.width() / 2, r.height() / 2});
                p.addRoundedRect(r, rad, rad);
            }
            break;
        case Kind::capsule: {
            const double rad = std::min(r.width(), r.height()) / 2;
            if (style_ == CornerStyle::continuous)
                p = shapes::continuousRoundedRect(r, rad);
            else
                p.addRoundedRect(r, rad, rad);
            break;
        }
        case Kind::circle:
            p = trimmedArc ? ellipseArc(centredSquare(r), trimFrom_, trimTo_) : ellipseArc(centredSquare(r), 0, 1);
            if (!trimmedArc) p.closeSubpath();
            break;
        case Kind::ellipse:
            p = trimmedArc ? ellipseArc(r, trimFrom_, trimTo_) : ellipseArc(r, 0, 1);
            if (!trimmedArc) p.closeSubpath();
            break;
        case Kind::custom:
            if (custom_ && *custom_) p = (*custom_)(r);
            break;
    }
    if (isTrimmed() && !trimmedArc) p = shapes::trimmed(p, trimFrom_, trimTo_);
    if (kind_ != Kind::custom) p.setFillRule(Qt::WindingFill);
    if (rotation_ != 0) {
        const QPointF c = box.center();
        const QTransform t =
            QTransform::fromTranslate(-c.x(), -c.y()) * QTransform().rotate(rotation_) * QTransform::fromTranslate(c.x(), c.y());
        p = t.map(p);
    }
    return p;
}

namespace shapes {

QPainterPath continuousRoundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    const QRectF r = rect.normalized();
    const double half = std::min(r.width(), r.height()) / 2;
    const double rad = std::clamp(finiteOr(radius, 0), 0.0, half);
    if (rad <= 0) {
        path.addRect(r);
        return path;
    }
    // 0: circular corners, 1: the full easing; in between where it does not fit.
    const double smoothing = std::clamp((half / rad - 1) / (kExtent - 1), 0.0, 1.0);
    addCorner(path, r.topRight(), {-1, 0}, {0, 1}, rad, smoothing, true);
    addCorner(path, r.bottomRight(), {0, -1}, {-1, 0}, rad, smoothing, false);
    addCorner(path, r.bottomLeft(), {1, 0}, {0, -1}, rad, smoothing, false);
    addCorner(path, r.topLeft(), {0, 1}, {1, 0}, rad, smoothing, false);
    path.closeSubpath();
    return path;
}

QPainterPath trimmed(const QPainterPath& path, double from, double to) {
    QPainterPath out;
    const double a = std::clamp(finiteOr(from, 0), 0.0, 1.0);
    const double b = std::clamp(finiteOr(to, 1), 0.0, 1.0);
    if (b <= a) return out;
    const QList<QPolygonF> polygons = path.toSubpathPolygons();
    double total = 0;
    for (const QPolygonF& poly : polygons)
        for (qsizetype i = 1; i < poly.size(); ++i) total += QLineF(poly[i - 1], poly[i]).length();
    if (total <= 0) return out;
    const double start = a * total;
    const double end = b * total;
    double walked = 0;
    for (const QPolygonF& poly : polygons) {
        bool drawing = false;
        for (qsizetype i = 1; i < poly.size(); ++i) {
            const QLineF seg(poly[i - 1], poly[i]);
            const double len = seg.length();
            const double s0 = walked;
            const double s1 = walked + len;
            walked = s1;
            if (len <= 0 || s1 < start || s0 > end) {
                drawing = false;
                continue;
            }
            const double t0 = std::max(0.0, (start - s0) / len);
            const double t1 = std::min(1.0, (end - s0) / len);
            if (!drawing) {
                out.moveTo(seg.pointAt(t0));
                drawing = true;
            }
            out.lineTo(seg.pointAt(t1));
        }
    }
    return out;
}

}  // namespace shapes

}  // namespace nuvora::ui
