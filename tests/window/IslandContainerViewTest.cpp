/*
 * Exercises the island container as a whole: geometry, content swaps, rim and aura, pointer and
 * drop handling, the context menu, level meters and frame scheduling. Tests change the view model,
 * settings or an activity, step the fixture's clock, and compare the container's reported state or
 * a new layout with the expected one. Timing matters throughout, because springs, fades, long
 * presses and alert dismissals all run on that clock: short advances catch a motion in progress,
 * and settle() waits it out. Several tests count repaint requests, so they let earlier motion
 * finish before they start counting.
 */
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <gtest/gtest.h>

#include "support/IslandViewModelFixture.h"
#include "window/IslandContainerView.h"
#include "views/compact/CompactContentView.h"
#include "window/IslandMorph.h"
#include "ui/Render.h"
#include "ui/SpringMotion.h"
#include "views/common/WaveformView.h"

namespace nuvora::testing {
namespace {

using S = IslandPresentationState;
using A = ActiveLiveActivity;

struct IslandContainerViewTest : IslandViewModelFixture, ::testing::Test {
    // Music comes and goes in these tests; a new song's peek would cover it.
    IslandContainerViewTest() { settings.setAutoPeekOnNewSong(false); }
    std::unique_ptr<IslandContainerView> view = std::make_unique<IslandContainerView>(*vm, spectrum, update, scheduler, clock);
    int repaints = 0;
    Connection repaintCounter = view->needsDisplay.connect([this] { ++repaints; });

