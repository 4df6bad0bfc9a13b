#pragma once

#include "core/SettingsEnums.h"
#include "ui/View.h"

namespace nuvora {

class IslandViewModel;

// The compact strip of the first live activity. For now it shows the
// activity's symbol and name; with no activity it falls back to the idle
// content.
struct CompactContentView {
    const IslandViewModel& viewModel;
    IslandStyle style;

    ui::View body() const;
};

}  // namespace nuvora
