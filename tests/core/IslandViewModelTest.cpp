#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/IslandViewModelFixture.h"

namespace nuvora::testing {
namespace {

using S = IslandPresentationState;
using A = ActiveLiveActivity;

struct IslandViewModelTest : IslandViewModelFixture, ::testing::Test {};

TEST_F(IslandViewModelTest, FreshViewModelRestsIdleWithTheMeasuredFallbackNotch) {
    EXPECT_EQ(presentation(), S::idle());
    EXPECT_EQ(vm->currentInteractiveSize, QSizeF(124, 34));
    EXPECT_EQ(vm->hardwareNotchWidth.get(), 194);
    EXPECT_EQ(vm->hardwareNotchHeight.get(), 33);
    EXPECT_FALSE(vm->hasPhysicalNotch.get());
    EXPECT_TRUE(vm->activeActivities().empty());
}

TEST_F(IslandViewModelTest, NotchArithmetic) {
    struct Case {
        double frameWidth, left, right, top;
        double width, height;
        bool notch;
    } cases[] = {
        {1512, 665.7, 665.7, 32.3, 183, 33, true},   // housing 180.6: ceil 181, plus 2
        {1512, 681, 681, 32, 160, 32, true},         // housing 150: the 160 floor
        {1512, 665, 665, 24, 184, 28, true},         // a low housing: the 28 floor
    };
    for (const auto& c : cases) {
        ScreenInfo screen;
        screen.frame = QRectF(0, 0, c.frameWidth, 982);
        screen.topSafeInset = c.top;
        screen.auxiliaryTopLeftWidth = c.left;
        screen.auxiliaryTopRightWidth = c.right;
        vm->detectPhysicalNotch(screen);
        EXPECT_EQ(vm->hardwareNotchWidth.get(), c.width) << c.left;
        EXPECT_EQ(vm->hardwareNotchHeight.get(), c.height) << c.left;
        EXPECT_EQ(vm->hasPhysicalNotch.get(), c.notch);
    }
    ScreenInfo flat;
    flat.frame = QRectF(0, 0, 1920, 1080);
    flat.topSafeInset = 30;  // an inset without the two side strips is no housing
    vm->detectPhysicalNotch(flat);
    EXPECT_EQ(vm->hardwareNotchWidth.get(), 194);
    EXPECT_FALSE(vm->hasPhysicalNotch.get());
}

TEST_F(IslandViewModelTest, WithoutAnyScreenTheNotchValuesStay) {
    screens.reconfigure({}, std::nullopt);
    build();
    EXPECT_EQ(vm->hardwareNotchWidth.get(), 196) << "nothing measured: the initial values stay";
}

TEST_F(IslandViewModelTest, ActivitiesInPriorityOrder) {
    vm->toggleDemoFlight();
    vm->toggleDemoSports();
    runTimer();
    download.activeDownload = LiveDownloadActivity{};
    playMusic();
    privacy.isScreenRecording = true;
    vm->toggleDemoCall();
    EXPECT_EQ(vm->activeActivities(),
              (std::vector<A>{A::call, A::screenRecording, A::media, A::download, A::timer, A::sports, A::flight}));
    EXPECT_EQ(vm->primaryActivity(), A::call);
    EXPECT_EQ(vm->secondaryActivity(), A::screenRecording);
    EXPECT_EQ(vm->tertiaryActivity(), A::media);
    EXPECT_TRUE(vm->hasTrioActivities());

    settings.setShowScreenRecordingDot(false);
    settings.setEnableDuoMode(false);
    EXPECT_EQ(vm->activeActivities()[1], A::media);
    EXPECT_FALSE(vm->secondaryActivity());
    EXPECT_FALSE(vm->tertiaryActivity());
    EXPECT_FALSE(vm->hasDuoActivities());

    settings.setEnableDuoMode(true);
    vm->isLiveActivityHiddenBySwipe = true;
    EXPECT_FALSE(vm->hasAnyLiveActivity());
    EXPECT_FALSE(vm->hasTrioActivities());
    EXPECT_EQ(vm->secondaryActivity(), A::media) << "the ranks ignore the hidden flag";
}

TEST_F(IslandViewModelTest, LiveMediaNeedsATitleAndTheSetting) {
    EXPECT_FALSE(vm->hasLiveMedia()) << "the empty track says Not Playing";
    playMusic();
    EXPECT_TRUE(vm->hasLiveMedia());
    MediaTrack untitled = media.track.get();
    untitled.title.clear();
    media.track = untitled;
    EXPECT_FALSE(vm->hasLiveMedia());
    playMusic();
    settings.setEnableMediaControls(false);
    EXPECT_FALSE(vm->hasLiveMedia());
}

TEST_F(IslandViewModelTest, CallAppFrontmostTable) {
    struct Case {
        const char* app;
        const char* front;
        bool listed;
    } cases[] = {
        {"Zoom", "us.zoom.xos", false},         {"Zoom", "com.apple.FaceTime", true},
        {"FaceTime", "com.apple.FaceTime", false}, {"Zalo", "com.vng.zalo", false},
        {"Messenger", "com.facebook.archon", false}, {"Discord", "com.hnc.Discord", false},
        {"Voice Memos", "com.apple.VoiceMemos", false}, {"Teams", "com.microsoft.teams2", true},
        {"zoom", "us.zoom.xos", true},  // names compare exactly
    };
    for (const auto& c : cases) {
        vm->activeCall = LiveCallActivity{QString::fromLatin1(c.app), QString::fromLatin1(c.app), clock.now(), false,
                                          false, false};
        vm->frontmostBundleID = QString::fromLatin1(c.front);
        const auto list = vm->activeActivities();
        EXPECT_EQ(!list.empty() && list.front() == A::call, c.listed) << c.app << " / " << c.front;
    }
}

TEST_F(IslandViewModelTest, MediaAppFrontmostTable) {
    struct Case {
        const char* source;
        const char* sourceBundle;
        const char* front;
        bool hideSetting;
        bool demo;
        bool listed;
    } cases[] = {
        {"Spotify", "", "com.spotify.client", true, false, false},
        {"Spotify", "", "com.apple.Safari", true, false, true},
        {"Spotify", "", "com.spotify.client", false, false, true},
        {"Spotify", "", "com.spotify.client", true, true, true},
        {"Music", "", "com.apple.Music", true, false, false},
        {"Apple Music", "", "com.apple.Music", true, false, false},
        {"SimpMusic", "", "com.maxrave.simpmusic", true, false, false},
        {"Chrome", "com.google.Chrome", "com.google.Chrome", true, false, false},
        {"Chrome", "com.google.Chrome", "org.mozilla.firefox", true, false, true},
        {"Chrome", "", "com.google.Chrome", true, false, true},
    };
    for (const auto& c : cases) {
        settings.setHideWhileSourceActive(c.hideSetting);
        playMusic(QString::fromLatin1(c.source), c.demo);
        media.activeSourceBundleID = QString::fromLatin1(c.sourceBundle);
        vm->frontmostBundleID = QString::fromLatin1(c.front);
        const auto list = vm->activeActivities();
        EXPECT_EQ(!list.empty(), c.listed) << c.source << " / " << c.front;
    }
}

TEST_F(IslandViewModelTest, ReconcileMovesBetweenIdleAndCompactWithTheirSprings) {
    runTimer();
    vm->reconcileBaselineState();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].state, S::compact());
    EXPECT_EQ(changes[0].animation, Animation::withSpring(settings.expandSpring()));
    vm->reconcileBaselineState();
    EXPECT_EQ(changes.size(), 1u) << "no assignment when the resting state holds";
    timer.stop();
    vm->reconcileBaselineState();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].state, S::idle());
    EXPECT_EQ(changes[1].animation, Animation::withSpring(settings.collapseSpring()));
}

