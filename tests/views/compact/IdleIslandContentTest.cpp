/*
 * Lays out the idle island content in a strip 100 points wide and checks which privacy dots and
 * whether the lens appear for the style, the sensor state and the settings. The dot view and the
 * glow functions are tested apart from the model, since their results depend only on the arguments
 * passed in.
 */
#include <gtest/gtest.h>

#include "support/IslandViewModelFixture.h"
#include "window/GlowViews.h"
#include "views/compact/IdleIslandContent.h"
#include "views/compact/PrivacyDotView.h"
#include "ui/Layout.h"

namespace nuvora::testing {
namespace {

using K = PrivacyIndicatorKind;

struct IdleIslandContentTest : IslandViewModelFixture, ::testing::Test {
    ui::LayoutResult laidOut(IslandStyle style) {
        return ui::layout(IdleIslandContent{*vm, style}.body(), QSizeF(100, 34));
    }
};

// The order of the expected list counts: screen recording comes before camera, and camera before
// mic. In the first row location is active yet gets no entry. The third row shows that the two
// settings are separate, as hiding the privacy indicators leaves the recording dot. Notch style
// gives an empty list even with everything active.
TEST_F(IdleIslandContentTest, DotsInsideTheIslandByStyleAndSettings) {
    struct Case {
        bool camera, mic, location, recording, showPrivacy, showRecording;
        IslandStyle style;
        std::vector<K> expected;
    } cases[] = {
        {true, true, true, false, true, true, IslandStyle::island, {K::camera, K::mic}},
        {true, false, false, true, true, true, IslandStyle::island, {K::screenRecording, K::camera}},
        {true, true, false, true, false, true, IslandStyle::island, {K::screenRecording}},
        {false, false, false, false, true, true, IslandStyle::island, {}},
        {true, true, true, true, true, true, IslandStyle::notch, {}},
    };
    for (const auto& c : cases) {
        // All four sensor flags and both settings are written for each row, so nothing carries
        // over and the rows can be reordered.
        privacy.isCameraActive = c.camera;
        privacy.isMicActive = c.mic;
        privacy.isLocationActive = c.location;
        privacy.isScreenRecording = c.recording;
        settings.setShowPrivacyIndicators(c.showPrivacy);
        settings.setShowScreenRecordingDot(c.showRecording);
        EXPECT_EQ((IdleIslandContent{*vm, c.style}.indicators()), c.expected);
        const auto layout = laidOut(c.style);
        // The kind's raw value is also its layout id. This proves that the listed dots are really
        // drawn, while the comparison above settles which ones belong in the list.
        for (K kind : c.expected) EXPECT_NE(layout.findId(rawValue(kind)), nullptr);
    }
}

TEST_F(IdleIslandContentTest, LensSitsFourPointsFromTheRightEndInIslandStyleOnly) {
    const auto island = laidOut(IslandStyle::island);
    const ui::LaidOutNode* lens = island.findId(QStringLiteral("lens"));
    ASSERT_NE(lens, nullptr);
    // The strip is 100 wide, so a right edge at 96 leaves the four points. With its width of 10
    // the lens covers 86 to 96.
    EXPECT_DOUBLE_EQ(lens->frame.right(), 96);
    EXPECT_EQ(lens->frame.size(), QSizeF(10, 10));
    const auto notch = laidOut(IslandStyle::notch);
    EXPECT_EQ(notch.findId(QStringLiteral("lens")), nullptr);
}

TEST(PrivacyDotViewTest, SizesByKind) {
    const auto size = [](K kind, double s) {
        // An empty proposal offers no size, so the result is the dot's own size and not one
        // stretched to its surroundings.
        return ui::sizeThatFits(PrivacyDotView{kind, s}.body(), ui::ProposedSize{});
    };
    EXPECT_EQ(size(K::camera, 5), QSizeF(5, 5));
    EXPECT_EQ(size(K::screenRecording, 5), QSizeF(6, 6)) << "one point larger";
    // Location is drawn as a symbol, not a disc, so its size is read from the font: 6.5 for a dot
    // size of 5.
    const auto location = ui::layout(PrivacyDotView{K::location, 5}.body(), QSizeF(20, 20));
    const ui::LaidOutNode* symbol = location.findSymbol(QStringLiteral("location.fill"));
    ASSERT_NE(symbol, nullptr);
    EXPECT_DOUBLE_EQ(symbol->font.size, 6.5);
}

TEST(GlowViewsTest, BreathingAndTurning) {
    // One breath lasts 2.9 seconds: up to 1 at 1.45 and back to 0, passing one half at a quarter
    // of the period, 0.725.
    EXPECT_DOUBLE_EQ(AmbientRimGlowView::breathePhase(0), 0);
    EXPECT_NEAR(AmbientRimGlowView::breathePhase(1.45), 1, 1e-9);
    EXPECT_NEAR(AmbientRimGlowView::breathePhase(2.9), 0, 1e-9);
    EXPECT_NEAR(AmbientRimGlowView::breathePhase(0.725), 0.5, 1e-6);
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    const double a = assistantGlowAngle(t0);
    // The angle wraps at 360, so the plain difference can be negative. From 300, a turn of 280
    // ends at 220, a difference of -80; adding 360 before the fmod gives 280 again.
    EXPECT_NEAR(std::fmod(assistantGlowAngle(t0.addSecs(2)) - a + 360, 360), 280, 1e-6);
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 360);
}

}  // namespace
}  // namespace nuvora::testing