    // The layout is stored in the fixture because a reference into it is returned. The next call
    // replaces that layout, so copy the frame, or finish with the reference, before calling again.
    const ui::LaidOutNode& body() {
        last = view->layout();
        const ui::LaidOutNode* node = last.findId(QStringLiteral("island-body"));
        EXPECT_NE(node, nullptr);
        return *node;
    }
    // Three seconds also outlast the alerts shown here for one or two seconds, so settling can
    // dismiss a readout as well as finish a motion.
    void settle() { advance(3); }
    ui::LayoutResult last;
};

TEST_F(IslandContainerViewTest, IslandHangsBelowTheTopOffsetAndTheNotchFromTheTopEdge) {
    const auto& idle = body();
    EXPECT_DOUBLE_EQ(idle.frame.top(), 8);
    // 390 is the middle of a 780-point-wide panel, the width the painting test further down also
    // uses for its image.
    EXPECT_DOUBLE_EQ(idle.frame.center().x(), 390);
    EXPECT_EQ(idle.frame.size(), view->targetSize());
    settings.setStyle(IslandStyle::notch);
    settle();
    EXPECT_DOUBLE_EQ(body().frame.top(), 0);
}

TEST_F(IslandContainerViewTest, ReportsTheTargetSizeNotTheAnimatedOne) {
    // The size is already reported before anything has changed, so the clickable area is right
    // from the first show.
    EXPECT_EQ(vm->currentInteractiveSize, view->targetSize()) << "reported on first show";
    vm->expand(A::timer);
    const QSizeF expanded = view->targetSize();
    EXPECT_EQ(vm->currentInteractiveSize, expanded);
    // 0.05 s is early enough in the spring for the drawn size to differ from the target. The
    // reported size must already be the final one, or the clickable area would lag behind the
    // motion.
    advance(0.05);
    EXPECT_NE(view->currentSize(), expanded) << "still growing";
    EXPECT_EQ(vm->currentInteractiveSize, expanded);
    settle();
    EXPECT_EQ(view->currentSize(), expanded);
    EXPECT_FALSE(view->isAnimating());
}

TEST_F(IslandContainerViewTest, ContentIdentitiesKeepTheSameKindInPlaceAndMorphANewOne) {
    vm->showHUD(HUDAlert::volume(0.4f, false), 2);
    advance(0.5);
    vm->showHUD(HUDAlert::volume(0.5f, false), 2);
    EXPECT_EQ(view->contentIdentity(), QStringLiteral("hud-volume"));
    // An unchanged identity means there is no outgoing content. Including the level in the
    // identity would turn each volume step into a cross-fade.
    EXPECT_FALSE(view->outgoingIdentity()) << "a second volume step updates in place";
    vm->showHUD(HUDAlert::brightness(0.5f), 2);
    EXPECT_EQ(view->contentIdentity(), QStringLiteral("hud-brightness"));
    EXPECT_EQ(view->outgoingIdentity(), QStringLiteral("hud-volume"));
    // Just past the removal time. The extra 0.01 s keeps the check off the exact boundary.
    advance(IslandBlurMorph::kRemovalSeconds + 0.01);
    EXPECT_FALSE(view->outgoingIdentity()) << "gone before the new one shows";

    // identityFor is asked about states that are not on screen, so the table needs no animation or
    // clock. A peek carries its song and an update its version, so a different song or version
    // counts as new content, whereas a volume alert's level is left out.
    struct Case {
        S state;
        const char* identity;
    } cases[] = {
        {S::idle(), "idle-island"},
        {S::expanded(A::media), "expanded-media"},
        {S::hud(HUDAlert::nowPlayingPeek(QStringLiteral("Song"), QStringLiteral("A"), std::nullopt, Color())),
         "hud-peek-Song"},
        {S::hud(HUDAlert::updateAvailable(QStringLiteral("1.2"), QString())), "hud-update-1.2"},
        {S::hud(HUDAlert::lowBattery(5)), "hud-lowbattery"},
        {S::compact(), "compact-island-none"},
    };
    for (const auto& c : cases) EXPECT_EQ(view->identityFor(c.state), QString::fromLatin1(c.identity));
    // The compact identity ends in the leading activity, so the same state yields "none" before
    // the timer runs and "timer" after. A change of activity therefore swaps the strip's content.
    runTimer();
    EXPECT_EQ(view->identityFor(S::compact()), QStringLiteral("compact-island-timer"));
}

TEST_F(IslandContainerViewTest, BlurMorphTimings) {
    EXPECT_EQ(IslandBlurMorph::removal(0), (IslandBlurMorph{1, 0, 1}));
    // Removal is complete at 0.06 s while insertion is still at its starting look at 0.08 s, so
    // the old and the new content are not visible together.
    EXPECT_EQ(IslandBlurMorph::removal(0.06), (IslandBlurMorph{0, 5, 0.96}));
    EXPECT_EQ(IslandBlurMorph::insertion(0.08), (IslandBlurMorph{0, 8, 0.94}));
    EXPECT_EQ(IslandBlurMorph::insertion(0.30), (IslandBlurMorph{1, 0, 1}));
    EXPECT_GT(IslandBlurMorph::insertion(0.2).opacity, 0);
}

TEST_F(IslandContainerViewTest, RimColours) {
    struct Case {
        HUDAlert alert;
        Color colour;
    } cases[] = {
        {HUDAlert::volume(0.5f, true), systemColor(SystemColor::red)},
        {HUDAlert::volume(0.8f, false), systemColor(SystemColor::orange)},
        {HUDAlert::volume(0.5f, false), Color::rgb(0.72, 0.84, 1.0)},
        {HUDAlert::brightness(0.5f), Color::rgb(1.0, 0.84, 0.36)},
        {HUDAlert::focus(QStringLiteral("Work"), false), systemColor(SystemColor::gray)},
        {HUDAlert::screenLock(true), Color::white(0.85)},
        {HUDAlert::notification({}, {}, QStringLiteral("bell"), systemColor(SystemColor::mint)),
         systemColor(SystemColor::mint)},
    };
    for (const auto& c : cases) {
        // Each alert replaces the one before without the clock moving, so the rim colour has to
        // follow the new alert at once.
        vm->showHUD(c.alert, 2);
        EXPECT_EQ(view->ambientRimColor(), c.colour) << caseName(c.alert.kind()).toStdString();
    }
    // The last notification is still up, so a mint rim would be expected here if the glow did not
    // take precedence.
    vm->triggerSiriGlow(3);
    EXPECT_FALSE(view->ambientRimColor()) << "no rim while the assistant glows";
}

TEST_F(IslandContainerViewTest, RecordingColoursTheRimInEveryRestingAndExpandedState) {
    privacy.isScreenRecording = true;
    vm->reconcileBaselineState();
    EXPECT_EQ(presentation(), S::compact());
    EXPECT_EQ(view->ambientRimColor(), systemColor(SystemColor::red));
    vm->expand(A::glance);
    EXPECT_EQ(view->ambientRimColor(), systemColor(SystemColor::red));
    settings.setShowScreenRecordingDot(false);
    vm->collapse();
    // Recording is still on. With its dot disabled it no longer counts as something to show, so
    // the island collapses to idle instead of compact and loses the red rim.
    EXPECT_EQ(presentation(), S::idle());
    EXPECT_FALSE(view->ambientRimColor());
    runTimer();
    vm->reconcileBaselineState();
    // Orange now comes from the timer. The recording flag has not been cleared, so this also shows
    // that the disabled dot does not override another activity's colour.
    EXPECT_EQ(view->ambientRimColor(), systemColor(SystemColor::orange));
}

TEST_F(IslandContainerViewTest, BounceAndRecoilScaleTheBody) {
    vm->triggerIdleBounce();
    // Samples the bounce while the body is still enlarged; after settling, the scale has to be
    // exactly 1, with no remainder left by the spring.
    advance(0.17);
    auto [sx, sy] = view->currentScale();
    EXPECT_GT(sx, 1.05);
    settle();
    std::tie(sx, sy) = view->currentScale();
    EXPECT_DOUBLE_EQ(sx, 1);
    vm->triggerSplitRecoil();
    advance(0.12);
    // Assigns to the two names bound above. The recoil stretches the body sideways and flattens
    // it, unlike a uniform bounce, so both axes are checked.
    std::tie(sx, sy) = view->currentScale();
    EXPECT_GT(sx, 1.0);
    EXPECT_LT(sy, 1.0);
}

TEST_F(IslandContainerViewTest, TapLongPressAndSlop) {
    const QPointF centre = body().frame.center();
    view->pointerPressed(centre);
    view->pointerReleased(centre);
    EXPECT_TRUE(vm->isIdleBouncing.get()) << "a tap on a bare island bounces";
    settle();

    runTimer();
    vm->reconcileBaselineState();
    settle();
    // The centre is taken again because the compact island has a different size from the idle one
    // pressed earlier.
    const QPointF c2 = body().frame.center();
    ASSERT_EQ(presentation(), S::compact());
    view->pointerPressed(c2);
    // 0.31 s is just short of the threshold and the further 0.01 s reaches 0.32 s, so the two
    // checks pin the hold time from both sides.
    advance(0.31);
    EXPECT_FALSE(vm->isExpanded());
    advance(0.01);
    EXPECT_EQ(presentation(), S::expanded(A::timer)) << "held 0.32 s";
    view->pointerReleased(c2);
    EXPECT_EQ(presentation(), S::expanded(A::timer)) << "the release after a long press is no tap";

    vm->collapse();
    settings.setAutoExpandOnHover(false);  // the pointer rests on the island: no hover opening
    settle();
    const QPointF c3 = body().frame.center();
    view->pointerPressed(c3);
    // 11 points is just over the slop of 10. The following half second is longer than the hold
    // time, so only the cancelled press explains the island staying closed.
    view->pointerMoved(c3 + QPointF(11, 0));
    advance(0.5);
    EXPECT_FALSE(vm->isExpanded()) << "moving more than 10 points cancels the long press";
}

TEST_F(IslandContainerViewTest, HoverAndHitTestingFollowTheOutline) {
    const QRectF frame = body().frame;
    view->pointerMoved(frame.center());
    EXPECT_TRUE(vm->isHovered.get());
    // Half a point in from the corner is inside the frame's rectangle but outside its rounded
    // outline, so a plain rectangle test would wrongly keep the hover.
    view->pointerMoved(frame.topLeft() + QPointF(0.5, 0.5));
    EXPECT_FALSE(vm->isHovered.get()) << "the rounded corner is outside the outline";
    view->pointerMoved(frame.center());
    // Leaving carries no position. The pointer was last seen at the centre, so the hover must be
    // cleared by the call itself and not by a new hit test.
    view->pointerLeft();
    EXPECT_FALSE(vm->isHovered.get());
}

TEST_F(IslandContainerViewTest, InteractiveRectIsTheBodyWithSlack) {
    const QRectF frame = body().frame;
    const QRectF rect = view->interactiveRect();
    // The slack is 11 points on each side and 16 below, with none above, where the island hangs
    // from the top of the screen.
    EXPECT_DOUBLE_EQ(rect.left(), frame.left() - 11);
    EXPECT_DOUBLE_EQ(rect.right(), frame.right() + 11);
    EXPECT_DOUBLE_EQ(rect.top(), frame.top());
    EXPECT_DOUBLE_EQ(rect.bottom(), frame.bottom() + 16);
}

// Returns a raw pointer that the caller owns; the tests wrap it in a unique_ptr straight away.
QMimeData* filesData(const QList<QUrl>& urls) {
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

TEST_F(IslandContainerViewTest, DroppedLocalFilesGoOnTheShelf) {
    std::unique_ptr<QMimeData> text(new QMimeData);
    text->setText(QStringLiteral("hello"));
    const QPointF centre = body().frame.center();
    EXPECT_FALSE(view->acceptsDrop(*text, centre));
    std::unique_ptr<QMimeData> remote(filesData({QUrl(QStringLiteral("https://example.org/a.png"))}));
    EXPECT_FALSE(view->acceptsDrop(*remote, centre)) << "local files only";

    std::unique_ptr<QMimeData> files(
        filesData({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.pdf"))}));
    settings.setEnableFileDrop(false);
    EXPECT_FALSE(view->acceptsDrop(*files, centre));
    settings.setEnableFileDrop(true);
    ASSERT_TRUE(view->acceptsDrop(*files, centre));
    view->drop(*files, centre);
    // The shelf is filled through scheduled work, so the queue has to be drained before the items
    // and the opened panel can be checked.
    scheduler.runUntilIdle();
    EXPECT_EQ(shelf.items.get().size(), 2u);
    EXPECT_EQ(presentation(), S::expanded(A::dropShelf));
}

// Drops and the menu count only inside the outline, like taps: not on a
// bubble, not in a rounded corner, not in the clickable margin.
TEST_F(IslandContainerViewTest, DropsAndTheMenuCountOnlyInsideTheOutline) {
    // Two activities are needed: one takes the compact strip and the other appears as the bubble
    // that must refuse drops.
    playMusic();
    runTimer();
    scheduler.runUntilIdle();
    vm->reconcileBaselineState();
    settle();
    ASSERT_TRUE(presentation().isCompact());
    const QRectF frame = body().frame;
    // Searches the layout that body() stored a line earlier. The pointer stays usable because
    // body() is not called again in this test.
    const ui::LaidOutNode* bubble =
        last.root.find([](const ui::LaidOutNode& n) { return n.id.startsWith(QStringLiteral("bubble-")); });
    ASSERT_NE(bubble, nullptr) << "the second activity's bubble beside the island";
    const QRectF rect = view->interactiveRect();
    std::unique_ptr<QMimeData> files(filesData({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))}));
    const struct {
        const char* name;
        QPointF at;
        bool inside;
    } points[] = {
        {"a bubble", bubble->frame.center(), false},
        {"a rounded corner", frame.topLeft() + QPointF(0.5, 0.5), false},
        {"the margin below", QPointF(frame.center().x(), rect.bottom() - 2), false},
        {"the middle of the island", frame.center(), true},  // last: it opens the shelf
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.name);
        // Establishes that the point is within the clickable rectangle, so a refusal further down
        // can only be due to the outline.
        ASSERT_TRUE(rect.contains(p.at)) << "inside the clickable area";
        EXPECT_EQ(view->acceptsDrop(*files, p.at), p.inside);
        EXPECT_EQ(view->contextMenu(p.at).empty(), !p.inside);
        // Called even where acceptsDrop said no, so drop() has to check the position itself and
        // not rely on having been asked first.
        view->drop(*files, p.at);
        scheduler.runUntilIdle();
        EXPECT_EQ(shelf.items.get().size(), p.inside ? 1u : 0u);
        EXPECT_EQ(presentation(), p.inside ? S::expanded(A::dropShelf) : S::compact());
    }
}

// A swap while the last content is still waiting to show: it leaves from
// where it was (unseen) instead of flashing at full opacity.
TEST_F(IslandContainerViewTest, OutgoingContentLeavesFromTheOpacityItHad) {
    vm->expand(A::timer);
    // Insertion has not become visible this early (it is still at opacity 0 at 0.08 s), so the
    // timer panel is on its way in but unseen when the next swap arrives.
    advance(0.03);
    view->layout();  // a frame drawn while it waits for its turn
    ASSERT_EQ(view->contentIdentity(), QStringLiteral("expanded-timer"));
    vm->expand(A::glance);
    ASSERT_EQ(view->outgoingIdentity(), QStringLiteral("expanded-timer"));
    // Samples at 0, 0.02 and 0.04 s stay inside the 0.06 s removal, so the leaving node must still
    // be in the layout, at opacity 0 each time.
    for (double t : {0.0, 0.02, 0.04}) {
        if (t > 0) advance(0.02);
        const auto laid = view->layout();
        const ui::LaidOutNode* leaving = laid.findId(QStringLiteral("expanded-timer"));
        ASSERT_NE(leaving, nullptr) << t;
        EXPECT_DOUBLE_EQ(leaving->opacity, 0) << t;
    }

    // One shown half-way leaves from its half-way look.
    settle();
    vm->expand(A::clipboard);
    advance(IslandBlurMorph::kInsertionDelay + IslandBlurMorph::kInsertionSeconds / 2);
    // The expected opacity comes from the same timing function, so the test follows changes to the
    // delay or duration. The two assertions after it make sure the sample is clearly neither
    // hidden nor fully shown.
    const double had = IslandBlurMorph::insertion(IslandBlurMorph::kInsertionDelay + IslandBlurMorph::kInsertionSeconds / 2).opacity;
    ASSERT_GT(had, 0.1);
    ASSERT_LT(had, 0.99);
    view->layout();
    vm->expand(A::appSwitcher);
    const auto halfIn = view->layout();
    const ui::LaidOutNode* leaving = halfIn.findId(QStringLiteral("expanded-clipboard"));
    ASSERT_NE(leaving, nullptr);
    // Laid out without advancing the clock, so this is the first moment of the removal and must
    // match the look the content had just before.
    EXPECT_NEAR(leaving->opacity, had, 1e-9);

    // A content fully in leaves from full opacity.
    settle();
    view->layout();
    vm->expand(A::glance);
    const auto fullyIn = view->layout();
    leaving = fullyIn.findId(QStringLiteral("expanded-appSwitcher"));
    ASSERT_NE(leaving, nullptr);
    EXPECT_DOUBLE_EQ(leaving->opacity, 1);
}

// The aura fades in and out with the animation the view model lights and
// ends the glow with (0.35 s in, 0.45 s out); the border simply switches.
TEST_F(IslandContainerViewTest, TheAssistantAuraEntersAndLeavesThroughItsOpacity) {
    // The node is left out of the layout when there is no aura, so a missing node is read as
    // opacity 0.
    const auto auraOpacity = [this]() -> double {
        const auto laid = view->layout();
        const ui::LaidOutNode* aura = laid.findId(QStringLiteral("assistant-aura"));
        return aura ? aura->opacity : 0.0;
    };
    EXPECT_DOUBLE_EQ(auraOpacity(), 0);
    vm->triggerSiriGlow(3);
    EXPECT_DOUBLE_EQ(view->auraPresence(), 0) << "starts unseen";
    // 0.175 s is half of 0.35 s, and a symmetric ease-in-out is at one half there. The next 0.2 s
    // brings the total to 0.375 s, past the end of the fade.
    advance(0.175);
    EXPECT_NEAR(auraOpacity(), 0.5, 0.02) << "half-way through an ease-in-out of 0.35 s";
    advance(0.2);
    EXPECT_DOUBLE_EQ(auraOpacity(), 1);

    // The total is now 3.375 s. The glow ended at 3 s, so the fade-out is 0.375 s into its 0.45 s,
    // leaving the aura faint but present. The further 0.5 s below finishes it.
    advance(3);  // the glow ends inside an ease-out of 0.45 s
    ASSERT_FALSE(vm->isSiriGlowActive.get());
    const double leaving = auraOpacity();
    EXPECT_GT(leaving, 0);
    EXPECT_LT(leaving, 1);
    advance(0.5);
    const auto faded = view->layout();
    EXPECT_EQ(faded.findId(QStringLiteral("assistant-aura")), nullptr) << "gone once faded";
    EXPECT_FALSE(view->isAnimating());

    // Turned off by the setting (no animation): it goes at once.
    vm->triggerSiriGlow(3);
    // Long enough for the aura to be fully lit, so its absence right after the setting changes is
    // a real switch-off and not a fade that had barely begun.
    advance(0.5);
    settings.setEnableSiriGlow(false);
    const auto switchedOff = view->layout();
    EXPECT_EQ(switchedOff.findId(QStringLiteral("assistant-aura")), nullptr);
}

// A style morph keeps its spring until it settles, whatever else is
// published meanwhile (the track is republished every second while music
// plays): the body follows the morph spring's own path, frame by frame.
TEST_F(IslandContainerViewTest, AStyleMorphKeepsItsSpringThroughUnrelatedUpdates) {
    // The two springs must differ, or a body that changed springs midway would still follow the
    // expected path and the test would prove nothing.
    ASSERT_NE(settings.morphSpring(), settings.collapseSpring());
    const QSizeF from = view->currentSize();
    settings.setStyle(IslandStyle::notch);
    const QSizeF to = view->targetSize();
    ASSERT_NE(from, to);
    // A reference spring with the same start, target and parameters, stepped beside the view. If
    // an unrelated update restarted the motion or swapped its spring, the two would drift apart.
    SpringMotion2 expected({from.width(), from.height()});
    expected.setTarget({to.width(), to.height()}, settings.morphSpring());
    // Converted to a duration and back, so the reference steps by the value left after that
    // conversion and not by the raw 1/60.
    const double frame = toSeconds(seconds(1.0 / 60));  // one frame per step
    for (int i = 0; i < 120; ++i) {
        advance(frame);
        expected.step(frame);
        if (i % 10 == 0) {
            // Assigning the current value republishes it without changing it. This happens on
            // every tenth of the 120 frames, so twelve times during two seconds of motion.
            media.track = media.track.get();  // changes neither size nor outline
            vm->hardwareNotchHeight = vm->hardwareNotchHeight.get();
        }
        EXPECT_NEAR(view->currentSize().width(), expected.value()[0], 1e-9) << i;
        EXPECT_NEAR(view->currentSize().height(), expected.value()[1], 1e-9) << i;
    }
}

TEST_F(IslandContainerViewTest, ContextMenu) {
    const QPointF centre = body().frame.center();
    auto items = view->contextMenu(centre);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].title, QStringLiteral("Switch to MacBook Notch"));
    EXPECT_EQ(items[1].title, QStringLiteral("Disable Hover-to-Open"));
    EXPECT_TRUE(items[2].isSeparator);
    EXPECT_EQ(items[3].title, QStringLiteral("Settings..."));
    EXPECT_EQ(items[4].title, QStringLiteral("Quit Nuvora Island Pro"));

