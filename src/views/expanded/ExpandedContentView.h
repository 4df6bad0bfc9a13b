#pragma once

#include "model/ActiveLiveActivity.h"
#include "ui/View.h"

namespace nuvora {

class IslandViewModel;

// The content of the expanded island for one activity. For now every activity
// shows its symbol and name; the panels with their controls follow.
struct ExpandedContentView {
    const IslandViewModel& viewModel;
    ActiveLiveActivity activity;

    ui::View body() const;
};

}  // namespace nuvora
