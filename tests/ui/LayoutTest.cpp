#include "ui/Layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/LayoutText.h"

namespace nuvora::ui {
namespace {

View box(double w, double h) { return Fill(Color::white()).frame(w, h); }
View flexible() { return Fill(Color::white()); }

LayoutResult laidOut(const View& v, double w, double h) { return layout(v, QSizeF(w, h), Alignment::topLeading); }

// ---- Stacks: how the length of a stack is shared out

struct StackCase {
    std::string name;
    std::function<View()> build;
    double width;
    std::vector<double> xs;
    std::vector<double> widths;
};

class StackDistribution : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackDistribution, ChildFramesAlongTheStack) {
    const StackCase& c = GetParam();
    const LayoutResult r = laidOut(c.build(), c.width, 40);
    ASSERT_EQ(r.root.kind, NodeKind::hstack);
    ASSERT_EQ(r.root.children.size(), c.xs.size());
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
        EXPECT_NEAR(r.root.children[i].frame.x(), c.xs[i], 1e-9) << "child " << i;
        EXPECT_NEAR(r.root.children[i].frame.width(), c.widths[i], 1e-9) << "child " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StackDistribution,
    ::testing::Values(
        StackCase{"SpacerTakesTheRest", [] { return HStack(0, {box(30, 10), Spacer(), box(40, 10)}); }, 200,
                  {0, 30, 160}, {30, 130, 40}},
        StackCase{"SpacingBetweenEveryPair", [] { return HStack(10, {box(30, 10), Spacer(), box(40, 10)}); }, 200,
                  {0, 40, 160}, {30, 110, 40}},
        StackCase{"RigidChildrenHug", [] { return HStack(5, {box(30, 10), box(40, 10)}); }, 200, {0, 35}, {30, 40}},
        StackCase{"DefaultSpacingIsEight", [] { return HStack({box(30, 10), box(40, 10)}); }, 200, {0, 38}, {30, 40}},
        StackCase{"NoDefaultSpacingNextToASpacer", [] { return HStack({box(30, 10), Spacer(), box(40, 10)}); }, 200,
                  {0, 30, 160}, {30, 130, 40}},
        StackCase{"FlexibleChildrenShareEvenly", [] { return HStack(0, {flexible(), flexible()}); }, 200, {0, 100},
                  {100, 100}},
        StackCase{"FlexibleShareWhatRigidLeave", [] { return HStack(10, {flexible(), box(50, 10), flexible()}); }, 200,
                  {0, 75, 135}, {65, 50, 65}},
        StackCase{"SpacersShareEvenly", [] { return HStack(0, {Spacer(), box(40, 10), Spacer()}); }, 200, {0, 80, 120},
                  {80, 40, 80}},
        StackCase{"SpacerKeepsItsMinimumWhenCrowded", [] { return HStack(0, {Spacer(20), box(300, 10)}); }, 200,
                  {0, 20}, {20, 300}},
        StackCase{"LessFlexibleChildIsServedFirst",
                  [] { return HStack(0, {flexible().frame({.maxWidth = 50}), flexible()}); }, 200, {0, 50}, {50, 150}},
        StackCase{"HigherPriorityTakesAllItCan",
                  [] { return HStack(0, {flexible(), flexible().layoutPriority(1)}); }, 200, {0, 0}, {0, 200}},
        StackCase{"LowerPriorityKeepsItsMinimum",
                  [] { return HStack(0, {box(30, 10), flexible().layoutPriority(1)}); }, 200, {0, 30}, {30, 170}},
        StackCase{"SpacerTakesWhatTheOthersLeave",
                  [] { return HStack(0, {flexible().frame({.maxWidth = 150}), Spacer(0)}); }, 200, {0, 150},
                  {150, 50}},
        StackCase{"SpacerKeepsOnlyItsMinimumWhenSpaceIsShort",
                  [] { return HStack(0, {Spacer(10), flexible().frame({.maxWidth = 300})}); }, 200, {0, 10},
                  {10, 190}},
        StackCase{"EmptyViewsAreSkipped", [] { return HStack(10, {box(30, 10), View(), box(40, 10)}); }, 200,
                  {0, 40}, {30, 40}}),
    [](const auto& tc) { return tc.param.name; });

struct CrossCase {
    int alignment;
    double offset;  // of the smaller child
};

class VStackAlignment : public ::testing::TestWithParam<CrossCase> {};
TEST_P(VStackAlignment, NarrowChildSitsByAlignment) {
    const auto [a, offset] = GetParam();
    const LayoutResult r = laidOut(VStack(static_cast<HAlign>(a), 4, {box(20, 10), box(60, 10)}), 300, 300);
    EXPECT_EQ(r.root.frame, QRectF(0, 0, 60, 24));
    EXPECT_EQ(r.root.children[0].frame, QRectF(offset, 0, 20, 10));
    EXPECT_EQ(r.root.children[1].frame, QRectF(0, 14, 60, 10));
}
INSTANTIATE_TEST_SUITE_P(Table, VStackAlignment,
                         ::testing::Values(CrossCase{static_cast<int>(HAlign::leading), 0},
                                           CrossCase{static_cast<int>(HAlign::center), 20},
                                           CrossCase{static_cast<int>(HAlign::trailing), 40}));

class HStackAlignment : public ::testing::TestWithParam<CrossCase> {};
TEST_P(HStackAlignment, ShortChildSitsByAlignment) {
    const auto [a, offset] = GetParam();
    const LayoutResult r = laidOut(HStack(static_cast<VAlign>(a), 0, {box(10, 10), box(10, 30)}), 300, 300);
    EXPECT_EQ(r.root.children[0].frame, QRectF(0, offset, 10, 10));
}
INSTANTIATE_TEST_SUITE_P(Table, HStackAlignment,
                         ::testing::Values(CrossCase{static_cast<int>(VAlign::top), 0},
                                           CrossCase{static_cast<int>(VAlign::center), 10},
                                           CrossCase{static_cast<int>(VAlign::bottom), 20}));

TEST(StackLayout, VerticalSpacerExpandsDownNotAcross) {
    const LayoutResult r = laidOut(VStack(0, {box(30, 10), Spacer(), box(30, 10)}), 100, 120);
    ASSERT_EQ(r.root.children.size(), 3u);
    EXPECT_EQ(r.root.children[1].frame.height(), 100);
    EXPECT_EQ(r.root.children[1].frame.width(), 0);
    EXPECT_EQ(r.root.children[2].frame.y(), 110);
}

TEST(StackLayout, NestedStacksOfferWhatIsLeft) {
    const View v = HStack(0, {box(40, 10), VStack(0, {flexible(), box(10, 10)}), box(60, 10)});
    const LayoutResult r = laidOut(v, 300, 50);
    const LaidOutNode& inner = r.root.children[1];
    EXPECT_EQ(inner.frame, QRectF(40, 0, 200, 50));
    EXPECT_EQ(inner.children[0].frame, QRectF(40, 0, 200, 40));
}

// ---- Padding and frames

struct FrameCase {
    std::string name;
    std::function<View()> build;
    QSizeF offer;
    QRectF outer;
    QRectF inner;  // the innermost leaf
};

class PaddingAndFrames : public ::testing::TestWithParam<FrameCase> {};

const LaidOutNode& leaf(const LaidOutNode& n) { return n.children.empty() ? n : leaf(n.children.back()); }

TEST_P(PaddingAndFrames, OuterAndInnerFrames) {
    const FrameCase& c = GetParam();
    const LayoutResult r = laidOut(c.build(), c.offer.width(), c.offer.height());
    EXPECT_EQ(r.root.frame, c.outer);
    EXPECT_EQ(leaf(r.root).frame, c.inner);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PaddingAndFrames,
    ::testing::Values(
        FrameCase{"PaddingAroundFixed", [] { return box(50, 20).padding(10); }, {300, 300}, {0, 0, 70, 40},
                  {10, 10, 50, 20}},
        FrameCase{"FixedAroundPadding", [] { return flexible().padding(10).frame(50, 20); }, {300, 300},
                  {0, 0, 50, 20}, {10, 10, 30, 0}},
        FrameCase{"HorizontalPaddingOnly", [] { return box(20, 20).padding(Edge::horizontal, 8); }, {300, 300},
                  {0, 0, 36, 20}, {8, 0, 20, 20}},
        FrameCase{"PerEdgeInsets", [] { return box(20, 20).padding(EdgeInsets{1, 2, 3, 4}); }, {300, 300},
                  {0, 0, 26, 24}, {2, 1, 20, 20}},
        FrameCase{"FlexibleFrameAreaIsOffered", [] { return box(40, 10).frame({.maxWidth = infinity}); }, {300, 300},
                  {0, 0, 300, 10}, {130, 0, 40, 10}},
        FrameCase{"FlexibleFrameLeading",
                  [] { return box(40, 10).frame({.maxWidth = infinity, .alignment = Alignment::leading}); },
                  {300, 300}, {0, 0, 300, 10}, {0, 0, 40, 10}},
        FrameCase{"MinimumWidthGrowsSmallChild", [] { return box(40, 10).frame({.minWidth = 100}); }, {300, 300},
                  {0, 0, 100, 10}, {30, 0, 40, 10}},
        FrameCase{"MaximumHoldsFlexibleChild", [] { return flexible().frame({.maxWidth = 50}); }, {300, 300},
                  {0, 0, 50, 300}, {0, 0, 50, 300}},
        FrameCase{"MinAndMaxClampTheOffer", [] { return flexible().frame({.minWidth = 100, .maxWidth = 200}); },
                  {300, 30}, {0, 0, 200, 30}, {0, 0, 200, 30}},
        FrameCase{"IdealWidthWhenFixed", [] { return flexible().frame({.idealWidth = 70}).fixedSize(true, false); },
                  {300, 30}, {0, 0, 70, 30}, {0, 0, 70, 30}},
        FrameCase{"FixedHeightOnlyKeepsWidthFlexible", [] { return flexible().frame({.height = 22}); }, {120, 300},
                  {0, 0, 120, 22}, {0, 0, 120, 22}},
        FrameCase{"FrameAlignmentBottomTrailing",
                  [] { return box(10, 10).frame(50, 40, Alignment::bottomTrailing); }, {300, 300}, {0, 0, 50, 40},
                  {40, 30, 10, 10}},
        FrameCase{"AspectRatioFitsTheOffer", [] { return flexible().aspectRatio(1); }, {200, 100}, {0, 0, 100, 100},
                  {0, 0, 100, 100}},
        FrameCase{"AspectRatioFillsTheOffer", [] { return flexible().aspectRatio(2, ContentMode::fill); }, {100, 100},
                  {0, 0, 200, 100}, {0, 0, 200, 100}},
        FrameCase{"OffsetMovesWithoutResizing", [] { return box(10, 10).offset(5, -3).padding(10); }, {300, 300},
                  {0, 0, 30, 30}, {15, 7, 10, 10}}),
    [](const auto& tc) { return tc.param.name; });

TEST(RootLayout, CentredInTheGivenSpace) {
    const LayoutResult r = layout(box(40, 20), QSizeF(100, 100));
    EXPECT_EQ(r.root.frame, QRectF(30, 40, 40, 20));
}

// ---- Text

const QFontMetricsF& metrics(const FontSpec& f = {}) { return detail::metricsFor(f, 0); }

const QString kLong = QStringLiteral("The quick brown fox jumps over the lazy dog");

struct TextCase {
    std::string name;
    QString text;
    std::optional<int> lineLimit;
    std::optional<double> width;
    std::optional<double> height;
    int lines;
    bool truncated;
};

class TextFitting : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFitting, WrapsAndCutsToTheOffer) {
    const TextCase& c = GetParam();
    const View v = Text(c.text).lineLimit(c.lineLimit);
    const QSizeF offer(c.width.value_or(10000), c.height.value_or(10000));
    const LayoutResult r = laidOut(v.frame({.maxWidth = c.width ? *c.width : infinity,
                                            .maxHeight = c.height ? *c.height : infinity,
                                            .alignment = Alignment::topLeading}),
                                   offer.width(), offer.height());
    const LaidOutNode* t = r.findText(c.text);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->lineCount, c.lines);
    EXPECT_EQ(t->truncated, c.truncated);
    EXPECT_EQ(t->displayText.endsWith(QChar(0x2026)), c.truncated) << t->displayText.toStdString();
    const QFontMetricsF& fm = metrics();
    EXPECT_NEAR(t->frame.height(), (c.lines - 1) * fm.lineSpacing() + fm.ascent() + fm.descent(), 1e-6);
    const double width = c.width.value_or(infinity);
    EXPECT_LE(t->frame.width(), width + 1e-6);
    for (const QString& line : t->displayText.split(QLatin1Char('\n')))
        EXPECT_LE(fm.horizontalAdvance(line), width + 0.5) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextFitting,
    ::testing::Values(TextCase{"UnboundedIsOneLine", kLong, std::nullopt, std::nullopt, std::nullopt, 1, false},
                      TextCase{"WrapsToTheWidth", kLong, std::nullopt, 90.0, std::nullopt, 4, false},
                      TextCase{"OneLineCutWithEllipsis", kLong, 1, 90.0, std::nullopt, 1, true},
                      TextCase{"TwoLinesCutWithEllipsis", kLong, 2, 90.0, std::nullopt, 2, true},
                      TextCase{"LimitAboveNeedCutsNothing", kLong, 9, 90.0, std::nullopt, 4, false},
                      TextCase{"HeightHoldsOneLine", kLong, std::nullopt, 90.0, 20.0, 1, true},
                      TextCase{"BreakWithinLimitIsCut", QStringLiteral("First\nSecond"), 1, std::nullopt,
                               std::nullopt, 1, true},
                      TextCase{"BreaksMakeLines", QStringLiteral("First\nSecond"), std::nullopt, std::nullopt,
                               std::nullopt, 2, false}),
    [](const auto& tc) { return tc.param.name; });

