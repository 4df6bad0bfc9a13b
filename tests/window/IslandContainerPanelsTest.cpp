/*
 * Drives the expanded panels through the container's own pointer, scroll and tooltip entry points,
 * as a host window would. A test sets up an activity, expands its panel, lets the opening finish,
 * finds a control by its action name in the laid-out tree and clicks or drags there. Results are
 * read from the fixture's timer, media and download state, from the presentation, and from a
 * counter of repaint requests that tests reset before the stretch they measure.
 */
#include <gtest/gtest.h>

#include "support/FakeProcessSignaller.h"
#include "support/IslandViewModelFixture.h"
#include "views/expanded/ZazedOzudiDownloadExpandedView.h"
#include "views/expanded/ZazedOzudiMediaExpandedView.h"
#include "views/expanded/ZazedOzudiTimerExpandedView.h"
#include "views/common/WaveformView.h"
#include "window/IslandContainerView.h"

namespace nuvora::testing {
namespace {

// The open panels inside the island: their buttons, seek bar, hover help,
// redraws and scrolls go through the container.
struct IslandContainerPanelsTest : IslandViewModelFixture, ::testing::Test {
    // Declared before the view, which is handed its address: members are built in this order and
    // destroyed in reverse, so the signaller outlives the view that points to it.
    FakeProcessSignaller signaller;
    std::unique_ptr<IslandContainerView> view = std::make_unique<IslandContainerView>(
        *vm, spectrum, update, scheduler, clock, ExpandedPanelActions::Platform{&workspace, &signaller, &executor});
    int repaints = 0;
    // Comes after both view and repaints because its initialiser uses the view and its callback
    // writes the counter.
    Connection repaint = view->needsDisplay.connect([this] { ++repaints; });

