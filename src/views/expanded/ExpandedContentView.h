#pragma once

#include <QString>

#include "model/ActiveLiveActivity.h"
#include "model/SettingsEnums.h"
#include "ui/Geometry.h"
#include "ui/View.h"
#include "views/expanded/ExpandedFrame.h"

namespace nuvora {

class IslandViewModel;

// The content of the expanded island: the panel of the activity, inside the
// insets every panel shares, filling the space the container gives it. The
// style and the notch height are read at each build.
struct ExpandedContentView {
    const IslandViewModel& viewModel;
    ActiveLiveActivity activity;
    expanded::Frame frame = {};

    ui::View body() const;

    // Below the camera housing in notch style; a fixed margin in island style.
    static ui::EdgeInsets insets(IslandStyle style, double notchHeight);
    // The id on the root of the activity's panel (its type name).
    static QString panelID(ActiveLiveActivity activity);
};

}  // namespace nuvora