TEST(TextLayout, IdealWidthIsTheAdvance) {
    const FontSpec f{15, FontWeight::semibold};
    const LayoutResult r = laidOut(Text(QStringLiteral("Now Playing"), f), 500, 100);
    EXPECT_NEAR(r.root.frame.width(), metrics(f).horizontalAdvance(QStringLiteral("Now Playing")), 0.5);
    EXPECT_EQ(r.root.displayText, QStringLiteral("Now Playing"));
}

TEST(TextLayout, CutTextKeepsItsStart) {
    const LayoutResult r = laidOut(Text(kLong).lineLimit(1).frame(90, 30), 300, 100);
    const LaidOutNode* t = r.findText(kLong);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->displayText.startsWith(QStringLiteral("The")));
    EXPECT_EQ(r.texts(), QStringList{t->displayText});
}

TEST(TextLayout, MultilineAlignmentPlacesShorterLines) {
    const QString twoLines = QStringLiteral("A much longer first line\nShort");
    for (auto [alignment, share] : {std::pair{TextAlignment::leading, 0.0}, std::pair{TextAlignment::center, 0.5},
                                    std::pair{TextAlignment::trailing, 1.0}}) {
        const LayoutResult r = laidOut(Text(twoLines).multilineTextAlignment(alignment), 500, 100);
        const auto& lines = r.root.measuredText->lines;
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].origin.x(), 0);
        EXPECT_NEAR(lines[1].origin.x(), share * (r.root.frame.width() - lines[1].width), 1e-9);
        EXPECT_GT(lines[1].origin.y(), lines[0].origin.y());
    }
}

