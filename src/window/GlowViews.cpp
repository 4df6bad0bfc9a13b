#include "window/GlowViews.h"

#include <QHashFunctions>
#include <QTimeZone>

#include <cmath>

#include "ui/TimingCurve.h"

namespace nuvora {

ui::Shape outlineShape(const IslandBackgroundShape& shape) {
    // Keyed by what decides the path, so the blurred shadow and glows of an
    // outline at rest are drawn once.
    const std::size_t key = qHashMulti(0, static_cast<int>(shape.style), shape.cornerRadius, shape.topEarRadius);
    return ui::Shape::custom([shape](const QRectF& box) { return shape.path(box); }, key);
}

double AmbientRimGlowView::breathePhase(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return 0;
    const double cycle = std::fmod(seconds, 2 * kBreathSeconds) / kBreathSeconds;  // 0...2
    const double leg = cycle <= 1 ? cycle : 2 - cycle;
    return TimingCurve::easeInOut().at(leg);
}

namespace {
double glowOpacity(double breathe) { return 0.22 + 0.22 * breathe; }
double strokeOpacity(double breathe) { return 0.42 + 0.36 * breathe; }
}  // namespace

const QString AmbientRimGlowView::kIdentity = QStringLiteral("rim-glow");

ui::View AmbientRimGlowView::body() const {
    using namespace ui;
    const Shape outline = outlineShape(shape);
    // The breath fades each stroke as a whole, so each is drawn once and
    // only faded while it breathes.
    return ZStack({
               outline.stroke(color, 1.8).blur(2.6).opacity(glowOpacity(breathe)),
               outline.stroke(color, 0.85).drawingGroup().opacity(strokeOpacity(breathe)),
           })
        .opacity(isActive ? 1 : 0)
        .allowsHitTesting(false)
        .id(kIdentity);
}

bool AmbientRimGlowView::breatheLaidOut(ui::LaidOutNode& rim, double breathe) {
    if (rim.id != kIdentity || rim.children.size() != 2 || rim.children[0].kind != ui::NodeKind::blur ||
        rim.children[1].kind != ui::NodeKind::layer)
        return false;
    rim.children[0].opacity = glowOpacity(breathe);
    rim.children[1].opacity = strokeOpacity(breathe);
    return true;
}

double assistantGlowAngle(const QDateTime& now) {
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    const double seconds = static_cast<double>(reference.msecsTo(now)) / 1000.0;
    return std::fmod(std::fmod(seconds * 140.0, 360.0) + 360.0, 360.0);
}

ui::View SiriIntelligenceAuraView::body() const {
    using namespace ui;
    const Gradient rainbow{Color::rgb(1.0, 0.35, 0.65), Color::rgb(0.62, 0.35, 1.0), Color::rgb(0.25, 0.78, 1.0),
                           Color::rgb(1.0, 0.62, 0.28), Color::rgb(1.0, 0.35, 0.65)};
    return outlineShape(shape)
        .stroke(AngularGradient{rainbow, UnitPoint::center, angle}, 6)
        .blur(10)
        .opacity(0.9)
        .drawingGroup()
        .allowsHitTesting(false)
        .id(QStringLiteral("assistant-aura"));
}

ui::View SiriIntelligenceBorderView::body() const {
    using namespace ui;
    const Gradient rainbow{Color::rgb(1.0, 0.42, 0.72), Color::rgb(0.65, 0.42, 1.0), Color::rgb(0.32, 0.85, 1.0),
                           Color::rgb(1.0, 0.68, 0.32), Color::rgb(1.0, 0.42, 0.72)};
    return outlineShape(shape)
        .stroke(AngularGradient{rainbow, UnitPoint::center, angle}, 1.8)
        .drawingGroup()
        .allowsHitTesting(false)
        .id(QStringLiteral("assistant-border"));
}

}  // namespace nuvora
