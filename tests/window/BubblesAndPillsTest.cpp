/*
 * Puts the island's container view into scripted situations and checks the row of privacy pills,
 * island body and activity bubbles: which of them appear, on which side, how large, and how they
 * move, react and paint. A Scene holds the models; a test sets them up, builds the view, brings
 * the island to a state with show() and advances time until the springs rest. Checks mainly look
 * up laid-out nodes by id, and some lay out a single pill or bubble without the container. Two
 * tests cover the outlines that the window mask is cut from.
 */
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <string>

#include "model/LiveDownloadActivity.h"
#include "support/IslandViewModelFixture.h"
#include "support/SolidPixels.h"
#include "ui/Layout.h"
#include "views/compact/DetachedBubbleView.h"
#include "window/IslandContainerView.h"
#include "window/PassthroughHostingView.h"
#include "views/compact/PrivacyPillView.h"

namespace nuvora::testing {
namespace {

using S = IslandPresentationState;
using A = ActiveLiveActivity;
using K = PrivacyIndicatorKind;

// The flags are independent, so a case can set contradictory ones, such as completed and
// cancelled, to see which wins.
LiveDownloadActivity record(double progress, bool completed = false, bool cancelled = false, bool paused = false) {
    LiveDownloadActivity r;
    r.fileName = QStringLiteral("a.zip");
    r.progress = progress;
    r.isCompleted = completed;
    r.isCancelled = cancelled;
    r.isPaused = paused;
    return r;
}

// For idle and compact, show() does nothing beyond reconciling the baseline; which of them results
// depends on the activities started.
enum class Shown { idle, compact, expanded, hud, swipedAway };

// The view starts null so that a test can choose settings and activities before building it;
// node(), body() and bubbleOn() dereference it and need it built. Being a member of the derived
// struct, it is destroyed before the fixture's view model, scheduler and clock that it was given.
struct Scene : IslandViewModelFixture {
    // Music starts in these scenes; a new song's peek would take the alert's place.
    Scene() { settings.setAutoPeekOnNewSong(false); }
    std::unique_ptr<IslandContainerView> view;
    ui::LayoutResult last;