TEST(TextLayout, TrackingWidensTheText) {
    const QString s = QStringLiteral("Island");
    const double plain = laidOut(Text(s), 500, 100).root.frame.width();
    const double tracked = laidOut(Text(s).tracking(2), 500, 100).root.frame.width();
    EXPECT_NEAR(tracked - plain, 2.0 * static_cast<double>(s.size()), 2.01);
    EXPECT_GT(tracked, plain + 8);
}

TEST(TextLayout, TextInAStackGetsWhatTheRestLeave) {
    const View v = HStack(6, {Symbol("music.note", 13), Text(kLong).lineLimit(1), Spacer(0)});
    const LayoutResult r = laidOut(v.frame(160, 30), 400, 100);
    const LaidOutNode* t = r.findText(kLong);
    const LaidOutNode* s = r.findSymbol("music.note");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(t->truncated);
    EXPECT_NEAR(s->frame.width(), 13 * 1.2, 1e-9);
    EXPECT_LE(t->frame.right(), 160 + 1e-6);
    EXPECT_GE(t->frame.left(), s->frame.right() + 6 - 1e-6);
}

// ---- ZStack, overlay and background alignment

struct AlignCase {
    Alignment alignment;
    QPointF origin;  // of a 20 x 10 child in a 100 x 60 box
};

