#pragma once

#include <QString>

#include <optional>

#include "base/Time.h"
#include "model/HUDAlert.h"
#include "model/SettingsEnums.h"
#include "ui/SpringMotion.h"
#include "ui/TimingCurve.h"
#include "views/hud/HUDLayout.h"
#include "views/common/InteractiveProgressBar.h"
#include "views/common/SymbolReplacement.h"

namespace nuvora::hud {

// What the host animates while a readout is shown: the level bar's fill and
// thickness (and its drag), the rings' arc, the padlock's scale and symbol
// replacement. An alert of the kind already shown moves these from where they
// stand; the first alert, or one of another kind, starts at rest on its own
// values. Main thread only; the host steps it from its frame ticks.
class HUDMotion {
public:
    static constexpr double kRingSeconds = 0.2;
    static constexpr Spring kLockSpring{0.34, 0.58, 0};
    static constexpr double kReplaceSeconds = SymbolReplacement::kSeconds;

    // The readout now on screen, in style, at monotonic time now. Calling it
    // again with the same alert changes nothing.
    void show(const HUDAlert& alert, IslandStyle style, Duration now);
    // No readout on screen: everything is dropped.
    void clear();
    std::optional<HUDAlert::Kind> kind() const { return kind_; }

    // The bar is dragged to fraction (0...1) of its width; ending the drag
    // lets the fill spring back to the alert's level. Only volume and
    // brightness readouts have a bar; for others these do nothing.
    void dragChanged(double fraction);
    void dragEnded();
    bool isDragging() const { return drag_.isDragging; }

    // Advances the springs by dt seconds.
    void step(double dt);
    bool isAnimating(Duration now) const;

    MotionValues values(Duration now) const;

private:
    void updateBar();
    void retargetRing(std::optional<double> target, Duration now);
    void retargetSymbol(const std::optional<QString>& symbol, Duration now);

    std::optional<HUDAlert::Kind> kind_;

    // Volume and brightness.
    double barProgress_ = 0;
    double barHeight_ = 5;
    InteractiveProgressBar::DragState drag_{};
    std::optional<InteractiveProgressBar::Motion> bar_;

    // Audio device and AirDrop.
    std::optional<TimedAnimation> ring_;

    // Screen lock.
    std::optional<SpringMotion> lock_;

    // Volume, Face ID and screen lock.
    std::optional<QString> symbol_;
    std::optional<QString> replaced_;
    TimedAnimation replace_{1, 1, 0, TimingCurve::linear(), Duration{}};
};

}  // namespace nuvora::hud