TEST_F(IslandViewModelTest, RecoilOnlyWhenTheCountGrowsPastOne) {
    int recoils = 0;
    Connection c = vm->isSplitRecoiling.subscribe([&](const bool& v) { recoils += v ? 1 : 0; });
    runTimer();
    vm->reconcileBaselineState();  // 1
    vm->toggleDemoSports();        // 2
    vm->toggleDemoFlight();        // 3
    EXPECT_EQ(recoils, 2);
    vm->activeSports = std::nullopt;
    vm->reconcileBaselineState();  // 2
    EXPECT_EQ(recoils, 2);
    vm->reconcileBaselineState();  // 2 again
    EXPECT_EQ(recoils, 2);
    vm->toggleDemoSports();  // 3
    EXPECT_EQ(recoils, 3);
    advance(0.13);
    EXPECT_FALSE(vm->isSplitRecoiling.get());
}

TEST_F(IslandViewModelTest, ReconcileDuringAHUDOnlyCountsAndTheHUDEndsInTheNewRestingState) {
    vm->showHUD(HUDAlert::charging(50, true), 2.0);
    runTimer();
    vm->reconcileBaselineState();
    EXPECT_TRUE(presentation().isHud());
    advance(2.0);
    EXPECT_EQ(presentation(), S::compact());
}

