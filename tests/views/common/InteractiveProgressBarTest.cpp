#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "ui/Layout.h"
#include "views/common/InteractiveProgressBar.h"

namespace nuvora::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

ui::LayoutResult laidOut(const InteractiveProgressBar& bar, double width = 200) {
    return ui::layout(bar.body(), QSizeF(width, 40));
}

TEST(InteractiveProgressBarTest, OverallHeightAndFillWidth) {
    struct Case {
        double height, progress, totalHeight, fillWidth;
    } cases[] = {
        {5, 0.5, 14, 100},   // overall height never below 14
        {10, 0.5, 16, 100},  // else thickness + 6
        {5, 1.4, 14, 200},   // past the end: full
        {5, -0.2, 14, 5},    // before the start: a dot as wide as the bar is thick
        {5, 0, 14, 5},
        {5, kNaN, 14, 5},
    };
    for (const auto& c : cases) {
        InteractiveProgressBar bar{.progress = c.progress, .height = c.height};
        const auto layout = laidOut(bar);
        EXPECT_DOUBLE_EQ(layout.root.frame.height(), c.totalHeight) << c.height;
        const auto* track = layout.findId(QStringLiteral("track"));
        const auto* fill = layout.findId(QStringLiteral("fill"));
        ASSERT_TRUE(track && fill);
        EXPECT_DOUBLE_EQ(track->frame.width(), 200);
        EXPECT_DOUBLE_EQ(fill->frame.width(), c.fillWidth) << c.progress;
        EXPECT_DOUBLE_EQ(fill->frame.left(), track->frame.left()) << "grows from the leading edge";
        EXPECT_DOUBLE_EQ(fill->frame.height(), c.height);
        EXPECT_DOUBLE_EQ(fill->frame.center().y(), layout.root.frame.center().y()) << "centred vertically";
    }
}

TEST(InteractiveProgressBarTest, FractionFromPointer) {
    struct Case {
        double x, width, fraction;
    } cases[] = {
        {60, 200, 0.3}, {-30, 200, 0}, {260, 200, 1}, {0.4, 0.5, 0.4}, {3, 0, 1}, {kNaN, 200, 0}, {50, kNaN, 1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(InteractiveProgressBar::fractionAt(c.x, c.width), c.fraction) << c.x;
}

TEST(InteractiveProgressBarTest, DragTable) {
    std::vector<double> seeks;
    InteractiveProgressBar bar{.progress = 0.2, .height = 5, .onSeek = [&](double f) { seeks.push_back(f); }};
    const auto atRest = laidOut(bar);
    EXPECT_NE(atRest.findAction(InteractiveProgressBar::kSeekAction), nullptr);

    bar.dragChanged(60, 200);  // a click without movement
    EXPECT_EQ(bar.drag, (InteractiveProgressBar::DragState{true, 0.3}));
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.3);
    const auto dragging = laidOut(bar);
    EXPECT_DOUBLE_EQ(dragging.findId(QStringLiteral("fill"))->frame.height(), 7.5) << "thickens while dragging";
    EXPECT_DOUBLE_EQ(dragging.root.frame.height(), 14) << "inside the same overall height";
    bar.dragEnded(60, 200);
    EXPECT_EQ(seeks, std::vector<double>{0.3});
    EXPECT_EQ(bar.drag, (InteractiveProgressBar::DragState{false, 0.3})) << "keeps the last drag fraction";
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.2) << "shows the owner's progress again";

    bar.dragChanged(-40, 200);
    bar.dragChanged(500, 200);
    bar.dragEnded(500, 200);
    bar.dragChanged(10, 200);
    bar.dragEnded(-40, 200);
    EXPECT_EQ(seeks, (std::vector<double>{0.3, 1, 0}));
}

TEST(InteractiveProgressBarTest, WithoutSeekDraggingChangesNothing) {
    InteractiveProgressBar bar{.progress = 0.5};
    bar.dragChanged(20, 200);
    EXPECT_EQ(bar.drag, InteractiveProgressBar::DragState{});
    EXPECT_DOUBLE_EQ(bar.thickness(), 5) << "never thickens";
    bar.dragEnded(20, 200);
    EXPECT_EQ(bar.drag, InteractiveProgressBar::DragState{});
    const auto laid = laidOut(bar);
    EXPECT_EQ(laid.findAction(InteractiveProgressBar::kSeekAction), nullptr) << "display only";
}

TEST(InteractiveProgressBarTest, MotionSpringsAtRestFollowsThePointerWhileDragging) {
    InteractiveProgressBar bar{.progress = 0.2, .onSeek = [](double) {}};
    InteractiveProgressBar::Motion motion;
    motion.update(bar);
    EXPECT_TRUE(motion.isSettled()) << "the first value is shown at once";
    bar.progress = 0.8;
    motion.update(bar);
    motion.step(0.05);
    EXPECT_GT(motion.fraction(), 0.2);
    EXPECT_LT(motion.fraction(), 0.8) << "a progress change springs";
    bar.dragChanged(100, 200);
    motion.update(bar);
    EXPECT_DOUBLE_EQ(motion.fraction(), 0.5) << "the pointer is followed without animation";
    EXPECT_DOUBLE_EQ(motion.thickness(), 5) << "the thickness springs";
    motion.step(2);
    EXPECT_TRUE(motion.isSettled());
    EXPECT_DOUBLE_EQ(motion.thickness(), 7.5);
}

}  // namespace
}  // namespace nuvora::testing
