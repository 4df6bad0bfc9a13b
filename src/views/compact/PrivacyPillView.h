#pragma once

#include <vector>

#include "model/SettingsEnums.h"
#include "model/PrivacyIndicatorKind.h"
#include "ui/View.h"

namespace nuvora {

class IslandViewModel;

// The privacy indicators carried beside the island, on each side; an empty
// side draws no pill.
struct OutsidePrivacyDots {
    std::vector<PrivacyIndicatorKind> left;
    std::vector<PrivacyIndicatorKind> right;

    friend bool operator==(const OutsidePrivacyDots&, const OutsidePrivacyDots&) = default;
};

// Which indicators go beside the island. The dots give way to the activity
// bubbles, and every active indicator the island itself does not draw gets a
// place in a pill.
OutsidePrivacyDots outsidePrivacyDots(const IslandViewModel& viewModel);

// A small black capsule of privacy dots beside the island.
struct PrivacyPillView {
    std::vector<PrivacyIndicatorKind> kinds;  // not empty
    IslandStyle style;
    double scale = 1;  // the island's size scale

    static double height(IslandStyle style, double scale) { return (style == IslandStyle::notch ? 14 : 15) * scale; }
    ui::View body() const;
};

}  // namespace nuvora
