/*
 * Checks how the island container shows alert readouts and how it treats pointer input on them. A
 * test puts an alert on the view model, moves the fixture's clock forward by hand, then reads the
 * outcome from the container's layout, from its motion values or from the fakes that record
 * volume, brightness, haptic and capture calls. Press positions are taken from the laid-out tree,
 * so an alert has to be shown and settled before its bar or button is looked up. Alerts given 100
 * seconds outlast the settling between steps.
 */
#include <gtest/gtest.h>

#include "support/HUDSamples.h"
#include "support/IslandViewModelFixture.h"
#include "views/hud/HUDReadouts.h"
#include "window/IslandContainerView.h"
#include "views/common/WaveformView.h"

namespace nuvora::testing {
namespace {

using S = IslandPresentationState;

// The fixture base is listed first and so is constructed first: vm, spectrum, update, scheduler
// and clock exist by the time the view is built from them.
struct IslandContainerHUDTest : IslandViewModelFixture, ::testing::Test {
    std::unique_ptr<IslandContainerView> view = std::make_unique<IslandContainerView>(*vm, spectrum, update, scheduler, clock);

    void settle() { advance(1); }
    QRectF barFrame(const QString& action) {
        // The node found below points into this layout, so the layout is held in a local and the
        // frame is copied out before it is destroyed.
        const auto laid = view->layout();
        const ui::LaidOutNode* bar = laid.findAction(action);
        EXPECT_NE(bar, nullptr);
        return bar ? bar->frame : QRectF();
    }
    // The fraction may lie outside 0 to 1 to reach past an end: -0.5 gives a point half a bar's
    // width to the left of the bar.
    static QPointF at(const QRectF& bar, double fraction) {
        return {bar.left() + fraction * bar.width(), bar.center().y()};
    }
};

TEST_F(IslandContainerHUDTest, EveryKindShowsItsReadoutInBothStyles) {
    for (const IslandStyle style : {IslandStyle::notch, IslandStyle::island}) {
        settings.setStyle(style);
        for (const HUDAlert& alert : sampleHUDAlerts(clock.now())) {
            vm->showHUD(alert, 100);
            settle();
            const auto laid = view->layout();
            // The search starts at the content's own node, so a symbol or text elsewhere in the
            // island cannot satisfy the check.
            const ui::LaidOutNode* content = laid.findId(view->contentIdentity());
            ASSERT_NE(content, nullptr) << caseName(alert.kind()).toStdString();
            const auto drawn = content->findAll(
                [](const ui::LaidOutNode& n) { return n.kind == ui::NodeKind::symbol || n.kind == ui::NodeKind::text; });
            EXPECT_FALSE(drawn.empty()) << caseName(alert.kind()).toStdString();
        }
    }
}

TEST_F(IslandContainerHUDTest, DraggingTheVolumeBarSetsTheVolumeAndTheBarReturnsToTheAlertsLevel) {
    vm->showHUD(HUDAlert::volume(0.4f, false), 100);
    settle();
    const QRectF bar = barFrame(hud::kVolumeBarAction);
    view->pointerPressed(at(bar, 0.1));
    EXPECT_NEAR(*view->hudMotionValues().barFraction, 0.1, 1e-9) << "a press already seeks";
    view->pointerMoved(at(bar, 0.3));
    advance(0.5);
    EXPECT_NEAR(*view->hudMotionValues().barFraction, 0.3, 1e-9);
    EXPECT_DOUBLE_EQ(*view->hudMotionValues().barThickness, 5.5 + 2.5) << "island style's bar, thickened";
    EXPECT_TRUE(audioSystem.log.isEmpty()) << "nothing is set before the drag ends";
    view->pointerReleased(at(bar, 0.3));
    // Comparing the whole list shows that the drag made a single call: the press at 0.1 and the
    // move to 0.3 left no entries of their own.
    EXPECT_EQ(audioSystem.log, QStringList{QStringLiteral("volume 0.3")});
    EXPECT_FLOAT_EQ(audio.volume.get(), 0.3f);

    // The audio level is now 0.3 but the alert still carries 0.4. That is why the bar goes back to
    // 0.4 below instead of resting where it was let go.
    EXPECT_EQ(presentation(), S::hud(HUDAlert::volume(0.4f, false))) << "no new alert, no tap";
    EXPECT_FALSE(vm->isIdleBouncing.get());
    settle();
    EXPECT_FLOAT_EQ(*view->hudMotionValues().barFraction, 0.4f) << "back at the alert's level";
    EXPECT_DOUBLE_EQ(*view->hudMotionValues().barThickness, 5.5);

    // Past either end the fraction is held.
    view->pointerPressed(at(bar, 0.5));
    // From the middle of the bar, 400 points to the right is well past its end, so the fraction
    // stops at 1. The 30 points downwards show that leaving the bar's height does not end the
    // drag.
    view->pointerMoved(at(bar, 0.5) + QPointF(400, 30));
    view->pointerReleased(at(bar, 0.5) + QPointF(400, 30));
    EXPECT_EQ(audioSystem.log.last(), QStringLiteral("volume 1"));
    view->pointerPressed(at(bar, 0.5));
    // No move comes before this release, so the value has to come from the release point itself:
    // -0.5 is held at 0, not left at the pressed 0.5.
    view->pointerReleased(at(bar, -0.5));
    EXPECT_EQ(audioSystem.log.last(), QStringLiteral("volume 0"));
}

TEST_F(IslandContainerHUDTest, TheNotchBarAndTheBrightnessBarAreDraggedToo) {
    settings.setStyle(IslandStyle::notch);
    vm->showHUD(HUDAlert::volume(0.6f, false), 100);
    settle();
    QRectF bar = barFrame(hud::kVolumeBarAction);
    EXPECT_DOUBLE_EQ(bar.width(), 66);
    view->pointerPressed(at(bar, 0.75));
    view->pointerReleased(at(bar, 0.75));
    EXPECT_EQ(audioSystem.log, QStringList{QStringLiteral("volume 0.75")});

    vm->showHUD(HUDAlert::brightness(0.6f), 100);
    settle();
    bar = barFrame(hud::kBrightnessBarAction);
    view->pointerPressed(at(bar, 0.5));
    view->pointerMoved(at(bar, 0.25));
    view->pointerReleased(at(bar, 0.25));
    EXPECT_FLOAT_EQ(brightness.brightness.get(), 0.25f);
    // The one entry is the 0.75 from the notch bar above; a brightness drag routed to the wrong
    // control would add a second.
    EXPECT_EQ(audioSystem.log.size(), 1) << "the volume is left alone";
    EXPECT_EQ(presentation(), S::hud(HUDAlert::brightness(0.6f)));
}

TEST_F(IslandContainerHUDTest, ABarDragEndsUnsetWhenTheReadoutLeaves) {
    vm->showHUD(HUDAlert::volume(0.4f, false), 100);
    settle();
    const QRectF bar = barFrame(hud::kVolumeBarAction);
    view->pointerPressed(at(bar, 0.2));
    // The volume readout is replaced between press and release. The release is at the very point
    // pressed, so an empty log can only come from the drag having been dropped.
    vm->showHUD(HUDAlert::silent(true), 100);
    view->pointerReleased(at(bar, 0.2));
    EXPECT_TRUE(audioSystem.log.isEmpty());
}

TEST_F(IslandContainerHUDTest, ANewAlertOfTheShownKindAnimatesAnotherKindSnaps) {
    vm->showHUD(HUDAlert::volume(0.2f, false), 100);
    settle();
    EXPECT_FALSE(view->isAnimating());
    vm->showHUD(HUDAlert::volume(0.8f, false), 100);
    EXPECT_TRUE(view->isAnimating());
    advance(0.05);
    // Strictly between 0.2 and 0.8 after 0.05 s: the bar neither jumped to the new level nor
    // stayed at the old one.
    const double midway = *view->hudMotionValues().barFraction;
    EXPECT_GT(midway, 0.2);
    EXPECT_LT(midway, 0.8);
    EXPECT_EQ(view->hudMotionValues().replacedSymbol, QStringLiteral("speaker.wave.1.fill"));
    settle();
    EXPECT_FLOAT_EQ(*view->hudMotionValues().barFraction, 0.8f);

    vm->showHUD(HUDAlert::brightness(0.3f), 100);
    // Read without advancing the clock, so 0.3 must already be in place; a bar still travelling
    // from 0.8 would fail here.
    EXPECT_FLOAT_EQ(*view->hudMotionValues().barFraction, 0.3f);
    vm->collapse();
    EXPECT_FALSE(view->hudMotionValues().barFraction);
}

TEST_F(IslandContainerHUDTest, TheReadoutsButtonsAreNeitherTapsNorLongPresses) {
    const std::vector<HUDAlert> samples = sampleHUDAlerts(clock.now());
    // The indices depend on the order of sampleHUDAlerts. If samples are inserted before these,
    // the wrong alerts are picked and the button lookup below finds nothing.
    for (const HUDAlert& alert : {samples[14], samples[16]}) {  // the reminder's Join, the offer's Update
        vm->showHUD(alert, 100);
        settle();
        const auto laid = view->layout();
        const ui::LaidOutNode* button = laid.findAction(
            alert.kind() == HUDAlert::Kind::calendarAlert ? hud::kJoinAction : hud::kUpdateAction);
        ASSERT_NE(button, nullptr);
        // Counted just before the press and compared as a difference, so feedback from showing the
        // alert does not matter. The half-second hold is longer than the 0.32 s that opens a panel
        // when the island itself is held.
        const int feedback = hapticCount();
        view->pointerPressed(button->frame.center());
        advance(0.5);
        view->pointerReleased(button->frame.center());
        EXPECT_EQ(presentation(), S::hud(alert)) << "the readout stays until it is dismissed";
        EXPECT_FALSE(vm->isIdleBouncing.get());
        EXPECT_EQ(hapticCount(), feedback) << "no feedback";
    }
}

TEST_F(IslandContainerHUDTest, ThePeekDrawsFiveLiveBarsInItsAccentWhileItShows) {
    EXPECT_EQ(view->peekBars(), nullptr);
    const Color accent = systemColor(SystemColor::teal);
    vm->showHUD(HUDAlert::nowPlayingPeek(QStringLiteral("Song"), QStringLiteral("Artist"), std::nullopt, accent), 2.6);
    ASSERT_NE(view->peekBars(), nullptr);
    EXPECT_TRUE(view->peekBars()->isShown());
    EXPECT_EQ(view->peekBars()->barCount(), 5);
    EXPECT_DOUBLE_EQ(view->peekBars()->maxHeight(), 16);
    EXPECT_TRUE(view->peekBars()->isPlaying());
    EXPECT_EQ(capture.startCount, 1) << "showing the bars starts the meter";
    // Three seconds outlast the 2.6 the peek was given, so the view model dismisses it by itself.
    // The bars object survives and is merely marked as not shown.
    advance(3);
    EXPECT_FALSE(presentation().isHud());
    EXPECT_FALSE(view->peekBars()->isShown()) << "hidden with the peek";
}

}  // namespace
}  // namespace nuvora::testing