    std::optional<Animation> styleAnimation;
    // Records the animation in force at the moment the settings announce a change. A later
    // announcement overwrites it, so it is compared before the next menu action runs.
    Connection c = settings.changed.connect([&] { styleAnimation = AnimationScope::current(); });
    items[0].action();
    EXPECT_EQ(settings.style(), IslandStyle::notch);
    EXPECT_EQ(styleAnimation, Animation::withSpring(settings.morphSpring()));
    items[1].action();
    EXPECT_FALSE(settings.autoExpandOnHover());
    items[3].action();  // nobody to open the window yet: nothing happens
    int settingsOpened = 0;
    view->onOpenSettings = [&] { ++settingsOpened; };
    items[3].action();
    EXPECT_EQ(settingsOpened, 1);

    // The style has changed the body's shape and position, so the menu is requested again at the
    // new centre once the morph is over. The first two titles must now offer the opposite choice.
    settle();
    items = view->contextMenu(body().frame.center());
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].title, QStringLiteral("Switch to Floating Island"));
    EXPECT_EQ(items[1].title, QStringLiteral("Enable Hover-to-Open"));
}

TEST_F(IslandContainerViewTest, MediaTintOnlyWhileExpandedOnLiveMedia) {
    playMusic();
    vm->expand(A::media);
    settle();
    const auto tinted = [&] {
        const auto laid = view->layout();
        return laid.findId(QStringLiteral("media-tint")) != nullptr;
    };
    EXPECT_TRUE(tinted());
    settings.setShowAmbientGlow(false);
    EXPECT_FALSE(tinted());
    // The glow is switched back on first, so that the media controls setting alone accounts for
    // the tint's absence.
    settings.setShowAmbientGlow(true);
    settings.setEnableMediaControls(false);
    EXPECT_FALSE(tinted());
}

