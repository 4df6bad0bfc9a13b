#include "window/NotchShape.h"

#include <algorithm>
#include <cmath>

namespace nuvora {

namespace {

// Within [0, limit]; NaN gives 0 (std::min/max would pass it through).
double clampRadius(double radius, double limit) {
    if (!(radius > 0) || !(limit > 0)) return 0;
    return std::min(radius, limit);
}

bool isFinite(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

}  // namespace

NotchShape::Radii NotchShape::clampedRadii(const QRectF& rect) const {
    const QRectF r = rect.normalized();
    const double w = r.width();
    const double h = r.height();
    const double t = clampRadius(topCornerRadius, std::min(w * 0.25, h * 0.5));
    const double b = clampRadius(bottomCornerRadius, std::min((w - 2 * t) * 0.5, h - t));
    return {t, b};
}

QPainterPath NotchShape::path(const QRectF& rect) const {
    QPainterPath path;
    if (!isFinite(rect)) return path;
    const QRectF r = rect.normalized();
    const auto [t, b] = clampedRadii(r);
    const double minX = r.left();
    const double maxX = r.right();
    const double minY = r.top();
    const double maxY = r.bottom();

    path.moveTo(minX, minY);
    path.quadTo(QPointF(minX + t, minY), QPointF(minX + t, minY + t));
    path.lineTo(minX + t, maxY - b);
    path.quadTo(QPointF(minX + t, maxY), QPointF(minX + t + b, maxY));
    path.lineTo(maxX - t - b, maxY);
    path.quadTo(QPointF(maxX - t, maxY), QPointF(maxX - t, maxY - b));
    path.lineTo(maxX - t, minY + t);
    path.quadTo(QPointF(maxX - t, minY), QPointF(maxX, minY));
    path.closeSubpath();
    return path;
}

}  // namespace nuvora
