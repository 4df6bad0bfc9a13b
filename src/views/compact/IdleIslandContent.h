#pragma once

#include <vector>

#include "model/SettingsEnums.h"
#include "model/PrivacyIndicatorKind.h"
#include "ui/View.h"

namespace nuvora {

class IslandViewModel;

// What a resting island with nothing live shows: in island style, up to two
// privacy dots and an imitation camera lens at its right end; in notch style
// nothing (the dots sit in pills beside the notch).
struct IdleIslandContent {
    const IslandViewModel& viewModel;
    IslandStyle style;

    // The indicators drawn inside the island, in order.
    std::vector<PrivacyIndicatorKind> indicators() const;
    ui::View body() const;

    static ui::View lens();
};

}  // namespace nuvora
