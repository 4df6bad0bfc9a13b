#include "views/common/InteractiveProgressBar.h"

#include <algorithm>
#include <cmath>

namespace nuvora {

namespace {

double clampedFraction(double value) {
    if (!std::isfinite(value)) return 0;
    return std::clamp(value, 0.0, 1.0);
}

}  // namespace

double InteractiveProgressBar::totalHeight(double height) { return std::max(height + 6, 14.0); }

double InteractiveProgressBar::fractionAt(double x, double width) {
    if (!std::isfinite(width) || width < 1) return clampedFraction(x);
    return clampedFraction(x / width);
}

double InteractiveProgressBar::fillWidth(double width, double fraction, double height) {
    return std::max(height, width * clampedFraction(fraction));
}

double InteractiveProgressBar::shownFraction() const {
    return clampedFraction(drag.isDragging ? drag.dragProgress : progress);
}

double InteractiveProgressBar::thickness() const { return drag.isDragging ? height + 2.5 : height; }

void InteractiveProgressBar::dragChanged(double x, double width) {
    if (!onSeek) return;
    drag.isDragging = true;
    drag.dragProgress = fractionAt(x, width);
}

void InteractiveProgressBar::dragEnded(double x, double width) {
    if (!onSeek) return;
    const double fraction = fractionAt(x, width);
    drag.isDragging = false;
    onSeek(fraction);
}

ui::View InteractiveProgressBar::body() const { return body(shownFraction(), thickness()); }

ui::View InteractiveProgressBar::body(double fraction, double thicknessNow) const {
    using namespace ui;
    const double rest = height;
    if (!std::isfinite(thicknessNow)) thicknessNow = thickness();
    const Color fill = tint;
    View bar = GeometryReader([fraction, thicknessNow, rest, fill](const QSizeF& size) {
        return ZStack(Alignment::leading,
                      {Capsule().fill(Color::white(0.18)).frame({.maxWidth = infinity}).id(QStringLiteral("track")),
                       Capsule()
                           .fill(fill)
                           .frame({.width = fillWidth(size.width(), fraction, rest)})
                           .id(QStringLiteral("fill"))})
            .frame({.height = thicknessNow, .maxWidth = infinity})
            .frame({.maxWidth = infinity, .maxHeight = infinity});
    });
    bar = bar.frame({.height = totalHeight(height), .maxWidth = infinity});
    if (onSeek) bar = bar.action(kSeekAction);
    return bar;
}

void InteractiveProgressBar::Motion::update(const InteractiveProgressBar& bar) {
    if (!started_) {
        started_ = true;
        fill_.snap(bar.shownFraction());
        thickness_.snap(bar.thickness());
        return;
    }
    if (bar.drag.isDragging) {
        fill_.snap(bar.shownFraction());
    } else {
        fill_.setTarget(bar.shownFraction(), kFillSpring);
    }
    thickness_.setTarget(bar.thickness(), kThicknessSpring);
}

bool InteractiveProgressBar::Motion::step(double dt) {
    const bool a = fill_.step(dt);
    const bool b = thickness_.step(dt);
    return a || b;
}

}  // namespace nuvora
