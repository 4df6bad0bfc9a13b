#include <gtest/gtest.h>

#include <string>

#include "support/FakeGlobalClickMonitor.h"
#include "support/FakeHostedView.h"
#include "support/FakePanelWindowSystem.h"
#include "support/IslandViewModelFixture.h"
#include "window/IslandPanel.h"
#include "window/IslandWindowController.h"
#include "window/PassthroughHostingView.h"

namespace nuvora {
namespace {

using testing::FakeGlobalClickMonitor;
using testing::FakeHostedView;
using testing::FakePanelWindowSystem;
using testing::FakeScreens;
using testing::IslandViewModelFixture;

// ---- Choosing the display ---------------------------------------------------

struct ScreenCase {
    std::string name;
    DisplayTargetMode mode;
    QString preferred;
    std::vector<ScreenInfo> screens;
    std::optional<std::size_t> main;
    QPointF pointer;
    std::optional<QString> expected;  // the chosen screen's name
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

const ScreenInfo builtIn = FakeScreens::screen(QStringLiteral("Built-in"), QRectF(0, 0, 1512, 982));
const ScreenInfo right = FakeScreens::screen(QStringLiteral("DELL U2720Q (DP-1)"), QRectF(1512, 0, 2560, 1440));
const ScreenInfo leftOfMain = FakeScreens::screen(QStringLiteral("Left (HDMI-1)"), QRectF(-1920, -200, 1920, 1080));

class ScreenChoice : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenChoice, Chooses) {
    const ScreenCase& c = GetParam();
    std::optional<ScreenInfo> main;
    if (c.main && *c.main < c.screens.size()) main = c.screens[*c.main];
    const auto got = IslandWindowController::targetScreen(c.mode, c.preferred, c.screens, main, c.pointer);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        EXPECT_EQ(got->name, *c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Placement, ScreenChoice,
    ::testing::Values(
        ScreenCase{"main_takes_the_first", DisplayTargetMode::mainDisplay, {}, {right, builtIn}, 1, {10, 10},
                   right.name},
        ScreenCase{"main_without_screens", DisplayTargetMode::mainDisplay, {}, {}, std::nullopt, {}, std::nullopt},
        ScreenCase{"follow_takes_the_pointers_screen", DisplayTargetMode::followActive, {}, {builtIn, right}, 0,
                   {2000, 300}, right.name},
        ScreenCase{"follow_the_right_edge_belongs_to_the_next", DisplayTargetMode::followActive, {}, {builtIn, right},
                   0, {1512, 300}, right.name},
        ScreenCase{"follow_on_a_negative_origin_screen", DisplayTargetMode::followActive, {},
                   {builtIn, leftOfMain}, 0, {-100, -150}, leftOfMain.name},
        ScreenCase{"follow_outside_every_screen_takes_main", DisplayTargetMode::followActive, {}, {builtIn, right}, 1,
                   {-5000, 0}, right.name},
        ScreenCase{"follow_outside_without_main_takes_the_first", DisplayTargetMode::followActive, {},
                   {builtIn, right}, std::nullopt, {-5000, 0}, builtIn.name},
        ScreenCase{"follow_without_screens", DisplayTargetMode::followActive, {}, {}, std::nullopt, {}, std::nullopt},
        ScreenCase{"specific_by_exact_name", DisplayTargetMode::specificDisplay, right.name, {builtIn, right}, 0, {},
                   right.name},
        ScreenCase{"specific_with_a_missing_name_takes_the_first", DisplayTargetMode::specificDisplay,
                   QStringLiteral("Gone (DP-3)"), {right, builtIn}, 1, {}, right.name},
        ScreenCase{"specific_names_match_exactly", DisplayTargetMode::specificDisplay,
                   QStringLiteral("dell u2720q (dp-1)"), {builtIn, right}, 0, {}, builtIn.name},
        ScreenCase{"specific_with_an_empty_name_takes_the_first", DisplayTargetMode::specificDisplay, {},
                   {builtIn, right}, 0, {}, builtIn.name},
        ScreenCase{"specific_without_screens", DisplayTargetMode::specificDisplay, right.name, {}, std::nullopt, {},
                   std::nullopt}));

TEST(PanelPlacement, TopCentreOfTheWholeFrame) {
    EXPECT_EQ(IslandWindowController::panelFrame(QRectF(0, 0, 1512, 982)), QRectF(366, 0, 780, 340));
    EXPECT_EQ(IslandWindowController::panelFrame(QRectF(1512, 0, 2560, 1440)), QRectF(2402, 0, 780, 340));
    EXPECT_EQ(IslandWindowController::panelFrame(QRectF(-1920, -200, 1920, 1080)), QRectF(-1350, -200, 780, 340));
}

// ---- The centred clickable rectangle -----------------------------------------

struct RectCase {
    std::string name;
    IslandWindowController::CenteredRectInputs in;
    QRectF expected;
};
void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

class CenteredRect : public ::testing::TestWithParam<RectCase> {};

TEST_P(CenteredRect, Rect) {
    EXPECT_EQ(IslandWindowController::centeredInteractiveRect(GetParam().in, QSizeF(780, 340)), GetParam().expected);
}

using Style = IslandStyle;
INSTANTIATE_TEST_SUITE_P(
    WindowController, CenteredRect,
    ::testing::Values(
        RectCase{"island_style_hangs_at_the_offset", {{122, 35}, Style::island, 8, 1, false, false, false},
                 QRectF(318, 8, 144, 51)},
        RectCase{"notch_style_touches_the_top", {{196, 33}, Style::notch, 8, 1, false, false, false},
                 QRectF(281, 0, 218, 49)},
        RectCase{"duo_makes_room_for_one_bubble", {{218, 36}, Style::island, 0, 1, true, false, false},
                 QRectF(245, 0, 290, 52)},
        RectCase{"trio_makes_room_for_two_bubbles", {{218, 36}, Style::island, 0, 1, true, true, false},
                 QRectF(217, 0, 346, 52)},
        RectCase{"bubbles_scale", {{218, 36}, Style::island, 0, 0.5, true, false, false}, QRectF(263, 0, 254, 52)},
        RectCase{"expanded_has_no_bubbles", {{400, 180}, Style::island, 0, 1, true, true, true},
                 QRectF(179, 0, 422, 196)}));

// ---- The controller with fakes ---------------------------------------------

class IslandWindowControllerTest : public ::testing::Test {
protected:
    IslandWindowControllerTest() {
        f.screens.list = {builtIn};
        f.settings.setDisplayTargetMode(DisplayTargetMode::mainDisplay);
        f.settings.setStyle(IslandStyle::island);
        f.settings.setIslandTopOffset(8);
        f.scheduler.runUntilIdle();
    }