TEST_F(IslandViewModelTest, WhileExpandedOnlyVolumeAndBrightnessReplaceThePanel) {
    vm->showHUD(HUDAlert::lowBattery(10), 2.0);
    advance(0.5);
    vm->expand(A::timer);
    const std::size_t before = changes.size();
    vm->showHUD(HUDAlert::charging(50, true), 2.0);
    EXPECT_EQ(changes.size(), before) << "dropped: nothing is assigned";
    EXPECT_EQ(presentation(), S::expanded(A::timer));
    advance(5);
    EXPECT_EQ(presentation(), S::expanded(A::timer)) << "the stale dismissal does nothing";

    runTimer();
    vm->showHUD(HUDAlert::volume(0.4f, false), 1.6);
    EXPECT_EQ(presentation(), S::hud(HUDAlert::volume(0.4f, false)));
    EXPECT_EQ(changes.back().animation, Animation::withSpring(settings.hudSpring()));
    advance(1.6);
    EXPECT_EQ(presentation(), S::compact()) << "back to rest, not to the panel";
    EXPECT_EQ(changes.back().animation, Animation::withSpring(settings.collapseSpring()));
}

TEST_F(IslandViewModelTest, DismissalCountsFromTheLastShow) {
    vm->showHUD(HUDAlert::volume(0.5f, false), 2.0);
    advance(1.0);
    vm->showHUD(HUDAlert::brightness(0.5f), 2.0);
    advance(1.999);
    EXPECT_TRUE(presentation().isHud());
    advance(0.001);
    EXPECT_EQ(presentation(), S::idle()) << "ends 3 s after the first call";
}

TEST_F(IslandViewModelTest, BadDurationsAreSanitized) {
    vm->showHUD(HUDAlert::volume(0.5f, false), -4);
    scheduler.runUntilIdle();
    EXPECT_EQ(presentation(), S::idle()) << "a negative duration ends the readout at once";
    vm->showHUD(HUDAlert::volume(0.5f, false), std::numeric_limits<double>::quiet_NaN());
    advance(1.99);
    EXPECT_TRUE(presentation().isHud());
    advance(0.01);
    EXPECT_EQ(presentation(), S::idle()) << "a non-finite duration takes the default";
}

TEST_F(IslandViewModelTest, CollapseReassignsAndCancelsHoverTasks) {
    runTimer();
    vm->setHovered(true);
    vm->collapse();
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back().state, S::compact()) << "reassigned even though resting already";
    advance(1);
    EXPECT_EQ(presentation(), S::compact()) << "the pending hover expansion was cancelled";
}

TEST_F(IslandViewModelTest, ExpandAnyKindClearsTheHiddenFlag) {
    vm->isLiveActivityHiddenBySwipe = true;
    vm->expand(A::glance);
    EXPECT_EQ(presentation(), S::expanded(A::glance));
    EXPECT_FALSE(vm->isLiveActivityHiddenBySwipe.get());
    EXPECT_EQ(changes.back().animation, Animation::withSpring(settings.expandSpring()));
}

TEST_F(IslandViewModelTest, ToggleExpand) {
    vm->toggleExpand();
    EXPECT_EQ(presentation(), S::expanded(A::media)) << "media when nothing is live";
    vm->toggleExpand();
    EXPECT_EQ(presentation(), S::idle());
    runTimer();
    vm->toggleExpand();
    EXPECT_EQ(presentation(), S::expanded(A::timer));
    EXPECT_EQ(hapticCount(), 3);
}

// MARK: - Hover

TEST_F(IslandViewModelTest, HoverOpensAtTheFloorDelayAndLeavingEarlierCancels) {
    settings.setHoverOpenDelay(0);
    runTimer();
    vm->reconcileBaselineState();
    vm->setHovered(true);
    advance(0.049);
    EXPECT_EQ(presentation(), S::compact());
    advance(0.001);
    EXPECT_EQ(presentation(), S::expanded(A::timer));

    vm->collapse();
    vm->setHovered(false);
    vm->setHovered(true);
    advance(0.03);
    vm->setHovered(false);
    advance(1);
    EXPECT_EQ(presentation(), S::compact());
}

