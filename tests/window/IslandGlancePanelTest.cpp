/*
 * Drives the glance panel through a real container view built over the fixture's view model. Each
 * test first opens the panel with one upcoming event, then changes the weather, lets time pass or
 * clicks, and checks the laid-out text, the redraw count or the view model's state.
 */
#include <gtest/gtest.h>

#include "support/FakeProcessSignaller.h"
#include "support/IslandViewModelFixture.h"
#include "views/expanded/NuvoGlanceExpandedView.h"
#include "window/IslandContainerView.h"

namespace nuvora::testing {
namespace {

using Glance = NuvoGlanceExpandedView;

// The glance panel inside the island: it redraws for the weather, Join goes
// through a click, and nothing of its own asks for a redraw.
struct IslandGlancePanelTest : IslandViewModelFixture, ::testing::Test {
    // Declared before the view, which is given its address, so it is destroyed after the view.
    FakeProcessSignaller signaller;
    std::unique_ptr<IslandContainerView> view = std::make_unique<IslandContainerView>(
        *vm, spectrum, update, scheduler, clock, ExpandedPanelActions::Platform{&workspace, &signaller, &executor});
    int repaints = 0;
    Connection repaint = view->needsDisplay.connect([this] { ++repaints; });

    void openGlance(const QUrl& link) {
        const QDateTime now = clock.now();
        // The spare 30 seconds keep the label steady: after the two-second advance below, 20 min
        // 28 s remain, which shows as "In 20 min".
        calendar.upcomingEvents = std::vector{UpcomingEvent{QStringLiteral("standup"), QStringLiteral("Standup"),
                                                            now.addSecs(20 * 60 + 30), now.addSecs(50 * 60),
                                                            QStringLiteral("Work"), QStringLiteral("#0A84FF"), link}};
        vm->expand(ActiveLiveActivity::glance);
        advance(2);
    }
};

TEST_F(IslandGlancePanelTest, ANewWeatherReadingRedrawsTheOpenPanel) {
    openGlance(QUrl(QStringLiteral("https://meet.example.org/a")));
    const auto before = view->layout();
    EXPECT_NE(before.findText(QStringLiteral("27°")), nullptr);
    // Drops the redraws counted while opening, so only the weather change can raise the count.
    repaints = 0;
    weather.current = WeatherSnapshot{-3, QStringLiteral("Fog"), QStringLiteral("cloud.fog.fill"), 2, -6,
                                      QStringLiteral("Riga"), QStringLiteral("#AAAAAA")};
    EXPECT_GT(repaints, 0);
    const auto after = view->layout();
    EXPECT_NE(after.findText(QStringLiteral("-3°")), nullptr);
    EXPECT_NE(after.findText(QStringLiteral("Riga • H:2° L:-6°")), nullptr);
}

// The relative time is as old as the last redraw: minutes pass without one.
TEST_F(IslandGlancePanelTest, NothingRedrawsThePanelWhileTimePasses) {
    openGlance(QUrl(QStringLiteral("https://meet.example.org/a")));
    const auto shown = view->layout();
    EXPECT_NE(shown.findText(QStringLiteral("In 20 min")), nullptr);
    repaints = 0;
    // The start is now 15 min 28 s away, yet the count must stay at zero.
    advance(5 * 60);
    EXPECT_EQ(repaints, 0);
    EXPECT_TRUE(vm->isExpanded());
}

TEST_F(IslandGlancePanelTest, AClickOnJoinOpensTheMeetingAndCollapses) {
    const QUrl link(QStringLiteral("https://meet.example.org/abc-defg"));
    openGlance(link);
    const auto laid = view->layout();
    // Finds the button by whether its action decodes to an event ID, not by label or position. The
    // pointer refers into laid, which must outlive it.
    const ui::LaidOutNode* join =
        laid.root.find([](const ui::LaidOutNode& n) { return Glance::joinedEventID(n.action).has_value(); });
    ASSERT_NE(join, nullptr);
    // Taken after opening, so the comparison below covers the click alone.
    const int feedback = hapticCount();
    view->pointerPressed(join->frame.center());
    view->pointerReleased(join->frame.center());
    EXPECT_EQ(openedUrls, QList<QUrl>{link});
    EXPECT_FALSE(presentation().isExpanded());
    EXPECT_EQ(hapticCount(), feedback);
}

}  // namespace
}  // namespace nuvora::testing
