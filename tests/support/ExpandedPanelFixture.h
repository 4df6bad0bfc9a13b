#pragma once

#include <gtest/gtest.h>

#include "support/FakeProcessSignaller.h"
#include "support/IslandViewModelFixture.h"
#include "ui/Layout.h"
#include "views/expanded/ExpandedContentView.h"
#include "views/expanded/ExpandedPanelActions.h"
#include "views/expanded/ExpandedPanelMotion.h"
#include "window/IslandSizing.h"

namespace nuvora::testing {

// A view model on virtual time, the panels' motion and actions on fakes, and
// the panel of an activity laid out in the space the expanded island gives it.
struct ExpandedPanelFixture : ::testing::Test {
    IslandViewModelFixture f;
    FakeProcessSignaller signaller;
    ExpandedPanelMotion motion{f.scheduler};
    ExpandedPanelActions actions{*f.vm, f.scheduler, motion, {&f.workspace, &signaller, &f.executor}};

    // The island's size for the expanded activity less the container's side insets.
    QSizeF contentSize(ActiveLiveActivity activity) const {
        IslandSizeInputs in = islandSizeInputs(*f.vm);
        in.presentation = IslandPresentationState::expanded(activity);
        const QSizeF island = islandTargetSize(in);
        return {island.width() - 2 * (f.settings.style() == IslandStyle::notch ? 22 : 12), island.height()};
    }
    expanded::Frame frame() const {
        expanded::Frame fr;
        fr.now = f.clock.now();
        fr.media = motion.mediaValues();
        fr.downloadRing = motion.downloadRing();
        fr.downloadBar = motion.downloadBar();
        fr.flightBar = motion.flightBar();
        fr.workspace = &f.workspace;
        return fr;
    }
    // Opens the activity's panel (the motion follows it) and lays it out.
    ui::LayoutResult open(ActiveLiveActivity activity) {
        if (f.presentation() != IslandPresentationState::expanded(activity)) f.vm->expand(activity);
        f.advance(0.01);
        return lay(activity);
    }
    // The panel as it stands, without changing what is shown.
    ui::LayoutResult lay(ActiveLiveActivity activity) {
        motion.show(activity, *f.vm);
        return ui::layout(ExpandedContentView{*f.vm, activity, frame()}.body(), contentSize(activity));
    }
};

}  // namespace nuvora::testing