    // Lays the island out again for each lookup, so the point matches the current state. If the
    // action is absent the test is marked failed and the origin is returned, which lets the test
    // run on without a null dereference.
    QPointF centreOf(const QString& action) {
        const auto laid = view->layout();
        const ui::LaidOutNode* node = laid.findAction(action);
        EXPECT_NE(node, nullptr) << action.toStdString();
        return node ? node->frame.center() : QPointF();
    }
    void click(const QPointF& at) {
        view->pointerPressed(at);
        view->pointerReleased(at);
    }
};

TEST_F(IslandContainerPanelsTest, AButtonActsWhenPressedAndReleasedOnIt) {
    runTimer();
    vm->expand(ActiveLiveActivity::timer);
    advance(1);
    const QPointF pause = centreOf(ZazedOzudiTimerExpandedView::kPauseAction);
    // Pressed on it and let go elsewhere: nothing.
    view->pointerPressed(pause);
    // 60 points below the button's centre, so press and release do not share a target and the
    // action must not run.
    view->pointerReleased(pause + QPointF(0, 60));
    EXPECT_FALSE(timer.isPaused.get());
    click(pause);
    EXPECT_TRUE(timer.isPaused.get());
    // The click on the button was not also taken as a tap on the island, which would have changed
    // the presentation.
    EXPECT_EQ(presentation(), IslandPresentationState::expanded(ActiveLiveActivity::timer));

    // The open timer redraws with each tick; stop ends it and collapses.
    timer.togglePause();
    // Cleared after the resume, so repaints caused by the click and the toggle are not mistaken
    // for the tick's.
    repaints = 0;
    advance(1);
    EXPECT_GT(repaints, 0);
    click(centreOf(ZazedOzudiTimerExpandedView::kStopAction));
    EXPECT_FALSE(timer.isActive.get());
    EXPECT_FALSE(presentation().isExpanded());
}

TEST_F(IslandContainerPanelsTest, TheSeekBarFollowsADragAndTheArtworkAndButtonsNameThemselves) {
    playMusic();
    MediaTrack t = media.track.get();
    t.duration = 200;
    // 50 of 200 puts playback at a quarter, so neither 0.75 nor 0.5 below can be the playing
    // position showing through.
    t.position = 50;
    media.track = t;
    vm->expand(ActiveLiveActivity::media);
    advance(1);
    const auto laid = view->layout();
    const QRectF bar = laid.findAction(ZazedOzudiMediaExpandedView::seekAction())->frame;
    view->pointerPressed({bar.left() + bar.width() * 0.75, bar.center().y()});
    EXPECT_TRUE(view->panelMotion().isSeeking());
    EXPECT_DOUBLE_EQ(*view->panelMotion().mediaValues().barFraction, 0.75);
    view->pointerMoved({bar.left() + bar.width() * 0.5, bar.center().y()});
    EXPECT_DOUBLE_EQ(*view->panelMotion().mediaValues().barFraction, 0.5);
    view->pointerReleased({bar.left() + bar.width() * 0.5, bar.center().y()});
    EXPECT_FALSE(view->panelMotion().isSeeking());
    EXPECT_EQ(presentation(), IslandPresentationState::expanded(ActiveLiveActivity::media));

    EXPECT_EQ(view->toolTipAt(centreOf(ZazedOzudiMediaExpandedView::kArtworkAction)), QStringLiteral("Open Spotify"));
    ASSERT_NE(view->panelBars(), nullptr);
    EXPECT_TRUE(view->panelBars()->isShown());
    EXPECT_EQ(view->panelBars()->maxHeight(), 20);

    LiveDownloadActivity d;
    d.fileName = QStringLiteral("a.zip");
    d.progress = 0.3;
    download.activeDownload = d;
    vm->expand(ActiveLiveActivity::download);
    advance(1);
    // Changing panels hides the media bars but keeps the object, so the pointer can still be asked
    // whether it is shown.
    EXPECT_FALSE(view->panelBars()->isShown());
    EXPECT_EQ(view->toolTipAt(centreOf(ZazedOzudiDownloadExpandedView::kCloseAction)), QStringLiteral("Cancel Download"));
    EXPECT_EQ(view->toolTipAt(centreOf(ZazedOzudiDownloadExpandedView::kPauseAction)), QStringLiteral("Pause Download"));
}

TEST_F(IslandContainerPanelsTest, CallAndRecordingPanelsCountUpEverySecond) {
    vm->activeCall = LiveCallActivity{QStringLiteral("Anna"), QStringLiteral("Zoom"), clock.now(), false, true, false};
    vm->expand(ActiveLiveActivity::call);
    advance(1);
    auto subtitle = [this] {
        // The text is returned by value, since the layout it is read from ends with the lambda.
        const auto laid = view->layout();
        return laid.findId(QStringLiteral("call-subtitle"))->text;
    };
    EXPECT_EQ(subtitle(), QStringLiteral("Zoom \u2022 00:01"));
    repaints = 0;
    advance(1);
    EXPECT_GT(repaints, 0);
    EXPECT_EQ(subtitle(), QStringLiteral("Zoom \u2022 00:02"));
    vm->activeCall = std::nullopt;
    vm->collapse();
    // The closing motion requests repaints of its own. It has to run out before the counter is
    // cleared, or it would look like a ticking panel.
    advance(3);  // the island settles at rest
    repaints = 0;
    advance(5);
    EXPECT_EQ(repaints, 0) << "no ticks once the panel is gone";
}

TEST_F(IslandContainerPanelsTest, ScrollsOverPanelsWithoutAScrollViewAreLeftToTheSwipes) {
    runTimer();
    vm->expand(ActiveLiveActivity::timer);
    advance(1);
    // False means the container did not consume the scroll, so the caller may still treat it as a
    // swipe.
    EXPECT_FALSE(view->scrolled(centreOf(ZazedOzudiTimerExpandedView::kPauseAction), {0, -48}));
}

}  // namespace
}  // namespace nuvora::testing