class NineAlignments : public ::testing::TestWithParam<AlignCase> {};

TEST_P(NineAlignments, ZStackPlacesTheSmallerChild) {
    const auto [a, origin] = GetParam();
    const LayoutResult r = laidOut(ZStack(a, {box(100, 60), box(20, 10)}), 300, 300);
    EXPECT_EQ(r.root.frame, QRectF(0, 0, 100, 60));
    EXPECT_EQ(r.root.children[1].frame, QRectF(origin, QSizeF(20, 10)));
}

TEST_P(NineAlignments, OverlayAndBackgroundAlignToTheContent) {
    const auto [a, origin] = GetParam();
    const LayoutResult over = laidOut(box(100, 60).padding(0).overlay(box(20, 10), a), 300, 300);
    EXPECT_EQ(over.root.kind, NodeKind::overlay);
    EXPECT_EQ(over.root.children[1].frame, QRectF(origin, QSizeF(20, 10)));
    const LayoutResult under = laidOut(box(100, 60).background(box(20, 10), a), 300, 300);
    EXPECT_EQ(under.root.kind, NodeKind::background);
    EXPECT_EQ(under.root.children[0].frame, QRectF(origin, QSizeF(20, 10)));
    EXPECT_EQ(under.root.frame, QRectF(0, 0, 100, 60)) << "a background never changes the size";
}