    void tick() { f.scheduler.advanceSeconds(IslandWindowController::pointerInterval); }
    IslandPanel& panel() { return *controller.panel(); }
    // The island body's left edge on the desktop, for an island centred in the panel.
    double islandLeft() const {
        return controller.panel()->frame().left() + (780 - f.vm->currentInteractiveSize.width()) / 2;
    }

    IslandViewModelFixture f;
    FakePanelWindowSystem windows;
    FakeGlobalClickMonitor clicks;
    FakeHostedView root;
    IslandWindowController controller{{*f.vm, f.settings, f.screens, windows, clicks, f.scheduler, f.clock, root}};
};

TEST_F(IslandWindowControllerTest, ShowBuildsThePanelOnceAndPlacesItAtTheTopCentre) {
    EXPECT_EQ(controller.panel(), nullptr);
    controller.show();
    ASSERT_NE(controller.panel(), nullptr);
    EXPECT_EQ(panel().frame(), QRectF(366, 0, 780, 340));
    EXPECT_EQ(controller.currentScreenFrame(), builtIn.frame);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().contentView(), controller.hostingView());
    EXPECT_EQ(&controller.hostingView()->rootView(), &root);
    EXPECT_EQ(windows.hintsApplied, 1);
    EXPECT_GE(windows.raiseCount, 1);
    // It starts letting everything through.
    EXPECT_TRUE(panel().ignoresMouseEvents());
    ASSERT_TRUE(windows.inputRegion.has_value());
    EXPECT_TRUE(windows.inputRegion->isEmpty());

