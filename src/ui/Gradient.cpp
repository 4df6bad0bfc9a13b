#include "ui/Gradient.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace nuvora::ui {

namespace {

double clampedLocation(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

QGradientStops qtStops(const Gradient& g, bool reversed) {
    QGradientStops out;
    out.reserve(static_cast<qsizetype>(g.stops.size()));
    for (const GradientStop& s : g.stops) {
        const double at = clampedLocation(s.location);
        out.append({reversed ? 1 - at : at, s.color.toQColor()});
    }
    // Qt needs ascending positions; equal positions keep their given order.
    std::stable_sort(out.begin(), out.end(), [](const QGradientStop& a, const QGradientStop& b) { return a.first < b.first; });
    return out;
}

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

Gradient::Gradient(std::initializer_list<Color> colors) {
    const auto n = colors.size();
    std::size_t i = 0;
    for (const Color& c : colors) {
        stops.push_back({c, n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0});
        ++i;
    }
}

QBrush brushFor(const Paint& paint, const QRectF& box) {
    if (const auto* c = std::get_if<Color>(&paint)) return QBrush(c->toQColor());
    if (const auto* g = std::get_if<LinearGradient>(&paint)) {
        QLinearGradient q(g->startPoint.in(box), g->endPoint.in(box));
        q.setStops(qtStops(g->gradient, false));
        return QBrush(q);
    }
    if (const auto* g = std::get_if<RadialGradient>(&paint)) {
        const QPointF c = g->center.in(box);
        const double outer = std::max(0.0, finiteOr(g->endRadius, 0));
        const double inner = std::clamp(finiteOr(g->startRadius, 0), 0.0, outer);
        QRadialGradient q(c, outer, c, inner);
        q.setStops(qtStops(g->gradient, false));
        return QBrush(q);
    }
    const auto& g = std::get<AngularGradient>(paint);
    // Qt turns counter-clockwise on screen from its angle; mirrored stops and
    // a negated angle make the turn clockwise from startAngle.
    QConicalGradient q(g.center.in(box), -finiteOr(g.startAngle, 0));
    q.setStops(qtStops(g.gradient, true));
    return QBrush(q);
}

std::optional<Color> plainColor(const Paint& paint) {
    if (const auto* c = std::get_if<Color>(&paint)) return *c;
    return std::nullopt;
}

bool isInvisible(const Paint& paint) {
    if (const auto* c = std::get_if<Color>(&paint)) return !(c->opacity > 0);
    const Gradient& g = std::visit(
        [](const auto& v) -> const Gradient& {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, Color>) {
                static const Gradient none;
                return none;
            } else {
                return v.gradient;
            }
        },
        paint);
    return std::none_of(g.stops.begin(), g.stops.end(), [](const GradientStop& s) { return s.color.opacity > 0; });
}

}  // namespace nuvora::ui