INSTANTIATE_TEST_SUITE_P(Table, NineAlignments,
                         ::testing::Values(AlignCase{Alignment::topLeading, {0, 0}}, AlignCase{Alignment::top, {40, 0}},
                                           AlignCase{Alignment::topTrailing, {80, 0}},
                                           AlignCase{Alignment::leading, {0, 25}},
                                           AlignCase{Alignment::center, {40, 25}},
                                           AlignCase{Alignment::trailing, {80, 25}},
                                           AlignCase{Alignment::bottomLeading, {0, 50}},
                                           AlignCase{Alignment::bottom, {40, 50}},
                                           AlignCase{Alignment::bottomTrailing, {80, 50}}));

TEST(Decoration, BackgroundIsOfferedTheContentSize) {
    const View v = HStack(6, {Symbol("music.note", 13), Text(QStringLiteral("Song"))})
                       .padding(Edge::horizontal, 10)
                       .frame({.height = 28})
                       .background(Capsule().fill(Color::black()));
    const LayoutResult r = laidOut(v, 400, 100);
    const LaidOutNode* capsule = r.root.find([](const LaidOutNode& n) { return n.kind == NodeKind::shape; });
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->frame, r.root.frame);
    EXPECT_EQ(capsule->frame.height(), 28);
    EXPECT_EQ(capsule->shape()->kind(), Shape::Kind::capsule);
    EXPECT_EQ(capsule->color, Color::black());
}

// ---- Hit testing

TEST(HitTest, TopmostActionWins) {
    const View v = ZStack({box(100, 100).action("back"), box(40, 40).action("front")});
    const LayoutResult r = laidOut(v, 100, 100);
    EXPECT_EQ(r.hitTest({50, 50}), "front");
    EXPECT_EQ(r.hitTest({5, 5}), "back");
    EXPECT_EQ(r.hitTest({150, 5}), std::nullopt);
}

TEST(HitTest, InnerActionBeatsItsContainer) {
    const View v = HStack(0, {box(30, 30).action("play"), box(30, 30)}).action("expand");
    const LayoutResult r = laidOut(v, 60, 30);
    EXPECT_EQ(r.hitTest({10, 10}), "play");
    EXPECT_EQ(r.hitTest({45, 10}), "expand");
}