TEST_F(IslandContainerViewTest, FramesStopWhenNothingMoves) {
    advance(26);  // past the level meter's idle stop, the one task of the view model's own
    vm->expand(A::timer);
    EXPECT_TRUE(view->isAnimating());
    settle();
    vm->collapse();
    settle();
    EXPECT_FALSE(view->isAnimating());
    // An empty queue is a stronger check than unchanged pixels: a frame loop that kept running
    // without drawing would still be caught here.
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "an island at rest queues no frames";
    const int before = repaints;
    advance(5);
    EXPECT_EQ(repaints, before);
}

// A spring's slow tail moves a few hundredths of a point a frame: such a
// frame is not drawn until the motion adds up to something visible, and the
// resting shape is always drawn. A breathing glow still gets 30 frames a second.
TEST_F(IslandContainerViewTest, FramesThatWouldNotShowAreSkipped) {
    advance(26);
    struct Drawn {
        QSizeF size;
        SpringMotion2::Values radii;
    };
    std::vector<Drawn> drawn;
    // Stores the shape as it was at each repaint request, so the last entry is what the screen
    // would currently show.
    Connection record = view->needsDisplay.connect(
        [&] { drawn.push_back({view->currentSize(), view->currentShape().animatableData()}); });
    // The largest change in width, height or either radius. For example, 0.05 in width with 0.02
    // in a radius gives 0.05.
    const auto moved = [](const Drawn& a, const Drawn& b) {
        return std::max({std::abs(a.size.width() - b.size.width()), std::abs(a.size.height() - b.size.height()),
                         std::abs(a.radii[0] - b.radii[0]), std::abs(a.radii[1] - b.radii[1])});
    };
    vm->expand(A::timer);
    int ticks = 0;
    int unseen = 0;  // ticks whose motion waited, and by how much
    double largestWait = 0;
    // The limit of 600 ticks is ten seconds, so a spring that failed to settle ends in the
    // assertion below and not in an endless loop.
    while (view->isAnimating() && ticks < 600) {
        const std::size_t before = drawn.size();
        advance(1.0 / 60);
        ++ticks;
        if (drawn.size() > before) continue;
        ++unseen;
        ASSERT_FALSE(drawn.empty());
        // Measured against the last drawn shape, not the previous tick, so small skipped steps add
        // up. Comparing tick by tick would miss a slow drift that had become visible.
        largestWait = std::max(largestWait, moved({view->currentSize(), view->currentShape().animatableData()}, drawn.back()));
    }
    ASSERT_FALSE(view->isAnimating());
    EXPECT_GT(unseen, 0) << "the tail waits";
    EXPECT_LT(largestWait, 0.1) << "no visible motion goes undrawn";
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().size, view->targetSize()) << "the resting shape is drawn";

    vm->showHUD(HUDAlert::volume(0.4f, false), 10);
    advance(1.5);
    ASSERT_FALSE(view->isAnimating());
    ASSERT_TRUE(view->ambientRimColor().has_value());
    // Sixty ticks make one second, hence about 30 repaints. The alert lasts ten seconds, so it is
    // still up, and isAnimating() being false shows that breathing is not counted as motion.
    const std::size_t before = drawn.size();
    for (int i = 0; i < 60; ++i) advance(1.0 / 60);
    EXPECT_NEAR(static_cast<double>(drawn.size() - before), 30, 1) << "the rim breathes at 30 frames a second";
}

