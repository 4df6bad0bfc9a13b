#include <gtest/gtest.h>

#include "system/PrivacyActivityMonitor.h"

namespace nuvora::testing {
namespace {

using Kind = PrivacyIndicatorKind;

TEST(PrivacyActivityMonitorTest, ActiveIndicatorsOrderAndGating) {
    const struct {
        bool recording, camera, mic, location, showPrivacy, showRecording;
        std::vector<Kind> expected;
    } cases[] = {
        {true, true, true, true, true, true, {Kind::screenRecording, Kind::camera, Kind::mic, Kind::location}},
        {true, true, true, true, false, true, {Kind::screenRecording}},
        {true, true, true, true, true, false, {Kind::camera, Kind::mic, Kind::location}},
        {true, false, false, false, false, false, {}},
        {false, false, true, true, true, true, {Kind::mic, Kind::location}},
        {false, false, false, false, true, true, {}},
    };
    PrivacyActivityMonitor monitor;
    for (const auto& c : cases) {
        monitor.isScreenRecording = c.recording;
        monitor.isCameraActive = c.camera;
        monitor.isMicActive = c.mic;
        monitor.isLocationActive = c.location;
        EXPECT_EQ(monitor.activeIndicators(c.showPrivacy, c.showRecording), c.expected);
    }
}

TEST(PrivacyActivityMonitorTest, KindRawValuesAreTheirIdentity) {
    EXPECT_EQ(enumId(Kind::screenRecording), QStringLiteral("screenRecording"));
    EXPECT_EQ(fromRawValue<Kind>(u"mic"), Kind::mic);
    EXPECT_EQ(fromRawValue<Kind>(u"Mic"), std::nullopt);
    EXPECT_EQ(allCases<Kind>(), (std::array{Kind::camera, Kind::mic, Kind::location, Kind::screenRecording}));
}

}  // namespace
}  // namespace nuvora::testing