struct HitCase {
    std::string name;
    std::function<View(View)> top;  // applied to the front view
    QPointF point;
    std::optional<QString> expected;
};

class HitRules : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitRules, WhatTheFrontViewTakes) {
    const HitCase& c = GetParam();
    const View v = ZStack({box(100, 100).action("back"), c.top(box(40, 40).action("front"))});
    EXPECT_EQ(laidOut(v, 100, 100).hitTest(c.point), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HitRules,
    ::testing::Values(
        HitCase{"Plain", [](View f) { return f; }, {50, 50}, QStringLiteral("front")},
        HitCase{"NotHitTestable", [](View f) { return f.allowsHitTesting(false); }, {50, 50}, QStringLiteral("back")},
        HitCase{"Hidden", [](View f) { return f.hidden(); }, {50, 50}, QStringLiteral("back")},
        HitCase{"Transparent", [](View f) { return f.opacity(0); }, {50, 50}, QStringLiteral("back")},
        HitCase{"OffsetMovesTheArea", [](View f) { return f.offset(40, 0); }, {85, 50}, QStringLiteral("front")},
        HitCase{"OffsetLeavesTheOldArea", [](View f) { return f.offset(40, 0); }, {35, 50}, QStringLiteral("back")},
        HitCase{"ScaledDownArea", [](View f) { return f.scaleEffect(0.5); }, {33, 50}, QStringLiteral("back")},
        HitCase{"ScaledDownCentre", [](View f) { return f.scaleEffect(0.5); }, {48, 50}, QStringLiteral("front")},
        HitCase{"ClipCutsCorners", [](View f) { return f.clipShape(Circle()); }, {32, 32}, QStringLiteral("back")},
        HitCase{"ClipKeepsCentre", [](View f) { return f.clipShape(Circle()); }, {50, 50}, QStringLiteral("front")}),
    [](const auto& tc) { return tc.param.name; });

// Scrolls find the innermost scroll view under the pointer, and move it
// along its axis between its start and its end.
TEST(ScrollRouting, TheScrollViewUnderThePointerMovesWithinItsContent) {
    std::vector<View> rows;
    for (int i = 0; i < 10; ++i) rows.push_back(Fill(Color::white()).frame(100, 30));
    std::vector<View> tiles;
    for (int i = 0; i < 6; ++i) tiles.push_back(Fill(Color::white()).frame(50, 20));
    const View tree = VStack(0, {ScrollView(Axis::vertical, VStack(0, rows)).id(QStringLiteral("list")).frame(100, 90),
                                 ScrollView(Axis::horizontal, HStack(0, tiles)).id(QStringLiteral("row")).frame(100, 20),
                                 Fill(Color::black()).frame(100, 30)});
    const auto laid = layout(tree, QSizeF(100, 140), Alignment{HAlign::leading, VAlign::top});
    const LaidOutNode* list = laid.root.scrollViewAt({50, 40});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->id, QStringLiteral("list"));
    EXPECT_EQ(list->scrollAxis, Axis::vertical);
    const LaidOutNode* row = laid.root.scrollViewAt({50, 100});
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->id, QStringLiteral("row"));
    EXPECT_EQ(laid.root.scrollViewAt({50, 130}), nullptr);

    const struct {
        const LaidOutNode* view;
        double offset;
        QPointF delta;
        double result;
    } cases[] = {
        {list, 0, {0, -48}, 48},    {list, 200, {0, -48}, 210},  // 300 of content in 90 of view
        {list, 20, {0, 48}, 0},     {list, 10, {30, 0}, 10},     // a sideways scroll leaves a list alone
        {row, 0, {-40, 0}, 40},     {row, 0, {0, -40}, 40},      // a plain wheel turns a sideways row
        {row, 0, {-500, 0}, 200},   {list, 30, {0, std::nan("")}, 30},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(scrolledOffset(*c.view, c.offset, c.delta), c.result) << c.view->id.toStdString() << ' '
                                                                               << c.offset;
    }
}

}  // namespace
}  // namespace nuvora::ui