// The readout's breathing rim runs frames at 30 a second; the island closing
// after it is a spring again, at 60.
TEST_F(IslandContainerViewTest, AMotionThatStartsWhileTheGlowBreathesGetsSixtyFrames) {
    vm->showHUD(HUDAlert::volume(0.4f, false), 1);
    advance(0.9);
    ASSERT_FALSE(view->isAnimating());
    ASSERT_TRUE(view->ambientRimColor().has_value());
    // Brings the total to one second, the alert's full duration, so the island begins closing
    // while frames are still being paced for the glow.
    advance(0.1);  // the readout goes
    ASSERT_TRUE(view->isAnimating());
    const int before = repaints;
    advance(0.1);
    // A tenth of a second holds six frames at 60 a second but about three at 30, so requiring five
    // tells the two rates apart and allows one frame of rounding.
    EXPECT_GE(repaints - before, 5) << "the closing spring steps at 60 frames a second";
}

// A frame in which only the rim breathes keeps the last layout with the new
// breath; it draws exactly what a layout made afresh draws.
TEST_F(IslandContainerViewTest, AFrameThatOnlyBreathesDrawsWhatAFreshLayoutDraws) {
    vm->showHUD(HUDAlert::volume(0.4f, false), 10);
    advance(1.5);
    ASSERT_FALSE(view->isAnimating());
    ASSERT_TRUE(view->ambientRimColor().has_value());
    const QSizeF size = IslandContainerView::kPanelSize;
    // Paints through the view itself, and so from the layout it keeps, whereas the comparison
    // image is rendered from a layout made on the spot.
    const auto paint = [&] {
        QImage image(QSize(780, 340), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view->paint(painter, size);
        return image;
    };
    // As the host does: each change laid out and painted; here also laid out
    // afresh at the same moment and compared. (One frame first, so the blur
    // cache holds what both draw from.)
    view->layOut(size);
    paint();
    std::vector<QImage> kept;
    int worst = 0;
    Connection host = view->needsDisplay.connect([&] {
        view->layOut(size);
        kept.push_back(paint());
        const QImage fresh = ui::renderToImage(view->layout(size));
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x) {
                const QRgb a = kept.back().pixel(x, y);
                const QRgb b = fresh.pixel(x, y);
                // Keeps the largest difference in a single colour channel over all frames. The
                // test demands 0, so even a one-step rounding difference fails.
                worst = std::max({worst, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
    });
    const int built = view->layoutsBuilt();
    // 24 ticks are 0.4 s, or about twelve breaths at 30 a second, which is why at least eleven
    // frames are expected.
    for (int tick = 0; tick < 24; ++tick) advance(1.0 / 60);
    EXPECT_EQ(worst, 0);
    EXPECT_GE(kept.size(), 11u);
    // The handler makes a fresh layout for each frame, so those must not be part of this count. It
    // is the view's own full rebuilds that have to stay below three.
    EXPECT_LT(view->layoutsBuilt() - built, 3) << "laid out whole about once a second, not every breath";
    EXPECT_NE(kept.front(), kept.back()) << "the rim breathes";
}

// Returns an empty list when the row of bars is not in the layout, so callers compare the number
// of bars before reading the heights.
std::vector<double> barHeightsIn(const ui::LayoutResult& layout) {
    std::vector<double> heights;
    const ui::LaidOutNode* row = layout.findId(QStringLiteral("level-bars"));
    if (!row) return heights;
    for (const auto* bar : row->findAll([](const ui::LaidOutNode& n) { return n.kind == ui::NodeKind::shape; }))
        heights.push_back(bar->frame.height());
    return heights;
}

TEST_F(IslandContainerViewTest, CompactMusicDrawsTheLiveMeterWhileTheStripIsOnScreen) {
    EXPECT_EQ(view->mediaBars(), nullptr) << "made only once the strip shows";
    playMusic();
    vm->reconcileBaselineState();
    settle();
    ASSERT_TRUE(presentation().isCompact());
    ASSERT_NE(view->mediaBars(), nullptr);
    EXPECT_TRUE(view->mediaBars()->isShown());
    EXPECT_EQ(capture.startCount, 1) << "showing the strip with music starts the meter";
    // Until the capture has answered, the meter has been asked for but is not running; the
    // positive answer is what lets the bars turn live.
    capture.answerStart(true);
    EXPECT_EQ(view->mediaBars()->variant(), WaveformView::Variant::live);

    const std::vector<double> levels{1, 0.8, 0.6, 0.4, 0.2, 0.1};
    const int before = repaints;
    spectrum.levels = levels;
    advance(0.1);
    EXPECT_GT(repaints, before) << "the meter's frames repaint the island";
    // Six levels for six bars. The expected heights come from the waveform's own function, so this
    // checks that the strip draws the current levels, not the formula itself.
    const std::vector<double> expected = WaveformView::liveHeights(levels, 6, 14);
    const std::vector<double> drawn = barHeightsIn(view->layout());
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_NEAR(drawn[i], expected[i], 1e-9) << i;

    vm->expand(A::media);
    settle();
    EXPECT_FALSE(view->mediaBars()->isShown()) << "hidden with the strip";
}

TEST_F(IslandContainerViewTest, TheCallStripsBarsFollowTheMeterWhileTheStripIsOnScreen) {
    EXPECT_EQ(view->callBars(), nullptr);
    LiveCallActivity call;
    call.appName = QStringLiteral("Phone");
    call.startDate = clock.now();
    vm->activeCall = call;
    vm->reconcileBaselineState();
    settle();
    ASSERT_TRUE(presentation().isCompact());
    ASSERT_EQ(vm->primaryActivity(), A::call);
    ASSERT_NE(view->callBars(), nullptr);
    EXPECT_TRUE(view->callBars()->isShown());
    // No music is playing in this test, so this start can only come from the call strip's bars.
    EXPECT_EQ(capture.startCount, 1) << "showing the strip starts the meter";
    capture.answerStart(true);
    ASSERT_EQ(view->callBars()->variant(), WaveformView::Variant::live);

    const std::vector<double> levels{0.9, 0.7, 0.5, 0.3, 0.2, 0.1};
    spectrum.levels = levels;
    advance(0.1);
    // Six levels are published but the call strip has five bars, so the mapping has to cope with
    // more levels than bars.
    const std::vector<double> expected = WaveformView::liveHeights(levels, 5, 12);
    const std::vector<double> drawn = barHeightsIn(view->layout());
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_NEAR(drawn[i], expected[i], 1e-9) << i;

    // A muted microphone rests the bars.
    call.isMicMuted = true;
    vm->activeCall = call;
    scheduler.runUntilIdle();
    // The levels published above are still in place, so five bars at exactly the paused height
    // show that muting overrides the meter.
    EXPECT_EQ(barHeightsIn(view->layout()), std::vector<double>(5, WaveformView::kPausedBarHeight));

    vm->activeCall = std::nullopt;
    vm->reconcileBaselineState();
    settle();
    EXPECT_FALSE(view->callBars()->isShown()) << "hidden with the strip";
}

TEST_F(IslandContainerViewTest, StripSpringsMoveFromTheOldStateToTheNewAndSettle) {
    playMusic();
    LiveDownloadActivity d;
    d.fileName = QStringLiteral("a.zip");
    d.progress = 0.2;
    download.activeDownload = d;
    vm->reconcileBaselineState();
    settle();
    ASSERT_TRUE(presentation().isCompact());
    EXPECT_DOUBLE_EQ(view->artworkPlayState(), 1);
    EXPECT_DOUBLE_EQ(view->downloadArc(), 0.2);
    ASSERT_FALSE(view->isAnimating());

    // The track is copied, edited and assigned back, since it is the assignment to the property
    // that announces the change.
    MediaTrack paused = media.track.get();
    paused.isPlaying = false;
    media.track = paused;
    d.progress = 0.8;
    download.activeDownload = d;
    EXPECT_TRUE(view->isAnimating());
    // 0.08 s lands inside both springs, so play state and arc must lie strictly between their old
    // and new values. A jump to either end fails.
    advance(0.08);
    EXPECT_GT(view->artworkPlayState(), 0);
    EXPECT_LT(view->artworkPlayState(), 1);
    EXPECT_GT(view->downloadArc(), 0.2);
    EXPECT_LT(view->downloadArc(), 0.8);
    const auto moving = view->layout();
    const auto* art = moving.findAction(CompactContentView::kArtworkAction);
    ASSERT_NE(art, nullptr);
    // Opacity runs with the play state, from 1 while playing to 0.72 when paused, so midway it has
    // to lie between the two.
    EXPECT_GT(art->opacity, 0.72);
    EXPECT_LT(art->opacity, 1);

    settle();
    EXPECT_DOUBLE_EQ(view->artworkPlayState(), 0);
    EXPECT_DOUBLE_EQ(view->downloadArc(), 0.8);
    EXPECT_FALSE(view->isAnimating());
    const auto settled = view->layout();
    EXPECT_DOUBLE_EQ(settled.findAction(CompactContentView::kArtworkAction)->opacity, 0.72);
}

TEST_F(IslandContainerViewTest, TheStripsArtworkNamesTheAppItOpens) {
    playMusic(QStringLiteral("Music"));
    vm->reconcileBaselineState();
    settle();
    const auto layout = view->layout();
    const auto* art = layout.findAction(CompactContentView::kArtworkAction);
    ASSERT_NE(art, nullptr);
    // The name comes from the app passed to playMusic, here "Music", and not from a fixed text.
    EXPECT_EQ(view->toolTipAt(art->frame.center()), QStringLiteral("Open Music"));
    EXPECT_EQ(view->toolTipAt(body().frame.center()), QString()) << "the middle of the island has no help";
    // A point well away from the island, so an empty result is also expected where nothing is laid
    // out.
    EXPECT_EQ(view->toolTipAt(QPointF(5, 300)), QString());
}

}  // namespace
}  // namespace nuvora::testing