TEST_F(IslandViewModelTest, LeavingCollapsesAfterTheCloseDelayUnlessThePointerReturns) {
    settings.setHoverCloseDelay(std::numeric_limits<double>::quiet_NaN());
    runTimer();
    vm->expand(A::timer);
    vm->setHovered(true);
    vm->setHovered(false);
    advance(0.05);
    vm->setHovered(true);
    advance(1);
    EXPECT_EQ(presentation(), S::expanded(A::timer)) << "re-entering kept it open";
    vm->setHovered(false);
    advance(0.079);
    EXPECT_TRUE(vm->isExpanded());
    advance(0.001);
    EXPECT_EQ(presentation(), S::compact()) << "a NaN delay takes the 0.08 floor";
}

TEST_F(IslandViewModelTest, HoveredHUDIsHeldAndEndsShortlyAfterLeaving) {
    vm->showHUD(HUDAlert::volume(0.5f, false), 1.6);
    vm->setHovered(true);
    advance(10);
    EXPECT_TRUE(presentation().isHud());
    vm->setHovered(false);
    advance(0.899);
    EXPECT_TRUE(presentation().isHud());
    advance(0.001);
    EXPECT_EQ(presentation(), S::idle());
}

TEST_F(IslandViewModelTest, HUDShownUnderARestingPointerIsNotHeld) {
    vm->setHovered(true);
    vm->showHUD(HUDAlert::volume(0.5f, false), 2.0);
    advance(2.0);
    EXPECT_EQ(presentation(), S::idle());
    EXPECT_TRUE(vm->isHovered.get());
}

TEST_F(IslandViewModelTest, HoverNeverExpandsWithAutoExpandOffButStillHoldsAHUD) {
    settings.setAutoExpandOnHover(false);
    runTimer();
    vm->showHUD(HUDAlert::charging(80, true), 2.0);
    vm->setHovered(true);
    advance(5);
    EXPECT_TRUE(presentation().isHud());
    vm->setHovered(false);
    advance(0.9);
    EXPECT_EQ(presentation(), S::compact());
}

TEST_F(IslandViewModelTest, HoveringAHUDWithAnActivityGivesWayToTheExpansion) {
    runTimer();
    vm->showHUD(HUDAlert::calendarAlert(UpcomingEvent{}), 5.0);
    vm->setHovered(true);
    advance(0.18);
    EXPECT_EQ(presentation(), S::expanded(A::timer));
}

TEST_F(IslandViewModelTest, RepeatedHoverActsOnce) {
    int published = 0;
    Connection c = vm->isHovered.subscribe([&](const bool&) { ++published; });
    vm->setHovered(true);
    vm->setHovered(true);
    EXPECT_EQ(published, 1);
}

// MARK: - Tap, long press, swipe

enum class Gesture { tap, longPress, swipeForward, swipeBack };
enum class Start { expanded, visible, hidden, none, noneWithMusicPlayingFront };