    // The camera, microphone and location in use.
    void use(const std::vector<K>& kinds) {
        // Flags are only switched on here; a kind missing from the list keeps its present value.
        for (K kind : kinds) {
            if (kind == K::camera) privacy.isCameraActive = true;
            if (kind == K::mic) privacy.isMicActive = true;
            if (kind == K::location) privacy.isLocationActive = true;
        }
    }
    // Activities by priority: media, download, timer.
    void start(int activities) {
        // The counts are cumulative: 2 starts media and a download, 3 adds the timer.
        if (activities >= 1) playMusic();
        if (activities >= 2) download.activeDownload = record(0.3);
        if (activities >= 3) runTimer();
    }
    void show(Shown shown) {
        scheduler.runUntilIdle();  // the activities' publications reach the view model first
        // Set before the reconcile below, so that the baseline it works out already takes the
        // swipe into account.
        if (shown == Shown::swipedAway) vm->isLiveActivityHiddenBySwipe = true;
        vm->reconcileBaselineState();
        if (shown == Shown::expanded) vm->expand(A::media);
        if (shown == Shown::hud) vm->showHUD(HUDAlert::volume(0.5f, false), 10);
    }
    // Lays the view out afresh on each call and returns a pointer into the stored result, or null
    // when the id is absent. The next call to node(), body() or bubbleOn() replaces that result,
    // so copy what you need, such as a frame, before calling again.
    const ui::LaidOutNode* node(const QString& id) {
        last = view->layout();
        return last.findId(id);
    }
    // Dereferences without a check: the body is expected in the layout whatever the state.
    const ui::LaidOutNode& body() { return *node(QStringLiteral("island-body")); }
    // The privacy dots drawn inside a laid-out node, in drawing order.
    static QString dotsIn(const ui::LaidOutNode* n) {
        QStringList ids;
        // A missing pill gives a null string, which equals the empty one that the cases use for no
        // pill.
        if (!n) return {};
        for (const auto* dot : n->findAll([](const ui::LaidOutNode& x) {
                 return x.id == u"camera" || x.id == u"mic" || x.id == u"location" || x.id == u"screenRecording";
             })) {
            ids << dot->id;
        }
        return ids.join(u',');
    }
    // The bubble beside the body, on the given side ("" when none).
    QString bubbleOn(bool left) {
        last = view->layout();
        const QRectF island = last.findId(QStringLiteral("island-body"))->frame;
        for (const auto* b : last.root.findAll([](const ui::LaidOutNode& n) { return n.id.startsWith(u"bubble-"); })) {
            // A bubble belongs to a side only when its whole frame clears the body, so one still
            // sliding out counts for neither. Dropping 7 characters removes the prefix:
            // bubble-download becomes download.
            if (left ? b->frame.right() < island.left() : b->frame.left() > island.right()) return b->id.mid(7);
        }
        return {};
    }
};

// The cases show how the sides are shared. A lone bubble takes the right and sends the pill to the
// left; bubbles on both sides leave no room for a pill. With no bubble, the first two indicators
// go right and location goes left, except on the idle island style, where two indicators need no
// pill and a third goes right. Expanding, an alert, a swipe or duo mode being off removes the
// bubbles.
TEST(BubblesAndPillsTest, PlacementOfPillsAndBubbles) {
    // The pill columns hold dot ids joined by commas, as dotsIn() returns them; the bubble columns
    // hold ids without their prefix. An empty string means nothing on that side.
    struct Case {
        const char* name;
        IslandStyle style;
        int activities;
        Shown shown;
        std::vector<K> inUse;
        const char* left;
        const char* right;
        const char* leftBubble;
        const char* rightBubble;
        bool duo = true;
        bool privacyShown = true;
    } cases[] = {
        {"notch idle camera", IslandStyle::notch, 0, Shown::idle, {K::camera}, "", "camera", "", ""},
        {"notch idle all three", IslandStyle::notch, 0, Shown::idle, {K::camera, K::mic, K::location}, "location",
         "camera,mic", "", ""},
        {"island idle all three", IslandStyle::island, 0, Shown::idle, {K::camera, K::mic, K::location}, "", "location",
         "", ""},
        {"island idle two", IslandStyle::island, 0, Shown::idle, {K::camera, K::mic}, "", "", "", ""},
        {"island compact one activity", IslandStyle::island, 1, Shown::compact, {K::camera}, "", "camera", "", ""},
        {"island compact, all three", IslandStyle::island, 1, Shown::compact, {K::camera, K::mic, K::location},
         "location", "camera,mic", "", ""},
        {"duo", IslandStyle::island, 2, Shown::compact, {K::camera}, "camera", "", "", "download"},
        {"notch duo", IslandStyle::notch, 2, Shown::compact, {K::camera, K::mic, K::location}, "camera,mic", "", "",
         "download"},
        {"trio", IslandStyle::island, 3, Shown::compact, {K::camera, K::mic}, "", "", "timer", "download"},
        {"duo mode off", IslandStyle::notch, 3, Shown::compact, {K::camera}, "", "camera", "", "", false},
        {"expanded", IslandStyle::island, 2, Shown::expanded, {K::camera}, "", "", "", ""},
        {"alert, island", IslandStyle::island, 2, Shown::hud, {K::camera, K::mic}, "", "camera,mic", "", ""},
        {"alert, notch", IslandStyle::notch, 3, Shown::hud, {K::camera, K::mic, K::location}, "location", "camera,mic",
         "", ""},
        {"swiped away", IslandStyle::notch, 2, Shown::swipedAway, {K::camera}, "", "camera", "", ""},
        {"privacy off", IslandStyle::notch, 1, Shown::compact, {K::camera}, "", "", "", "", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        // Settings, privacy flags and activities are all in place before the view is built, so it
        // starts from them instead of animating through each step.
        scene.settings.setStyle(c.style);
        scene.settings.setEnableDuoMode(c.duo);
        scene.settings.setShowPrivacyIndicators(c.privacyShown);
        scene.use(c.inUse);
        scene.start(c.activities);
        scene.view = std::make_unique<IslandContainerView>(*scene.vm, scene.spectrum, scene.update, scene.scheduler, scene.clock);
        scene.show(c.shown);
        // Three seconds let the springs finish. Bubbles are still laid out while they leave, so an
        // earlier look could count one that is on its way out.
        scene.advance(3);
        EXPECT_EQ(Scene::dotsIn(scene.node(QStringLiteral("pill-left"))), QString::fromLatin1(c.left));
        EXPECT_EQ(Scene::dotsIn(scene.node(QStringLiteral("pill-right"))), QString::fromLatin1(c.right));
        EXPECT_EQ(scene.bubbleOn(true), QString::fromLatin1(c.leftBubble));
        EXPECT_EQ(scene.bubbleOn(false), QString::fromLatin1(c.rightBubble));
        // The view model's own split of the dots must agree with the layout: the left list is
        // empty exactly when no left pill is laid out.
        const auto dots = outsidePrivacyDots(*scene.vm);
        EXPECT_EQ(dots.left.empty(), !scene.node(QStringLiteral("pill-left")));
    }
}

// In each case the idle body has two places and the pill takes the rest. The recording dot, when
// enabled, uses one of them, so the microphone moves out to the pill; with it disabled, camera and
// microphone both fit inside and only location moves out.
TEST(BubblesAndPillsTest, EveryActiveIndicatorIsDrawnSomewhere) {
    struct Case {
        bool recordingDot;
        std::vector<K> inUse;
        const char* inIsland;
        const char* inPill;
    } cases[] = {
        {true, {K::camera, K::mic}, "screenRecording,camera", "mic"},
        {true, {K::camera, K::mic, K::location}, "screenRecording,camera", "mic,location"},
        {false, {K::camera, K::mic, K::location}, "camera,mic", "location"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inPill);
        Scene scene;
        scene.settings.setShowScreenRecordingDot(c.recordingDot);
        scene.privacy.isScreenRecording = true;
        scene.use(c.inUse);
        scene.view = std::make_unique<IslandContainerView>(*scene.vm, scene.spectrum, scene.update, scene.scheduler, scene.clock);
        scene.show(Shown::swipedAway);  // the recording's strip is swiped away: the island rests idle
        scene.advance(3);
        // The expected split applies to the idle body only, so the test stops here if the swipe
        // left another state.
        ASSERT_EQ(scene.presentation(), S::idle());
        EXPECT_EQ(Scene::dotsIn(&scene.body()), QString::fromLatin1(c.inIsland));
        EXPECT_EQ(Scene::dotsIn(scene.node(QStringLiteral("pill-right"))), QString::fromLatin1(c.inPill));
        EXPECT_FALSE(scene.node(QStringLiteral("pill-left")));
    }
}

// The size setting multiplies every measure of the row: at 1.2 the bubble's 34 becomes 40.8, the
// gap's 8 becomes 9.6 and the pill's 15 becomes 18.
TEST(BubblesAndPillsTest, RowSpacingAndSizesByStyle) {
    struct Case {
        IslandStyle style;
        double scale;
        double diameter;
        double gap;
        double pill;
    } cases[] = {
        {IslandStyle::notch, 1, 26, 6, 14},
        {IslandStyle::island, 1, 34, 8, 15},
        {IslandStyle::island, 1.2, 40.8, 9.6, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.diameter);
        Scene scene;
        scene.settings.setStyle(c.style);
        scene.settings.setSizeScale(c.scale);
        scene.privacy.isCameraActive = true;
        scene.start(2);
        scene.view = std::make_unique<IslandContainerView>(*scene.vm, scene.spectrum, scene.update, scene.scheduler, scene.clock);
        scene.show(Shown::compact);
        scene.advance(3);
        // Frames are copied by value, since each lookup replaces the layout that the previous one
        // pointed into.
        const QRectF island = scene.body().frame;
        const QRectF bubble = scene.node(QStringLiteral("bubble-download"))->frame;
        const QRectF pill = scene.node(QStringLiteral("pill-left"))->frame;
        EXPECT_NEAR(bubble.width(), c.diameter, 1e-9);
        EXPECT_NEAR(bubble.left() - island.right(), c.gap, 1e-9);
        EXPECT_NEAR(island.left() - pill.right(), c.gap, 1e-9);
        EXPECT_NEAR(pill.height(), c.pill, 1e-9);
        EXPECT_NEAR(pill.width(), c.pill, 1e-9) << "one dot: a circle";
        EXPECT_NEAR(bubble.center().y(), island.center().y(), 1e-9);
        // Centring the row, not the body, shifts the body by half the difference between its
        // neighbours. In the notch case that is (14 - 26) / 2 = -6, so the body sits 6 left of the
        // middle at 390.
        EXPECT_NEAR(island.center().x() - 390, (pill.width() - bubble.width()) / 2, 1e-9)
            << "the row is centred as a whole";
    }
}

TEST(BubblesAndPillsTest, TwoDotPillIsACapsuleWithInsets) {
    const PrivacyPillView pill{{K::camera, K::mic}, IslandStyle::notch, 1};
    const auto laid = ui::layout(pill.body(), {200, 100});
    const QRectF camera = laid.findId(QStringLiteral("camera"))->frame;
    const QRectF mic = laid.findId(QStringLiteral("mic"))->frame;
    // Two dots of 5 with 4 between them and 4.5 at each end make 23. A single dot would make 4.5 +
    // 5 + 4.5 = 14, equal to the height, which is why that pill is a circle.
    EXPECT_DOUBLE_EQ(laid.root.frame.width(), 4.5 + 5 + 4 + 5 + 4.5);
    EXPECT_DOUBLE_EQ(laid.root.frame.height(), 14);
    EXPECT_DOUBLE_EQ(mic.left() - camera.right(), 4);
}

TEST(BubblesAndPillsTest, PillAppearsWithTheBubbleSpringAndThenRests) {
    Scene scene;
    scene.settings.setStyle(IslandStyle::notch);
    scene.view = std::make_unique<IslandContainerView>(*scene.vm, scene.spectrum, scene.update, scene.scheduler, scene.clock);
    scene.advance(3);
    const QString id = QStringLiteral("pill-right");
    ASSERT_FALSE(scene.node(id));

    scene.privacy.isCameraActive = true;
    // The sixth frame falls at 0.1 s and a seventh would come at about 0.117, so the extra 5 ms
    // makes sure of six without reaching seven.
    scene.advance(0.105);  // six frames
    // The expected value comes from a separate spring with the same settings, moved 0.1 s in one
    // step; the view gets there in six frames and must agree to within 1e-6.
    SpringMotion reference;
    reference.setTarget(1, scene.settings.bubbleSpring());
    reference.step(6.0 / 60);
    const double p = reference.value();
    const auto* pill = scene.node(id);
    ASSERT_TRUE(pill);
    EXPECT_NEAR(pill->opacity, p, 1e-6);
    // The scale runs from 0.45 to 1 with the spring, so at a value of 0.5 it would be 0.725.
    EXPECT_NEAR(pill->transform.m11(), 0.45 + 0.55 * p, 1e-6);

    scene.advance(3);
    EXPECT_DOUBLE_EQ(scene.node(id)->opacity, 1);
    EXPECT_FALSE(scene.view->isAnimating());
    int repaints = 0;
    // Connected only after the spring has come to rest, so any repaint counted belongs to the idle
    // time that follows.
    Connection counter = scene.view->needsDisplay.connect([&] { ++repaints; });
    scene.advance(5);
    EXPECT_EQ(repaints, 0) << "no frames once the pill rests";
}

TEST(BubblesAndPillsTest, BubbleSlidesOutFromBehindTheIslandAndBack) {
    Scene scene;
    scene.start(1);
    scene.view = std::make_unique<IslandContainerView>(*scene.vm, scene.spectrum, scene.update, scene.scheduler, scene.clock);
    scene.show(Shown::compact);
    scene.advance(3);
    const QString id = QStringLiteral("bubble-download");
    // Music alone fills the body, so there is no bubble until the download begins.
    ASSERT_FALSE(scene.node(id));
    const auto gap = [&] { return scene.node(id)->frame.left() - scene.body().frame.right(); };

    scene.download.activeDownload = record(0.3);
    scene.advance(0.1);
    const double entering = scene.node(id)->opacity;
    // These bounds make sure the bubble is caught in motion; at full opacity the offset below
    // would vanish and prove nothing.
    ASSERT_GT(entering, 0.05);
    ASSERT_LT(entering, 0.95);
    // The offset shrinks as the opacity grows: at 0.5 the gap is 8 - 23 = -15, at 1 it is 8. At 0
    // it would be -38, which puts a bubble 34 wide wholly behind the body.
    EXPECT_NEAR(gap(), 8 - 46 * (1 - entering), 1e-6) << "still behind the island's edge";

    scene.advance(3);
    EXPECT_DOUBLE_EQ(scene.node(id)->opacity, 1);
    EXPECT_DOUBLE_EQ(gap(), 8);
    EXPECT_FALSE(scene.view->isAnimating());

    // Ends the activity, but its bubble has to stay in the layout until it has faded and slid
    // back; only then does the lookup return null.
    scene.download.activeDownload = std::nullopt;
    scene.advance(0.1);
    ASSERT_TRUE(scene.node(id)) << "drawn while it leaves";
    const double leaving = scene.node(id)->opacity;
    ASSERT_GT(leaving, 0.05);
    ASSERT_LT(leaving, 0.95);
    // Leaving covers 42, not the 46 of entering. It ends at 8 - 42 = -34, where a bubble 34 wide
    // is just hidden behind the body's edge.
    EXPECT_NEAR(gap(), 8 - 42 * (1 - leaving), 1e-6);
    scene.advance(3);
    EXPECT_FALSE(scene.node(id));
    EXPECT_FALSE(scene.view->isAnimating());
}

TEST(BubblesAndPillsTest, ClickOnABubbleExpandsItsActivity) {
    Scene scene;
    scene.start(3);
    scene.view = std::make_unique<IslandContainerView>(*scene.vm, scene.spectrum, scene.update, scene.scheduler, scene.clock);
    scene.show(Shown::compact);
    scene.advance(3);
    // Both centres are taken while the island is compact, before a click changes the layout.
    const QPointF left = scene.node(QStringLiteral("bubble-timer"))->frame.center();
    const QPointF right = scene.node(QStringLiteral("bubble-download"))->frame.center();

    // A click needs press and release on the same bubble. This pair starts on the timer and ends
    // on the download, so neither expands and no haptic plays.
    scene.view->pointerPressed(left);
    scene.view->pointerReleased(right);
    EXPECT_EQ(scene.presentation(), S::compact()) << "released elsewhere: no click";
    EXPECT_EQ(scene.hapticCount(), 0);

    scene.view->pointerPressed(left);
    scene.view->pointerReleased(left);
    // The clicked bubble's activity is the one that opens, although media has the higher priority
    // and holds the body.
    EXPECT_EQ(scene.presentation(), S::expanded(A::timer));
    EXPECT_EQ(scene.hapticCount(), 1);
    EXPECT_FALSE(scene.vm->isHovered.get()) << "a bubble is not the island";
}

TEST(BubblesAndPillsTest, TimerBubbleRedrawsAsTheCountdownRuns) {
    Scene scene;
    scene.start(3);
    scene.view = std::make_unique<IslandContainerView>(*scene.vm, scene.spectrum, scene.update, scene.scheduler, scene.clock);
    scene.show(Shown::compact);
    scene.advance(3);
    const double before = scene.node(QStringLiteral("progress-arc"))->shape()->trimTo();
    int repaints = 0;
    Connection counter = scene.view->needsDisplay.connect([&] { ++repaints; });
    // Written straight to the model without advancing the clock, so the repaint request has to
    // come from the change itself. The arc shows the share of time left, so it must shrink.
    scene.timer.remaining = scene.timer.remaining.get() - 30;
    EXPECT_GE(repaints, 1);
    EXPECT_LT(scene.node(QStringLiteral("progress-arc"))->shape()->trimTo(), before);
}

// Lays out the bubble alone, without a container. Cancelled wins over completed when both are set.
// The arc normally equals the progress, but a download at 0.01 is drawn as 0.06, and one with no
// record as half a ring.
TEST(BubblesAndPillsTest, BubbleContent) {
    struct Case {
        const char* name;
        A activity;
        std::optional<LiveDownloadActivity> record;
        const char* symbol;
        std::optional<SystemColor> colour;  // nullopt: the activity's accent
        double arc;                          // -1: no ring
    } cases[] = {
        {"no record", A::download, std::nullopt, "arrow.down", SystemColor::cyan, 0.5},
        {"just begun", A::download, record(0.01), "arrow.down", SystemColor::cyan, 0.06},
        {"paused", A::download, record(0.4, false, false, true), "pause.fill",
         SystemColor::orange, 0.4},
        {"cancelled and completed", A::download,
         record(1, true, true), "xmark", SystemColor::red, 1},
        {"completed", A::download, record(1, true), "checkmark",
         SystemColor::green, 1},
        {"sports", A::sports, std::nullopt, nullptr, std::nullopt, -1},
        {"flight", A::flight, std::nullopt, nullptr, std::nullopt, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.download.activeDownload = c.record;
        const auto laid = ui::layout(DetachedBubbleView{*scene.vm, c.activity, IslandStyle::island}.body(), {100, 100});
        // A case without a symbol expects the activity's own icon, and one without a colour its
        // accent.
        const QString symbol = c.symbol ? QString::fromLatin1(c.symbol) : iconName(c.activity);
        const auto* mark = laid.findSymbol(symbol);
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->color, c.colour ? systemColor(*c.colour) : accentColor(c.activity));
        const auto* arc = laid.findId(QStringLiteral("progress-arc"));
        // Any arc value from 0 up requires a ring; the -1 of sports and flight requires that there
        // is none.
        EXPECT_EQ(arc != nullptr, c.arc >= 0);
        if (arc) {
            EXPECT_DOUBLE_EQ(arc->shape()->trimTo(), c.arc);
            EXPECT_EQ(arc->color, mark->color);
        }
    }
}

TEST(BubblesAndPillsTest, TimerBubbleRingAtScale) {
    Scene scene;
    scene.settings.setSizeScale(1.2);
    scene.timer.start(300, QStringLiteral("Tea"));
    // 75 of the 300 seconds remain, which is 0.25 of the ring. The tolerance of 0.01 allows for 3
    // seconds.
    scene.advance(225);
    const auto laid = ui::layout(DetachedBubbleView{*scene.vm, A::timer, IslandStyle::island}.body(), {100, 100});
    const auto* arc = laid.findId(QStringLiteral("progress-arc"));
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->shape()->trimTo(), 0.25, 0.01) << "a quarter from 12 o'clock";
    // The quarter turn back puts the arc's start at the top of the ring.
    EXPECT_DOUBLE_EQ(arc->shape()->rotationDegrees(), -90);
    EXPECT_DOUBLE_EQ(arc->shape()->insetAmount(), 5);
    EXPECT_DOUBLE_EQ(arc->stroke()->lineWidth, 2.5);
    EXPECT_EQ(arc->stroke()->cap, ui::LineCap::round);
    EXPECT_NEAR(laid.findSymbol(QStringLiteral("timer"))->font.size, 14.4, 1e-9);
    // The island style's 34 times the 1.2 scale; the symbol's 14.4 above is likewise 12 times 1.2.
    EXPECT_NEAR(laid.root.frame.width(), 40.8, 1e-9);
}

// Without a compositor the window is cut to the laid-out outlines of the body,
// bubbles and pills. That cut matches a scan of the painted frame (at least
// half opaque) wherever the outline is opaque, and what the frame draws stays
// inside the area the layout says it reaches.
TEST(BubblesAndPillsTest, TheWindowMaskAndTheRepaintFollowTheLaidOutOutlines) {
    struct Case {
        const char* name;
        IslandStyle style;
        int activities;
        Shown shown;
        std::vector<K> inUse;
    } cases[] = {
        {"island idle", IslandStyle::island, 0, Shown::idle, {}},
        {"notch idle camera", IslandStyle::notch, 0, Shown::idle, {K::camera}},
        {"island compact", IslandStyle::island, 1, Shown::compact, {}},
        {"notch compact", IslandStyle::notch, 1, Shown::compact, {}},
        {"island trio, pills", IslandStyle::island, 3, Shown::compact, {K::camera, K::mic, K::location}},
        {"notch duo, pills", IslandStyle::notch, 2, Shown::compact, {K::camera, K::mic, K::location}},
        {"island expanded", IslandStyle::island, 1, Shown::expanded, {}},
        {"notch expanded", IslandStyle::notch, 1, Shown::expanded, {}},
        {"island alert", IslandStyle::island, 0, Shown::hud, {K::camera, K::mic}},
        {"notch alert", IslandStyle::notch, 0, Shown::hud, {}},
    };
    const QSizeF panel = IslandContainerView::kPanelSize;
    for (const auto& c : cases) {
        // Each state is checked at two pixel ratios, since the outlines are in points while the
        // scanned frame and the mask are in pixels.
        for (double ratio : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(c.name) + " at ratio " + std::to_string(ratio));
            Scene scene;
            scene.settings.setStyle(c.style);
            scene.use(c.inUse);
            scene.start(c.activities);
            scene.view = std::make_unique<IslandContainerView>(*scene.vm, scene.spectrum, scene.update, scene.scheduler,
                                                               scene.clock);
            scene.show(c.shown);
            scene.advance(3);
            scene.last = scene.view->layout(panel);
            // Differs from the layout() call above by more than a capital: this one returns the
            // area that the drawing may reach, and is called before the outlines are read.
            const QRectF reach = scene.view->layOut(panel);
            // The image covers 780 by 340 points, so at ratio 2 it has 1560 by 680 pixels.
            QImage frame(QSize(780, 340) * ratio, QImage::Format_ARGB32_Premultiplied);
            frame.setDevicePixelRatio(ratio);
            frame.fill(Qt::transparent);
            {
                // The inner block ends the painter before the frame's pixels are read.
                QPainter painter(&frame);
                painter.setRenderHint(QPainter::Antialiasing);
                scene.view->paint(painter, panel);
            }
            const std::vector<QPainterPath> outlines = scene.view->opaqueOutlines();
            // Counts bubbles and pills by their id prefixes; adding the body gives the number of
            // outlines expected.
            const std::size_t sideItems = scene.last.root.findAll([](const ui::LaidOutNode& n) {
                return n.id.startsWith(u"bubble-") || n.id.startsWith(u"pill-");
            }).size();
            EXPECT_EQ(outlines.size(), 1 + sideItems) << "the body and every bubble and pill";
            const QRegion scanned = solidPixels(frame);
            const QRegion outlined = PassthroughHostingView::outlineRegion(outlines, ratio);
            // They differ only in the outline's own edge pixels, where a shadow
            // or rim glow may tip a pixel the fill covers about half.
            EXPECT_TRUE(differingAwayFromEdges(scanned, outlined, outlines, ratio, 1).isEmpty());
            // Two empty regions would also agree with each other, so the mask must have a real
            // width.
            EXPECT_GT(outlined.boundingRect().width(), 60);

            // Everything drawn lies inside the reach, and the reach is the
            // island's neighbourhood, not the panel.
            QRect drawn;
            // Grows a rectangle around every pixel that is not fully transparent. It starts empty,
            // and uniting an empty QRect with a pixel gives just that pixel.
            for (int y = 0; y < frame.height(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
                for (int x = 0; x < frame.width(); ++x)
                    if (qAlpha(line[x]) != 0) drawn |= QRect(x, y, 1, 1);
            }
            // Goes back from pixels to points, so pixel 300 at ratio 2 becomes 150. Width and
            // height are used because QRect's right and bottom lie one short of the true edge.
            const QRectF drawnPoints(drawn.x() / ratio, drawn.y() / ratio, drawn.width() / ratio, drawn.height() / ratio);
            EXPECT_TRUE(reach.contains(drawnPoints)) << "drawn " << drawnPoints.x() << "," << drawnPoints.y() << " "
                                                      << drawnPoints.width() << "x" << drawnPoints.height();
            // Without this bound, a reach that simply returned the whole panel would pass the
            // check above.
            EXPECT_LT(reach.width() * reach.height(), 0.8 * panel.width() * panel.height());
        }
    }
}

// The mask is worked out again only when the outline changes: a breathing
// rim or a new level leaves the laid-out outlines as they were.
TEST(BubblesAndPillsTest, GlowsAndChangingContentLeaveTheOutlinesAlone) {
    Scene scene;
    scene.view = std::make_unique<IslandContainerView>(*scene.vm, scene.spectrum, scene.update, scene.scheduler, scene.clock);
    scene.vm->showHUD(HUDAlert::volume(0.3f, false), 10);
    // Lets the alert finish appearing, so that the outline kept below is the one at rest.
    scene.advance(1);
    scene.view->layOut(IslandContainerView::kPanelSize);
    // A copy, kept as the baseline for every level below; comparing with the first outline and not
    // the previous one means that small drifts cannot add up unnoticed.
    const std::vector<QPainterPath> outlines = scene.view->opaqueOutlines();
    ASSERT_EQ(outlines.size(), 1u);
    for (float level : {0.35f, 0.6f, 0.9f}) {
        scene.vm->showHUD(HUDAlert::volume(level, false), 10);
        scene.advance(0.4);
        scene.view->layOut(IslandContainerView::kPanelSize);
        EXPECT_TRUE(scene.view->opaqueOutlines() == outlines) << "level " << level;
    }
}

TEST(BubblesAndPillsTest, MediaBubbleShowsARoundCoverOrItsPlaceholder) {
    Scene scene;
    scene.playMusic();
    // Builds and lays out the bubble anew on each call, so the second call picks up the artwork
    // set in between.
    const auto cover = [&] {
        return ui::layout(DetachedBubbleView{*scene.vm, A::media, IslandStyle::notch}.body(), {100, 100});
    };
    auto laid = cover();
    ASSERT_TRUE(laid.findId(QStringLiteral("artwork-placeholder")));
    const auto* clip = laid.root.find([](const ui::LaidOutNode& n) { return n.kind == ui::NodeKind::clip; });
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(clip->frame.width(), 16);
    EXPECT_DOUBLE_EQ(clip->shape()->cornerRadius(), 8) << "half the size: a circle";
    // Works on a copy of the track, so the artwork reaches the model only with the assignment
    // back.
    MediaTrack track = scene.media.track.get();
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    track.artwork = image;
    scene.media.track = track;
    laid = cover();
    EXPECT_TRUE(laid.findId(QStringLiteral("artwork")));
    EXPECT_FALSE(laid.findId(QStringLiteral("artwork-placeholder")));
}

}  // namespace
}  // namespace nuvora::testing
