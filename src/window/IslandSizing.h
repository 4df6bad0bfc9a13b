#pragma once

#include <QSizeF>

#include <cstddef>
#include <optional>

#include "model/ActiveLiveActivity.h"
#include "model/IslandPresentationState.h"
#include "model/SettingsEnums.h"

namespace nuvora {

class IslandViewModel;

// Everything the island's size and corner radius depend on, read fresh at each
// evaluation. Plain values, so the rule can be checked as a table.
struct IslandSizeInputs {
    IslandPresentationState presentation;
    IslandStyle style = IslandStyle::island;
    bool isHovered = false;
    // Widens the compact strip in notch style.
    std::optional<ActiveLiveActivity> primaryActivity;
    // The measured camera housing; a value that is not a finite number >= 0
    // counts as no housing (194 x 33).
    double notchWidth = 194;
    double notchHeight = 33;
    double sizeScale = 1.0;
    double widthOffset = 0.0;
    double heightOffset = 0.0;
    // Entries of PrivacyActivityMonitor::activeIndicators(showPrivacyIndicators,
    // false): the recording never widens the idle island.
    std::size_t privacyIndicatorCount = 0;
};

// The inputs as the view model, its settings and its privacy monitor hold them now.
IslandSizeInputs islandSizeInputs(const IslandViewModel& viewModel);

// The island body's size in points: the base size of the presentation and
// style, scaled, then raised to the style's unscaled minimum. Always finite and
// at least that minimum, whatever the scale and offsets.
QSizeF islandTargetSize(const IslandSizeInputs& in);

// The outline's corner radius in points: the rounded rectangle's radius in
// island style, the bottom corners' radius in notch style. Finite and >= 0.
double islandCornerRadius(const IslandSizeInputs& in);

}  // namespace nuvora