TEST_F(IslandViewModelTest, GestureTable) {
    struct Case {
        Gesture gesture;
        Start start;
        bool tapOpensApp;
        bool swipeToHide;
        S expected;
        bool hiddenAfter;
        bool bounced;
    } cases[] = {
        {Gesture::tap, Start::expanded, false, true, S::compact(), false, false},
        {Gesture::tap, Start::visible, false, true, S::expanded(A::timer), false, false},
        {Gesture::tap, Start::visible, true, true, S::expanded(A::timer), false, false},
        {Gesture::tap, Start::hidden, false, true, S::compact(), false, false},
        {Gesture::tap, Start::none, false, true, S::idle(), false, true},
        {Gesture::longPress, Start::expanded, false, true, S::compact(), false, false},
        {Gesture::longPress, Start::visible, true, true, S::expanded(A::timer), false, false},
        {Gesture::longPress, Start::hidden, false, true, S::idle(), true, true},
        {Gesture::longPress, Start::none, false, true, S::idle(), false, true},
        {Gesture::swipeForward, Start::expanded, false, true, S::compact(), false, false},
        {Gesture::swipeForward, Start::visible, false, true, S::idle(), true, false},
        {Gesture::swipeForward, Start::hidden, false, true, S::compact(), false, false},
        {Gesture::swipeForward, Start::visible, false, false, S::compact(), false, false},
        {Gesture::swipeForward, Start::noneWithMusicPlayingFront, false, false, S::idle(), false, false},
        {Gesture::swipeBack, Start::noneWithMusicPlayingFront, false, false, S::idle(), false, false},
        {Gesture::swipeBack, Start::noneWithMusicPlayingFront, false, true, S::idle(), false, false},
        {Gesture::swipeForward, Start::none, false, false, S::idle(), false, false},
    };
    settings.setAutoPeekOnNewSong(false);  // music comes and goes between rows
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(row++);
        timer.stop();
        media.track = MediaTrack::empty();
        vm->frontmostBundleID = QString();
        vm->isLiveActivityHiddenBySwipe = false;
        vm->collapse();
        scheduler.advanceSeconds(1);
        settings.setTapOpensAppLongPressExpands(c.tapOpensApp);
        settings.setSwipeToHide(c.swipeToHide);
        switch (c.start) {
        case Start::expanded:
            runTimer();
            vm->expand(A::timer);
            break;
        case Start::visible:
            runTimer();
            vm->reconcileBaselineState();
            break;
        case Start::hidden:
            runTimer();
            vm->isLiveActivityHiddenBySwipe = true;
            vm->reconcileBaselineState();
            break;
        case Start::none:
            break;
        case Start::noneWithMusicPlayingFront:
            playMusic();
            vm->frontmostBundleID = QStringLiteral("com.spotify.client");
            break;
        }
        const int hapticsBefore = hapticCount();
        int bounces = 0;
        Connection b = vm->isIdleBouncing.subscribe([&](const bool& v) { bounces += v ? 1 : 0; });
        switch (c.gesture) {
        case Gesture::tap:
            vm->handleTap();
            break;
        case Gesture::longPress:
            vm->handleLongPress();
            break;
        case Gesture::swipeForward:
            vm->handleHorizontalSwipe(true);
            break;
        case Gesture::swipeBack:
            vm->handleHorizontalSwipe(false);
            break;
        }
        EXPECT_EQ(presentation(), c.expected);
        EXPECT_EQ(vm->isLiveActivityHiddenBySwipe.get(), c.hiddenAfter);
        EXPECT_EQ(bounces > 0, c.bounced);
        EXPECT_EQ(hapticCount() - hapticsBefore, 1) << "every gesture gives feedback first";
    }
}

TEST_F(IslandViewModelTest, TapOpensTheActivitysAppWhenAsked) {
    settings.setTapOpensAppLongPressExpands(true);
    playMusic();
    vm->reconcileBaselineState();
    vm->handleTap();
    EXPECT_EQ(presentation(), S::compact()) << "the player opens instead of the panel";

    media.track = MediaTrack::empty();
    vm->activeCall = LiveCallActivity{QStringLiteral("Discord"), QStringLiteral("Discord"), clock.now(), false, false,
                                      false};
    vm->handleTap();
    EXPECT_EQ(workspace.openedApplications, QStringList{QStringLiteral("com.hnc.Discord")});
    vm->activeCall = LiveCallActivity{QStringLiteral("Teams"), QStringLiteral("Teams"), clock.now(), false, false,
                                      false};
    vm->handleTap();
    EXPECT_EQ(workspace.openedApplications.size(), 1) << "an unknown call app opens nothing";

    vm->activeCall = std::nullopt;
    runTimer();
    vm->handleTap();
    EXPECT_EQ(presentation(), S::expanded(A::timer)) << "other kinds expand";
}

TEST_F(IslandViewModelTest, HapticsFollowTheSetting) {
    settings.setHapticFeedback(false);
    vm->handleTap();
    vm->triggerHaptic();
    EXPECT_EQ(hapticCount(), 0);
}

TEST_F(IslandViewModelTest, OverlappingBouncesFallWithTheFirstCallsStep) {
    std::vector<std::pair<bool, std::optional<Animation>>> seen;
    Connection c = vm->isIdleBouncing.subscribe([&](const bool& v) { seen.push_back({v, AnimationScope::current()}); });
    vm->triggerIdleBounce();
    advance(0.1);
    vm->triggerIdleBounce();
    advance(0.08);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(vm->isIdleBouncing.get()) << "0.18 s after the first call";
    EXPECT_EQ(seen[0].second, Animation::springOf(0.28, 0.58));
    EXPECT_EQ(seen[2].second, Animation::springOf(0.38, 0.64));
}

