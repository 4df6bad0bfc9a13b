/*
 * Tests the container that picks a panel for an activity and places it inside insets. One test
 * lays out each activity and looks for panel ids; the other checks the insets as plain numbers and
 * then in a real layout of 300 by 160. The container reads the style from the settings when it is
 * built, so changing the style takes effect with the next body.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/ExpandedPanelFixture.h"

namespace nuvora::testing {
namespace {

using ExpandedContentViewTest = ExpandedPanelFixture;

TEST_F(ExpandedContentViewTest, EveryActivityShowsItsOwnPanel) {
    const struct {
        ActiveLiveActivity activity;
        const char* panel;
    } cases[] = {
        {ActiveLiveActivity::media, "ZazedOzudiMediaExpandedView"},
        {ActiveLiveActivity::timer, "ZazedOzudiTimerExpandedView"},
        {ActiveLiveActivity::call, "ZazedOzudiCallExpandedView"},
        {ActiveLiveActivity::screenRecording, "ZazedOzudiScreenRecordingExpandedView"},
        {ActiveLiveActivity::download, "ZazedOzudiDownloadExpandedView"},
        {ActiveLiveActivity::clipboard, "NuvoPasteExpandedView"},
        {ActiveLiveActivity::dropShelf, "NuvoDropExpandedView"},
        {ActiveLiveActivity::appSwitcher, "NuvoSwitcherExpandedView"},
        {ActiveLiveActivity::glance, "NuvoGlanceExpandedView"},
        {ActiveLiveActivity::sports, "ZazedOzudiSportsExpandedView"},
        {ActiveLiveActivity::flight, "ZazedOzudiFlightExpandedView"},
    };
    // A new activity without a row in this table fails here, before the loop could silently pass
    // it over.
    ASSERT_EQ(std::size(cases), kAllActivities.size());
    for (const auto& c : cases) {
        const auto laid = lay(c.activity);
        // Each layout is searched for the ids of all panels, so a second panel drawn beside the
        // right one fails too.
        for (const auto& other : cases) {
            EXPECT_EQ(laid.findId(QLatin1String(other.panel)) != nullptr, other.activity == c.activity)
                << caseName(c.activity).toStdString() << " shows " << other.panel;
        }
    }
}

TEST_F(ExpandedContentViewTest, InsetsLeaveRoomForTheNotchInNotchStyleOnly) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        IslandStyle style;
        double notchHeight, top;
    } cases[] = {{IslandStyle::notch, 32, 40}, {IslandStyle::notch, 33, 41}, {IslandStyle::notch, 0, 8},
                 {IslandStyle::notch, nan, 8},  {IslandStyle::island, 32, 16}, {IslandStyle::island, 80, 16}};
    // In notch style the top inset is the notch's height plus 8, so 33 gives 41, and a NaN height
    // counts as 0. Island style ignores the height and stays at 16.
    for (const auto& c : cases) {
        const ui::EdgeInsets in = ExpandedContentView::insets(c.style, c.notchHeight);
        EXPECT_DOUBLE_EQ(in.top, c.top) << rawValue(c.style).toStdString() << ' ' << c.notchHeight;
        EXPECT_DOUBLE_EQ(in.bottom, 14);
        EXPECT_DOUBLE_EQ(in.leading, 10);
        EXPECT_DOUBLE_EQ(in.trailing, 10);
    }

    // A panel is placed below the measured notch; switching
    // the style moves it at the next build and keeps the panel.
    f.vm->hardwareNotchHeight = 32;
    f.settings.setStyle(IslandStyle::notch);
    const QSizeF size(300, 160);
    // Builds a new view on each call, so the second call sees the changed style.
    auto panelFrame = [&] {
        const auto laid = ui::layout(ExpandedContentView{*f.vm, ActiveLiveActivity::sports, frame()}.body(), size);
        return laid.findId(QStringLiteral("ZazedOzudiSportsExpandedView"))->frame;
    };
    // The panel sits in the middle of what the insets leave: x 10...290 and
    // y 40...146 in notch style, y 16...146 in island style.
    const QRectF notched = panelFrame();
    // The side insets take 10 each, leaving 300 - 20 = 280.
    EXPECT_DOUBLE_EQ(notched.left(), 10);
    EXPECT_DOUBLE_EQ(notched.width(), 280);
    EXPECT_GE(notched.top(), 40);
    // The bottom edge is 160 - 14 = 146, so the middle is (40 + 146) / 2 = 93.
    EXPECT_DOUBLE_EQ(notched.center().y(), 93);
    f.settings.setStyle(IslandStyle::island);
    const QRectF island = panelFrame();
    EXPECT_EQ(island.size(), notched.size());
    // The middle is now (16 + 146) / 2 = 81. The top inset shrank by 24 and the centred panel
    // moved up by half of that, keeping its size.
    EXPECT_DOUBLE_EQ(island.center().y(), 81);
}

}  // namespace
}  // namespace nuvora::testing
