/*
 * Arranges the readouts' elements for the two island styles and holds their shared text and number
 * helpers. Readouts pass in finished elements with their measurements; the frame's style then
 * decides between clusters around the notch and one padded row.
 */
#include "views/hud/HUDLayout.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>

#include "views/common/SymbolReplacement.h"

namespace nuvora::hud {

using namespace ui;

// A notch of 196 gives a gap of 184; one of 100 would give 88 and is held at 140.
double notchGap(double notchWidth) { return std::max(notchWidth - 12, 140.0); }
double lockGap(double notchWidth) { return std::max(notchWidth - 16, 120.0); }

namespace {

View cluster(std::vector<View> elements, double width, Alignment alignment) {
    View content = elements.size() == 1 ? std::move(elements.front()) : HStack(VAlign::center, 6, std::move(elements));
    return content.frame({.width = width, .alignment = alignment});
}

}  // namespace

View splitLayout(const Frame& frame, const SplitMetrics& metrics, SplitContent content) {
    if (frame.isNotch()) {
        return HStack(VAlign::center, 0,
                      {cluster(std::move(content.left), metrics.leftWidth, Alignment::leading),
                       Spacer(notchGap(frame.notchWidth)),
                       cluster(std::move(content.right), metrics.rightWidth, Alignment::trailing)});
    }
    return HStack(VAlign::center, metrics.islandSpacing, std::move(content.island))
        .padding(EdgeInsets{0, metrics.islandInset, 0, metrics.islandInset});
}

View singleRow(const Frame& frame, double spacing, double inset, bool lowered, std::vector<View> items) {
    // With a notch height of 33 a lowered row starts 31 down; island style ignores the request.
    const double top = lowered && frame.isNotch() ? frame.notchHeight - 2 : 0;
    return HStack(VAlign::center, spacing, std::move(items)).padding(EdgeInsets{top, inset, 0, inset});
}

View replacingSymbol(const MotionValues& motion, const QString& name,
                     const std::function<View(const QString& name)>& draw) {
    return SymbolReplacement::body(name, motion.replacedSymbol, motion.replaceProgress, draw);
}

// The context string is part of the lookup key, so translations must be filed under it. Without a
// match Qt returns the English text.
QString localized(const char* english) { return QCoreApplication::translate("HUDContentView", english); }

long long roundedPercent(float level) {
    const float percent = level * 100.0f;
    if (!std::isfinite(percent)) return 0;
    // Limiting the value first keeps llround within its result type. A level of 0.125 gives 12.5
    // and reads 13.
    return std::llround(std::clamp(percent, -1e9f, 1e9f));
}

QString percentText(float level) { return QString::number(roundedPercent(level)) + QLatin1Char('%'); }

}  // namespace nuvora::hud
