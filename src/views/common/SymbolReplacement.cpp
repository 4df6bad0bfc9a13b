/*
 * Eases elapsed time into a progress, splits it into two overlapping shares, and scales and fades
 * the two symbols by them.
 */
#include "views/common/SymbolReplacement.h"

#include <algorithm>
#include <cmath>

#include "ui/TimingCurve.h"

namespace nuvora {

double SymbolReplacement::progressAfter(double elapsedSeconds) {
    if (!std::isfinite(elapsedSeconds)) return 1;
    // The time is turned into a share of kSeconds first: 0.15 s enters the curve as 0.5.
    return TimingCurve::easeInOut().at(elapsedSeconds / kSeconds);
}

// The old symbol is gone by two thirds of the way; the new one starts a third in.
double SymbolReplacement::outgoingShare(double progress) {
    return std::clamp(progress / (2.0 / 3.0), 0.0, 1.0);
}

double SymbolReplacement::incomingShare(double progress) {
    return std::clamp((progress - 1.0 / 3.0) / (2.0 / 3.0), 0.0, 1.0);
}

ui::View SymbolReplacement::body(const QString& name, const std::optional<QString>& replaced, double progress,
                                 const std::function<ui::View(const QString& name)>& draw) {
    // The negated test also catches a NaN progress, which then shows the new symbol alone.
    if (!replaced || *replaced == name || !(progress < 1)) return draw(name);
    const double p = std::max(progress, 0.0);
    // At p = 0.5 out is 0.75 and in is 0.25, so both symbols stand at scale 0.625 and opacity
    // 0.25.
    const double out = outgoingShare(p);
    const double in = incomingShare(p);
    return ui::ZStack({draw(*replaced).scaleEffect(1 - 0.5 * out).opacity(1 - out),
                       draw(name).scaleEffect(0.5 + 0.5 * in).opacity(in)});
}

}  // namespace nuvora