    IslandPanel* first = controller.panel();
    const auto clickSlots = clicks.pressed.connectionCount();
    const auto screenSlots = f.screens.screensChanged.connectionCount();
    const auto pending = f.scheduler.pendingCount();
    controller.show();
    EXPECT_EQ(controller.panel(), first);
    EXPECT_EQ(windows.hintsApplied, 1);
    EXPECT_EQ(clicks.pressed.connectionCount(), clickSlots);
    EXPECT_EQ(f.screens.screensChanged.connectionCount(), screenSlots);
    EXPECT_EQ(f.scheduler.pendingCount(), pending);
}

TEST_F(IslandWindowControllerTest, PlacementMeasuresTheNotchOfTheChosenScreen) {
    f.screens.list = {builtIn, FakeScreens::notchedScreen(QStringLiteral("Notched"), QRectF(1512, 0, 1512, 982), 32,
                                                          650, 650)};
    f.settings.setDisplayTargetMode(DisplayTargetMode::specificDisplay);
    f.settings.setPreferredDisplayName(QStringLiteral("Notched"));
    controller.show();
    EXPECT_EQ(panel().frame(), QRectF(1512 + 366, 0, 780, 340));
    EXPECT_TRUE(f.vm->hasPhysicalNotch.get());
    EXPECT_EQ(f.vm->hardwareNotchWidth.get(), 214);
}

TEST_F(IslandWindowControllerTest, WithoutScreensThePanelWaitsAtItsCreationRectangle) {
    f.screens.list.clear();
    f.screens.mainIndex.reset();
    const double notchWidth = f.vm->hardwareNotchWidth.get();
    controller.show();
    EXPECT_EQ(panel().frame(), QRectF(0, 0, 780, 340));
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(f.vm->hardwareNotchWidth.get(), notchWidth);

    f.screens.reconfigure({right});
    EXPECT_EQ(panel().frame(), QRectF(0, 0, 780, 340));  // on a later turn
    f.scheduler.runUntilIdle();
    EXPECT_EQ(panel().frame(), QRectF(2402, 0, 780, 340));
}

TEST_F(IslandWindowControllerTest, AScreenChangePlacesThePanelAgain) {
    controller.show();
    f.screens.reconfigure({right, builtIn});
    f.scheduler.runUntilIdle();
    EXPECT_EQ(controller.currentScreenFrame(), right.frame);
    EXPECT_EQ(panel().frame(), QRectF(2402, 0, 780, 340));
}

TEST_F(IslandWindowControllerTest, FollowModeWithOneScreenNeverMoves) {
    f.settings.setDisplayTargetMode(DisplayTargetMode::followActive);
    controller.show();
    const int raises = windows.raiseCount;
    f.screens.pointer = {1400, 900};
    tick();
    f.screens.pointer = {5000, 900};
    tick();
    EXPECT_EQ(windows.raiseCount, raises);
    EXPECT_EQ(panel().frame(), QRectF(366, 0, 780, 340));
}

TEST_F(IslandWindowControllerTest, FollowModeMovesToThePointersScreenWithinOneTickAndOnlyOnce) {
    f.screens.list = {builtIn, right};
    f.settings.setDisplayTargetMode(DisplayTargetMode::followActive);
    f.screens.pointer = {100, 500};
    controller.show();
    EXPECT_EQ(controller.currentScreenFrame(), builtIn.frame);

    f.screens.pointer = {2000, 700};
    tick();
    EXPECT_EQ(controller.currentScreenFrame(), right.frame);
    EXPECT_EQ(panel().frame(), QRectF(2402, 0, 780, 340));
    const int raises = windows.raiseCount;
    tick();
    f.screens.pointer = {2100, 800};
    tick();
    EXPECT_EQ(windows.raiseCount, raises);

    // Outside every screen: the panel stays where it is.
    f.screens.pointer = {-900, -900};
    tick();
    EXPECT_EQ(controller.currentScreenFrame(), right.frame);
}

TEST_F(IslandWindowControllerTest, FollowModeOutsideEveryScreenPlacesOnMain) {
    f.screens.list = {builtIn, right};
    f.screens.mainIndex = 1;
    f.settings.setDisplayTargetMode(DisplayTargetMode::followActive);
    f.screens.pointer = {-900, -900};
    controller.show();
    EXPECT_EQ(controller.currentScreenFrame(), right.frame);
}

TEST_F(IslandWindowControllerTest, TenPointsBesideACompactIslandIsInsideTwelveIsNot) {
    controller.show();
    const double top = 8 + 10;  // inside the island's height
    f.screens.pointer = {islandLeft() - 10, top};
    tick();
    EXPECT_FALSE(panel().ignoresMouseEvents());
    EXPECT_EQ(panel().inputRegion(), controller.interactiveRect());
    EXPECT_EQ(*windows.inputRegion, controller.interactiveRect());

    f.screens.pointer = {islandLeft() - 12, top};
    tick();
    EXPECT_TRUE(panel().ignoresMouseEvents());
    EXPECT_TRUE(windows.inputRegion->isEmpty());
}

TEST_F(IslandWindowControllerTest, IslandStyleClickableAreaStartsAtTheOffsetNotchStyleAtTheTop) {
    controller.show();
    const double x = 366 + 390;
    f.screens.pointer = {x, 7.5};
    tick();
    EXPECT_TRUE(panel().ignoresMouseEvents());
    f.screens.pointer = {x, 8};
    tick();
    EXPECT_FALSE(panel().ignoresMouseEvents());

    f.settings.setStyle(IslandStyle::notch);
    f.screens.pointer = {x, 0};
    tick();
    EXPECT_FALSE(panel().ignoresMouseEvents());
    EXPECT_EQ(controller.interactiveRect().top(), 0);
}

TEST_F(IslandWindowControllerTest, TheInputRegionIsWrittenOnlyOnAChange) {
    controller.show();
    const auto writes = windows.inputRegionWrites.size();
    f.screens.pointer = {5, 300};
    tick();
    tick();
    tick();
    EXPECT_EQ(windows.inputRegionWrites.size(), writes);
    f.screens.pointer = {366 + 390, 20};
    tick();
    tick();
    EXPECT_EQ(windows.inputRegionWrites.size(), writes + 1);
    // The island grows under the pointer: the region follows it.
    f.vm->currentInteractiveSize = QSizeF(400, 180);
    tick();
    EXPECT_EQ(windows.inputRegionWrites.size(), writes + 2);
    EXPECT_EQ(*windows.inputRegion, QRectF(179, 8, 422, 196));
}

TEST_F(IslandWindowControllerTest, HoverIsClearedOnTheFirstTickOutsideAndNeverSetByTheTimer) {
    controller.show();
    f.screens.pointer = {366 + 390, 20};
    tick();
    EXPECT_FALSE(f.vm->isHovered.get());

    f.vm->setHovered(true);
    tick();
    EXPECT_TRUE(f.vm->isHovered.get());
    f.screens.pointer = {5, 300};
    tick();
    EXPECT_FALSE(f.vm->isHovered.get());
}

TEST_F(IslandWindowControllerTest, TheTimerRunsEvery85Milliseconds) {
    controller.show();
    f.screens.pointer = {366 + 390, 20};
    f.scheduler.advanceSeconds(0.084);
    EXPECT_TRUE(panel().ignoresMouseEvents());
    f.scheduler.advanceSeconds(0.001);
    EXPECT_FALSE(panel().ignoresMouseEvents());
}

TEST_F(IslandWindowControllerTest, TheLaidOutRectangleOfTheRootViewWins) {
    root.laidOutRect = QRectF(300, 8, 120, 40);  // off centre, as side pills make it
    controller.show();
    EXPECT_EQ(controller.interactiveRect(), root.laidOutRect);
    f.screens.pointer = {366 + 305, 10};
    tick();
    EXPECT_EQ(panel().inputRegion(), root.laidOutRect);
    f.screens.pointer = {366 + 425, 10};
    tick();
    EXPECT_TRUE(panel().ignoresMouseEvents());
}

TEST_F(IslandWindowControllerTest, AClickElsewhereCollapsesAnExpandedIslandOnALaterTurn) {
    f.runTimer();
    f.scheduler.runUntilIdle();
    controller.show();
    f.vm->expand(ActiveLiveActivity::timer);
    ASSERT_TRUE(f.vm->isExpanded());
    const int haptics = f.hapticCount();
    clicks.press({10, 500});
    EXPECT_TRUE(f.vm->isExpanded());
    f.scheduler.runUntilIdle();
    EXPECT_FALSE(f.vm->isExpanded());
    EXPECT_EQ(f.hapticCount(), haptics);

    const auto before = f.vm->presentation.get();
    clicks.press({10, 500});
    f.scheduler.runUntilIdle();
    EXPECT_EQ(f.vm->presentation.get(), before);
}

TEST_F(IslandWindowControllerTest, FullScreenSettingIsAppliedAtCreation) {
    f.settings.setShowInFullscreen(false);
    f.scheduler.runUntilIdle();
    controller.show();
    EXPECT_FALSE(panel().showsAboveFullscreen());
    EXPECT_EQ(windows.aboveFullscreen, std::optional<bool>(false));
}

TEST_F(IslandWindowControllerTest, FullScreenSettingChangesArriveOnTheNextTurn) {
    controller.show();
    EXPECT_TRUE(panel().showsAboveFullscreen());
    f.settings.setShowInFullscreen(false);
    EXPECT_TRUE(panel().showsAboveFullscreen());
    f.scheduler.runUntilIdle();
    EXPECT_FALSE(panel().showsAboveFullscreen());
    EXPECT_EQ(windows.aboveFullscreen, std::optional<bool>(false));
    // Any other setting re-applies it.
    const auto writes = windows.aboveFullscreenWrites.size();
    f.settings.setSizeScale(1.1);
    f.scheduler.runUntilIdle();
    EXPECT_EQ(windows.aboveFullscreenWrites.size(), writes + 1);
    f.settings.setShowInFullscreen(true);
    f.scheduler.runUntilIdle();
    EXPECT_TRUE(panel().showsAboveFullscreen());
}

TEST_F(IslandWindowControllerTest, HorizontalSwipesGoToTheViewModelOnALaterTurn) {
    f.runTimer();
    f.scheduler.runUntilIdle();
    controller.show();
    f.vm->expand(ActiveLiveActivity::timer);
    const int haptics = f.hapticCount();
    controller.hostingView()->onSwipeHorizontal(true);
    EXPECT_TRUE(f.vm->isExpanded());
    f.scheduler.runUntilIdle();
    EXPECT_FALSE(f.vm->isExpanded());  // an expanded island collapses on any horizontal swipe
    EXPECT_EQ(f.hapticCount(), haptics + 1);
}

TEST_F(IslandWindowControllerTest, SwipeUpCollapsesOnlyAnExpandedIslandWithFeedback) {
    f.runTimer();
    f.scheduler.runUntilIdle();
    controller.show();
    const int haptics = f.hapticCount();
    controller.hostingView()->onSwipeUp();
    f.scheduler.runUntilIdle();
    EXPECT_EQ(f.hapticCount(), haptics);

    f.vm->expand(ActiveLiveActivity::timer);
    controller.hostingView()->onSwipeUp();
    f.scheduler.runUntilIdle();
    EXPECT_FALSE(f.vm->isExpanded());
    EXPECT_EQ(f.hapticCount(), haptics + 1);
}

TEST_F(IslandWindowControllerTest, AScrollOverTheIslandEndsInTheViewModel) {
    f.runTimer();
    f.scheduler.runUntilIdle();
    controller.show();
    f.vm->expand(ActiveLiveActivity::timer);
    const QRectF r = controller.interactiveRect();
    controller.hostingView()->scroll(r.center(), Qt::ScrollUpdate, QPoint(0, 60), QPoint());
    f.scheduler.runUntilIdle();
    EXPECT_FALSE(f.vm->isExpanded());
}

}  // namespace
}  // namespace nuvora
