#pragma once

#include <gtest/gtest.h>

#include "model/AppSettings.h"
#include "support/FakeSettingsBackend.h"
#include "views/hud/HUDLayout.h"

namespace nuvora::testing {

// Settings of the test's own and the frames a readout is drawn in.
struct HUDFrameFixture : ::testing::Test {
    FakeSettingsBackend store;
    AppSettings settings{store};

    hud::Frame frame(IslandStyle style, double notchWidth = 196, double notchHeight = 33) const {
        hud::Frame f;
        f.style = style;
        f.notchWidth = notchWidth;
        f.notchHeight = notchHeight;
        f.settings = &settings;
        return f;
    }
    hud::Frame notch(double notchWidth = 196) const { return frame(IslandStyle::notch, notchWidth); }
    hud::Frame island() const { return frame(IslandStyle::island); }
};

}  // namespace nuvora::testing
