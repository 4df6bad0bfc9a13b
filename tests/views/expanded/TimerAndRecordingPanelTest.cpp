/*
 * Checks the expanded timer and screen recording panels from both ends: what they show for a given
 * state, and what their buttons do to that state. A test sets the timer or the privacy state,
 * opens the panel, performs a button's action and then looks at the model, the haptic count and
 * the island's presentation. Time is moved by the fixture, and background work waits until the
 * fixture's executor is run, so each test decides the order of events.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "support/ExpandedPanelFixture.h"
#include "ui/Fonts.h"
#include "views/expanded/ZazedOzudiScreenRecordingExpandedView.h"
#include "views/expanded/ZazedOzudiTimerExpandedView.h"

namespace nuvora::testing {
namespace {

using Timer = ZazedOzudiTimerExpandedView;
using Recording = ZazedOzudiScreenRecordingExpandedView;

using TimerPanelTest = ExpandedPanelFixture;

// Frames carry no baseline, so it is worked out as the top of the text plus its font's ascent.
// This holds for text whose frame begins at its first line. Texts of different sizes can agree
// here although their tops differ.
double baseline(const ui::LaidOutNode& text) {
    return text.frame.top() + QFontMetricsF(fonts::font(text.font)).ascent();
}

TEST_F(TimerPanelTest, ShowsLabelAndTimeOnOneBaselineAndPauseTogglesTheSymbol) {
    f.timer.start(90, QStringLiteral("Tea"));
    auto laid = open(ActiveLiveActivity::timer);
    const ui::LaidOutNode* label = laid.findText(QStringLiteral("Tea"));
    const ui::LaidOutNode* time = laid.findText(QStringLiteral("01:30"));
    ASSERT_TRUE(label && time) << laid.texts().join(u',').toStdString();
    EXPECT_NEAR(baseline(*label), baseline(*time), 0.5);
    EXPECT_LT(label->frame.right(), time->frame.left());
    EXPECT_EQ(time->font, (FontSpec{34, FontWeight::light, FontDesign::rounded, true}));
    EXPECT_NE(laid.findSymbol(QStringLiteral("pause.fill")), nullptr);

    // Counted as a difference, so haptics from before the button do not matter.
    const int haptics = f.hapticCount();
    EXPECT_TRUE(actions.perform(Timer::kPauseAction));
    EXPECT_EQ(f.hapticCount(), haptics + 1);
    EXPECT_TRUE(f.timer.isPaused.get());
    // Five seconds pass during the pause. A running timer would then show 01:25. A layout is a
    // snapshot, so the panel has to be laid out again to see the change.
    f.advance(5);
    laid = lay(ActiveLiveActivity::timer);
    EXPECT_NE(laid.findSymbol(QStringLiteral("play.fill")), nullptr);
    EXPECT_NE(laid.findText(QStringLiteral("01:30")), nullptr) << "the time stands while paused";
    EXPECT_EQ(f.presentation(), IslandPresentationState::expanded(ActiveLiveActivity::timer));

    EXPECT_TRUE(actions.perform(Timer::kPauseAction));
    EXPECT_FALSE(f.timer.isPaused.get());
}

TEST_F(TimerPanelTest, StopEndsTheTimerAndCollapses) {
    f.timer.startStopwatch();
    const auto laid = open(ActiveLiveActivity::timer);
    // No label was given, so the stopwatch shows this title of its own.
    EXPECT_NE(laid.findText(QStringLiteral("Stopwatch")), nullptr);
    const int haptics = f.hapticCount();
    EXPECT_TRUE(actions.perform(Timer::kStopAction));
    EXPECT_EQ(f.hapticCount(), haptics + 1);
    EXPECT_FALSE(f.timer.isActive.get());
    EXPECT_FALSE(f.presentation().isExpanded());
}

using RecordingPanelTest = ExpandedPanelFixture;

TEST_F(RecordingPanelTest, TheTimeRunsFromTheRecordingsStart) {
    const struct {
        // The minutes do not roll over into hours: 3723 seconds are 62 minutes and 3 seconds,
        // shown as 62:03. A negative value puts the start in the future, which reads 0:00.
        qint64 secondsAgo;
        const char* text;
    } cases[] = {{0, "0:00"}, {75, "1:15"}, {3723, "62:03"}, {-30, "0:00"}};
    for (const auto& c : cases) {
        f.privacy.screenRecordingStartDate = f.clock.now().addSecs(-c.secondsAgo);
        EXPECT_EQ(Recording::elapsedText(f.privacy, f.clock.now()), QLatin1String(c.text)) << c.secondsAgo;
    }
    // Without a start date the panel still opens, with the time at zero and its stop button in
    // place.
    f.privacy.screenRecordingStartDate = std::nullopt;
    const auto laid = open(ActiveLiveActivity::screenRecording);
    EXPECT_NE(laid.findText(QStringLiteral("Screen Recording")), nullptr);
    EXPECT_NE(laid.findText(QStringLiteral("0:00")), nullptr);
    EXPECT_NE(laid.findAction(Recording::kStopAction), nullptr);
}

TEST_F(RecordingPanelTest, StopInterruptsOnlyTheRecordersAndNeverTouchesTheDemo) {
    f.privacy.isScreenRecording = true;
    // A name has to match as a whole: "obsidian" begins with "obs", yet only 102 and 103 are to be
    // interrupted.
    signaller.processes = {{101, QStringLiteral("bash")}, {102, QStringLiteral("simplescreenrec")},
                           {103, QStringLiteral("obs")}, {104, QStringLiteral("obsidian")}};
    open(ActiveLiveActivity::screenRecording);
    const int haptics = f.hapticCount();
    EXPECT_TRUE(actions.perform(Recording::kStopAction));
    EXPECT_EQ(f.hapticCount(), haptics + 1);
    EXPECT_FALSE(f.presentation().isExpanded());
    EXPECT_EQ(signaller.calls, 0) << "the processes are looked up in the background";
    f.executor.runAll();
    EXPECT_EQ(signaller.interrupted, (std::vector<qint64>{102, 103}));
    EXPECT_FALSE(f.privacy.demoScreenRecording());
}

TEST_F(RecordingPanelTest, StopInTheDemoEndsTheDemoAndStartsNoProcess) {
    f.privacy.toggleDemoPrivacyDot(PrivacyIndicatorKind::screenRecording);
    ASSERT_TRUE(f.privacy.demoScreenRecording());
    // A real recorder is listed, so a lookup would have something to find.
    signaller.processes = {{103, QStringLiteral("obs")}};
    open(ActiveLiveActivity::screenRecording);
    EXPECT_TRUE(actions.perform(Recording::kStopAction));
    // Running the executor first gives the zero below its meaning: nothing was queued, as opposed
    // to queued and still waiting.
    f.executor.runAll();
    EXPECT_FALSE(f.privacy.demoScreenRecording());
    EXPECT_FALSE(f.privacy.isScreenRecording.get());
    EXPECT_FALSE(f.privacy.screenRecordingStartDate.get().has_value());
    EXPECT_EQ(signaller.calls, 0);
    EXPECT_FALSE(f.presentation().isExpanded());
}

}  // namespace
}  // namespace nuvora::testing
