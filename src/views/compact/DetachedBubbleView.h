#pragma once

#include <QString>

#include <optional>

#include "model/ActiveLiveActivity.h"
#include "model/SettingsEnums.h"
#include "ui/View.h"

namespace nuvora {

class IslandViewModel;

// A round bubble beside the compact island standing for a second or third
// live activity; clicking it expands the island to that activity.
struct DetachedBubbleView {
    const IslandViewModel& viewModel;
    ActiveLiveActivity activity;
    IslandStyle style;

    struct Metrics {
        double diameter;      // scaled
        double shadowRadius;  // not scaled
        double shadowY;
        double ringWidth;     // not scaled
        double ringInset;     // not scaled
        double iconBase;      // times the scale for the symbol sizes
        double artwork;       // scaled
    };
    static Metrics metrics(IslandStyle style, double scale);

    // The click target (also the node's identity) of the bubble for activity.
    static QString actionFor(ActiveLiveActivity activity);
    static std::optional<ActiveLiveActivity> activityForAction(const QString& action);

    ui::View body() const;

private:
    ui::View content(const Metrics& m, double scale) const;
};

}  // namespace nuvora