TEST_F(IslandViewModelTest, SiriGlowRestartsItsDurationAndClearsTheAssistantFlag) {
    privacy.isSiriActive = true;
    vm->triggerSiriGlow(4.5);
    advance(3);
    vm->triggerSiriGlow(3);
    advance(2.9);
    EXPECT_TRUE(vm->isSiriGlowActive.get());
    std::optional<Animation> endAnimation;
    Connection c = vm->isSiriGlowActive.subscribe([&](const bool&) { endAnimation = AnimationScope::current(); });
    advance(0.1);
    EXPECT_FALSE(vm->isSiriGlowActive.get());
    EXPECT_FALSE(privacy.isSiriActive.get());
    EXPECT_EQ(endAnimation, Animation::easeOut(0.45));
}

// MARK: - Demos

TEST_F(IslandViewModelTest, FaceIDAndLockSequences) {
    vm->triggerFaceIDSequence();
    EXPECT_EQ(presentation(), S::hud(HUDAlert::faceID(false)));
    advance(0.95);
    EXPECT_EQ(presentation(), S::hud(HUDAlert::faceID(true)));
    EXPECT_EQ(hapticCount(), 1);
    advance(1.4);
    EXPECT_EQ(presentation(), S::idle());

    vm->triggerLockScreenSequence();
    EXPECT_EQ(presentation(), S::hud(HUDAlert::screenLock(true)));
    advance(1.1);
    EXPECT_EQ(presentation(), S::hud(HUDAlert::screenLock(false)));
    advance(1.6);
    EXPECT_EQ(presentation(), S::idle());
}

TEST_F(IslandViewModelTest, AirDropSequenceStepsExactlyToOne) {
    std::vector<double> progress;
    Connection c = vm->presentation.subscribe([&](const S& s) {
        if (const auto* alert = s.alert()) {
            if (const auto* drop = alert->as<HUDAlert::AirDrop>()) progress.push_back(drop->progress);
        }
    });
    vm->triggerAirDropSequence();
    EXPECT_TRUE(progress.empty()) << "the sequence starts on the next turn";
    scheduler.runUntilIdle();
    EXPECT_EQ(progress.size(), 1u);
    advance(1.68);
    ASSERT_EQ(progress.size(), 8u);
    EXPECT_EQ(progress, (std::vector<double>{0.1, 0.25, 0.4, 0.55, 0.7, 0.85, 1.0, 1.0}));
    EXPECT_EQ(progress[6], 1.0);
    EXPECT_EQ(hapticCount(), 1);
    advance(1.399);
    EXPECT_TRUE(presentation().isHud());
    advance(0.001);
    EXPECT_EQ(presentation(), S::idle());
}

TEST_F(IslandViewModelTest, DemoAlertsShowNothingWhileExpandedButStillGiveFeedback) {
    vm->expand(A::glance);
    vm->triggerFaceIDSequence();
    advance(1);
    EXPECT_EQ(presentation(), S::expanded(A::glance));
    EXPECT_EQ(hapticCount(), 1);
}

TEST_F(IslandViewModelTest, DemoActivities) {
    vm->toggleDemoCall();
    ASSERT_TRUE(vm->activeCall.get());
    EXPECT_EQ(vm->activeCall.get()->callerName, QStringLiteral("Demo Caller"));
    EXPECT_EQ(vm->activeCall.get()->appName, QStringLiteral("FaceTime"));
    EXPECT_EQ(vm->activeCall.get()->startDate, clock.now());
    EXPECT_TRUE(vm->activeCall.get()->isSpeakerOn);
    EXPECT_EQ(presentation(), S::compact());

    vm->toggleDemoSports();
    vm->toggleDemoFlight();
    EXPECT_EQ(vm->activeActivities(), (std::vector<A>{A::call, A::sports, A::flight}));
    EXPECT_EQ(vm->activeSports.get()->matchClock, QStringLiteral("78'"));
    EXPECT_EQ(vm->activeSports.get()->awayColorHex, QStringLiteral("#6CABDD"));
    EXPECT_EQ(vm->activeFlight.get()->progress, 0.62);

    vm->expand(A::sports);
    vm->toggleDemoCall();
    EXPECT_FALSE(vm->activeCall.get());
    EXPECT_EQ(presentation(), S::compact()) << "ending a demo collapses even another panel";
    EXPECT_EQ(hapticCount(), 0) << "demo activities give no feedback";
}

}  // namespace
}  // namespace nuvora::testing
