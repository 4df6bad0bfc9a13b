#include "window/IslandBackgroundShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>

#include "window/NotchShape.h"

namespace nuvora {

namespace {

// A continuous corner leaves the straight edge about 1.53 radii from the
// corner; this share of the extra length is the easing, the rest is a
// circular arc of the radius.
constexpr double kSmoothing = 0.528665;
constexpr double kMinSmoothing = 1e-6;

struct Corner {
    QPointF at;    // the rectangle's corner
    QPointF back;  // unit vector along the edge the outline arrives on, away from the corner
    QPointF out;   // unit vector along the edge it leaves on
    QPointF map(double u, double v) const { return at + u * back + v * out; }
};

// Draws one corner from (extent, 0) to (0, extent) in the corner's frame; the
// path already stands at (extent, 0).
void addCorner(QPainterPath& path, const Corner& c, double r, double smoothing) {
    if (smoothing < kMinSmoothing) {
        const double k = 4.0 / 3.0 * std::tan(std::numbers::pi / 8);  // a quarter circle as one cubic
        path.cubicTo(c.map(r - k * r, 0), c.map(0, r - k * r), c.map(0, r));
        return;
    }
    const double p = (1 + smoothing) * r;
    // The arc keeps the middle of the quarter circle; the easing curves turn
    // through beta each, starting flat on the edges.
    const double beta = smoothing * std::numbers::pi / 4;
    const double sinB = std::sin(beta);
    const double cosB = std::cos(beta);
    const double halfSin = std::sin(beta / 2);
    const double qu = r - r * sinB;
    const double qv = 2 * r * halfSin * halfSin;          // r (1 - cos beta), without cancellation
    const double x2 = qu + r * std::tan(beta / 2) * cosB;  // where the arc's tangent at q meets the edge
    const double x1 = p - 2 * (p - x2) / 3;
    path.cubicTo(c.map(x1, 0), c.map(x2, 0), c.map(qu, qv));

    const double theta = std::numbers::pi / 2 - 2 * beta;
    const double k = 4.0 / 3.0 * std::tan(theta / 4) * r;
    path.cubicTo(c.map(qu - k * cosB, qv + k * sinB), c.map(qv + k * sinB, qu - k * cosB), c.map(qv, qu));

    path.cubicTo(c.map(0, x2), c.map(0, x1), c.map(0, p));
}

}  // namespace

QPainterPath continuousRoundedRectPath(const QRectF& rect, double radius) {
    QPainterPath path;
    if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width()) ||
        !std::isfinite(rect.height()))
        return path;
    const QRectF r = rect.normalized();
    const double half = std::min(r.width(), r.height()) * 0.5;
    const double radiusUsed = radius > 0 && half > 0 ? std::min(radius, half) : 0;  // NaN fails radius > 0
    if (radiusUsed <= 0) {
        path.addRect(r);
        return path;
    }
    const double smoothing = std::clamp(half / radiusUsed - 1, 0.0, kSmoothing);
    const double p = smoothing < kMinSmoothing ? radiusUsed : (1 + smoothing) * radiusUsed;

    const Corner topLeft{r.topLeft(), {0, 1}, {1, 0}};
    const Corner topRight{r.topRight(), {-1, 0}, {0, 1}};
    const Corner bottomRight{r.bottomRight(), {0, -1}, {-1, 0}};
    const Corner bottomLeft{r.bottomLeft(), {1, 0}, {0, -1}};

    path.moveTo(topLeft.map(0, p));
    path.lineTo(topRight.map(p, 0));
    addCorner(path, topRight, radiusUsed, smoothing);
    path.lineTo(bottomRight.map(p, 0));
    addCorner(path, bottomRight, radiusUsed, smoothing);
    path.lineTo(bottomLeft.map(p, 0));
    addCorner(path, bottomLeft, radiusUsed, smoothing);
    path.lineTo(topLeft.map(p, 0));
    addCorner(path, topLeft, radiusUsed, smoothing);
    path.closeSubpath();
    return path;
}

QPainterPath IslandBackgroundShape::path(const QRectF& rect) const {
    // A frame asks for the same outline several times (drawing, reach, mask),
    // and a resting island asks again every frame: the last few are kept.
    struct Made {
        IslandStyle style;
        double cornerRadius;
        double topEarRadius;
        QRectF rect;
        QPainterPath path;
    };
    static std::array<std::optional<Made>, 4> made;
    static std::size_t next = 0;
    for (const auto& m : made) {
        if (m && m->style == style && m->cornerRadius == cornerRadius && m->topEarRadius == topEarRadius &&
            m->rect.topLeft() == rect.topLeft() && m->rect.size() == rect.size())
            return m->path;
    }
    QPainterPath path = style == IslandStyle::notch ? NotchShape{topEarRadius, cornerRadius}.path(rect)
                                                    : continuousRoundedRectPath(rect, cornerRadius);
    made[next] = Made{style, cornerRadius, topEarRadius, rect, path};
    next = (next + 1) % made.size();
    return path;
}

}  // namespace nuvora
