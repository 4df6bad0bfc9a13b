#include "ui/Render.h"

#include "ui/RenderCache.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <functional>
#include <string>

namespace nuvora::ui {
namespace {

const Color kRed = Color::rgb(1, 0, 0);
const Color kBlue = Color::rgb(0, 0, 1);

// The colour at a point given in points.
QColor at(const QImage& image, double x, double y) {
    const double k = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(x * k), static_cast<int>(y * k));
}

int alphaAt(const QImage& image, double x, double y) { return at(image, x, y).alpha(); }

bool isRed(const QColor& c) { return c.alpha() > 240 && c.red() > 240 && c.green() < 15 && c.blue() < 15; }

TEST(Render, CircleCentreIsFilledAndCornersAreNot) {
    const QImage image = renderToImage(Circle().fill(kRed).frame(40, 40), {40, 40});
    EXPECT_TRUE(isRed(at(image, 20, 20)));
    EXPECT_EQ(alphaAt(image, 1, 1), 0);
    EXPECT_EQ(alphaAt(image, 38, 38), 0);
}

TEST(Render, BlurSpreadsBeyondTheEdgeAtAnyPixelRatio) {
    const View sharp = Fill(kRed).frame(20, 20);
    for (double dpr : {1.0, 2.0}) {
        const QImage plain = renderToImage(sharp, {60, 60}, dpr);
        const QImage blurred = renderToImage(sharp.blur(4), {60, 60}, dpr);
        EXPECT_EQ(alphaAt(plain, 16, 30), 0) << dpr;
        EXPECT_GT(alphaAt(blurred, 16, 30), 20) << dpr;
        EXPECT_GT(alphaAt(blurred, 30, 30), 200) << dpr;
        EXPECT_NEAR(alphaAt(blurred, 20, 30), 128, 40) << dpr;
    }
    // The radius is in points: both ratios spread alike.
    const QImage one = renderToImage(sharp.blur(4), {60, 60}, 1);
    const QImage two = renderToImage(sharp.blur(4), {60, 60}, 2);
    for (double x : {12.0, 16.0, 18.0, 24.0}) EXPECT_NEAR(alphaAt(one, x, 30), alphaAt(two, x, 30), 30) << x;
}

TEST(Render, BlurredCopiesFollowTheirContent) {
    // Blurred images are reused between frames; a change of content must show.
    const auto blurred = [](const Color& c, double x) {
        return renderToImage(layout(Fill(c).frame(20, 20).blur(6).padding(EdgeInsets{20, x, 0, 0}), {90, 60},
                                    Alignment::topLeading),
                             2);
    };
    for (int round = 0; round < 3; ++round) {
        const QImage red = blurred(kRed, 20);
        const QImage blue = blurred(kBlue, 20);
        const QImage moved = blurred(kRed, 50);
        EXPECT_GT(at(red, 30, 30).red(), 200);
        EXPECT_GT(at(blue, 30, 30).blue(), 200);
        EXPECT_LT(alphaAt(red, 60, 30), 10);
        EXPECT_GT(alphaAt(moved, 60, 30), 100);
    }
}

TEST(Render, StillBlurLooksTheSameEveryFrame) {
    const LayoutResult r = layout(Circle().fill(kRed).frame(30, 30).blur(5), {60, 60});
    const QImage first = renderToImage(r, 2);
    for (int frame = 0; frame < 3; ++frame) {
        const QImage again = renderToImage(r, 2);
        for (double x : {8.0, 15.0, 22.0, 30.0}) EXPECT_NEAR(alphaAt(again, x, 30), alphaAt(first, x, 30), 4) << x;
    }
}

// Blurred layers and drawing groups are kept by what they draw: fading one
// or moving it by whole pixels reuses it, and the reused pixels are the ones
// a fresh drawing gives.
TEST(Render, BlursAndGroupsAreDrawnOnceWhileTheyOnlyFadeOrMove) {
    // A custom outline with a key is cached like a built-in shape; one without is not.
    const auto outline = [](bool keyed) {
        const auto path = [](const QRectF& box) {
            QPainterPath p;
            p.addRoundedRect(box, 6, 6);
            return p;
        };
        return keyed ? Shape::custom(path, 42) : Shape::custom(path);
    };
    const auto frame = [&](double opacity, double x, bool keyed, double width = 40) {
        const View v = ZStack(Alignment::topLeading,
                              {outline(keyed).fill(kRed).frame(width, 20).shadow(Color::black(0.5), 6, 0, 2),
                               outline(keyed).stroke(kBlue, 1.5).blur(3).frame(width, 20).opacity(opacity),
                               outline(keyed).stroke(kBlue, 1).frame(width, 20).drawingGroup().opacity(opacity)})
                           .padding(EdgeInsets{20, x, 0, 0});
        return renderToImage(layout(v, {120, 60}, Alignment::topLeading), 2);
    };
    auto& blurs = detail::blurCache();
    auto& groups = detail::groupCache();
    for (bool keyed : {true, false}) {
        SCOPED_TRACE(keyed ? "keyed" : "without a key");
        blurs.clear();
        groups.clear();
        const QImage first = frame(0.4, 20, keyed);
        const std::size_t blurred = blurs.size();
        EXPECT_EQ(blurred, keyed ? 2u : 0u);
        EXPECT_EQ(groups.size(), keyed ? 1u : 0u);
        const QImage faded = frame(0.9, 20, keyed);
        const QImage moved = frame(0.4, 31, keyed);
        EXPECT_EQ(blurs.size(), blurred) << "a fade or a whole-pixel move draws nothing again";
        EXPECT_EQ(groups.size(), keyed ? 1u : 0u);
        frame(0.4, 20, keyed, 44);
        EXPECT_EQ(blurs.size(), keyed ? 4u : 0u) << "another size is another picture";
        // What the cache gives is what a fresh drawing gives.
        blurs.clear();
        groups.clear();
        const QImage freshMoved = frame(0.4, 31, keyed);
        const QImage freshFaded = frame(0.9, 20, keyed);
        int worst = 0;
        for (int y = 0; y < moved.height(); ++y)
            for (int x = 0; x < moved.width(); ++x) {
                for (const auto& [a, b] : {std::pair(moved, freshMoved), std::pair(faded, freshFaded)}) {
                    const QRgb p = a.pixel(x, y);
                    const QRgb q = b.pixel(x, y);
                    worst = std::max({worst, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                                      std::abs(qBlue(p) - qBlue(q))});
                }
            }
        // A reduced blur kept stretched resamples a shade differently.
        EXPECT_LE(worst, 3);
        EXPECT_NE(first, faded);
    }
}

TEST(Render, TheLayerCacheIsBoundedAndKeepsWhatIsInUse) {
    detail::LayerCache cache;
    QImage big(1024, 1024, QImage::Format_ARGB32_Premultiplied);  // 4 MB
    big.fill(Qt::red);
    QImage small(8, 8, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::blue);
    cache.insert(1, small);
    for (std::size_t key = 2; key < 40; ++key) {
        cache.insert(key, key % 3 == 0 ? big.copy() : small);
        ASSERT_NE(cache.find(1), nullptr) << "used every frame, so it stays (" << key << ")";
        EXPECT_LE(cache.size(), detail::LayerCache::kEntries);
        EXPECT_LE(cache.bytes(), detail::LayerCache::kBytes);
    }
    EXPECT_EQ(cache.find(2), nullptr) << "the oldest unused went";
    EXPECT_NE(cache.find(39), nullptr);
    // One image above the byte bound is still kept while it is the newest.
    cache.insert(100, QImage(4096, 2048, QImage::Format_ARGB32_Premultiplied));
    EXPECT_NE(cache.find(100), nullptr);
    EXPECT_EQ(cache.size(), 1u);
}

TEST(Render, OffscreenLayerKeepsDevicePixels) {
    // Half a point wide at 10.5: exactly device pixel 21 at ratio 2.
    const View v = Fill(kRed).frame(0.5, 10).padding(EdgeInsets{0, 10.5, 0, 0}).drawingGroup();
    const QImage image = renderToImage(layout(v, {20, 10}, Alignment::topLeading), 2);
    EXPECT_EQ(image.size(), QSize(40, 20));
    EXPECT_TRUE(isRed(image.pixelColor(21, 10)));
    EXPECT_EQ(image.pixelColor(20, 10).alpha(), 0);
    EXPECT_EQ(image.pixelColor(22, 10).alpha(), 0);
}

TEST(Render, DrawingGroupFadesAsOne) {
    const View pair = ZStack(Alignment::topLeading, {Fill(kRed).frame(20, 20), Fill(kRed).frame(20, 20).offset(10, 0)});
    const auto place = [](const View& v) { return layout(v, {40, 20}, Alignment::topLeading); };
    const QImage each = renderToImage(place(pair.opacity(0.5)));
    const QImage group = renderToImage(place(pair.drawingGroup().opacity(0.5)));
    EXPECT_NEAR(alphaAt(each, 15, 10), 191, 3) << "each drawing faded, overlaps add up";
    EXPECT_NEAR(alphaAt(group, 15, 10), 128, 3);
    EXPECT_NEAR(alphaAt(group, 5, 10), 128, 3);
}

TEST(Render, ShadowFallsBelow) {
    const QImage image = renderToImage(Fill(kRed).frame(20, 20).shadow(Color::black(), 2, 0, 6), {60, 60}, 2);
    EXPECT_TRUE(isRed(at(image, 30, 30)));
    const QColor below = at(image, 30, 43);
    EXPECT_GT(below.alpha(), 100);
    EXPECT_LT(below.red(), 30) << "the shadow is black";
    EXPECT_EQ(alphaAt(image, 30, 16), 0);
}

TEST(Render, ShadowMovedInFromBeyondTheEdge) {
    // The shadow's source lies partly above the image; moved down it shows.
    const View v = Fill(kRed).frame(20, 20).shadow(Color::black(), 4, 0, 6).padding(EdgeInsets{0, 20, 0, 0});
    const QImage image = renderToImage(layout(v, {60, 40}, Alignment::topLeading), 2);
    EXPECT_GT(alphaAt(image, 41, 3), 8);
}

TEST(Render, GlowInItsTint) {
    const QImage image = renderToImage(Circle().fill(Color::white()).frame(10, 10).glow(3, kBlue), {40, 40});
    const QColor halo = at(image, 20, 27);
    EXPECT_GT(halo.alpha(), 10);
    EXPECT_GT(halo.blue(), halo.red() + 100);
    EXPECT_GT(at(image, 20, 20).red(), 240) << "the view itself on top";
}

// ---- Gradients

struct GradientCase {
    std::string name;
    Paint paint;
    QPointF redAt;
    QPointF blueAt;
};

class GradientEnds : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientEnds, ColoursAtTheEnds) {
    const GradientCase& c = GetParam();
    const QImage image = renderToImage(Fill(c.paint).frame(100, 100), {100, 100});
    const QColor red = at(image, c.redAt.x(), c.redAt.y());
    const QColor blue = at(image, c.blueAt.x(), c.blueAt.y());
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.blue(), 60);
    EXPECT_GT(blue.blue(), 200);
    EXPECT_LT(blue.red(), 60);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GradientEnds,
    ::testing::Values(
        GradientCase{"LinearLeadingToTrailing", LinearGradient{{kRed, kBlue}, UnitPoint::leading, UnitPoint::trailing},
                     {1, 50}, {98, 50}},
        GradientCase{"LinearTopToBottom", LinearGradient{{kRed, kBlue}}, {50, 1}, {50, 98}},
        GradientCase{"RadialCentreOut", RadialGradient{{kRed, kBlue}, UnitPoint::center, 0, 50}, {50, 50}, {97, 50}},
        GradientCase{"RadialFromACorner", RadialGradient{{kRed, kBlue}, UnitPoint::topLeading, 8, 90}, {3, 3},
                     {90, 90}},
        // Clockwise from 3 o'clock: just below the start is the first colour,
        // just above it the last.
        GradientCase{"AngularClockwise", AngularGradient{{kRed, kBlue}, UnitPoint::center, 0}, {95, 54}, {95, 46}},
        GradientCase{"AngularFromTheLeft", AngularGradient{{kRed, kBlue}, UnitPoint::center, 180}, {5, 46}, {5, 54}}),
    [](const auto& tc) { return tc.param.name; });

TEST(Render, GradientMidpointMixes) {
    const QImage image =
        renderToImage(Fill(LinearGradient{{kRed, kBlue}, UnitPoint::leading, UnitPoint::trailing}).frame(100, 10), {100, 10});
    const QColor mid = at(image, 50, 5);
    EXPECT_NEAR(mid.red(), 128, 12);
    EXPECT_NEAR(mid.blue(), 128, 12);
}

TEST(Render, StrokeWithAGradient) {
    const QImage image = renderToImage(
        Circle().stroke(LinearGradient{{kRed, kBlue}, UnitPoint::leading, UnitPoint::trailing}, 4).frame(40, 40), {40, 40});
    EXPECT_GT(at(image, 1, 20).red(), 200);
    EXPECT_GT(at(image, 38.5, 20).blue(), 200);
    EXPECT_EQ(alphaAt(image, 20, 20), 0) << "a stroke leaves the inside empty";
}

// ---- Masks, clips and transforms

TEST(Render, MaskKeepsWhereItDraws) {
    const View v = Fill(kRed).frame(40, 20).mask(HStack(0, {Fill(Color::white()), Fill(Color::clear())}));
    const QImage image = renderToImage(v, {40, 20});
    EXPECT_TRUE(isRed(at(image, 10, 10)));
    EXPECT_EQ(alphaAt(image, 30, 10), 0);
}

TEST(Render, GradientMaskFades) {
    const View v = Fill(kRed).frame(100, 10).mask(
        Fill(LinearGradient{{Color::white(), Color::clear()}, UnitPoint::leading, UnitPoint::trailing}));
    const QImage image = renderToImage(v, {100, 10});
    EXPECT_GT(alphaAt(image, 2, 5), 240);
    EXPECT_NEAR(alphaAt(image, 50, 5), 128, 15);
    EXPECT_LT(alphaAt(image, 98, 5), 15);
}

int partlyCovered(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(image.pixel(x, y));
            n += a > 20 && a < 235 ? 1 : 0;
        }
    return n;
}

TEST(Render, ClipShapeHasSmoothEdges) {
    const QImage image = renderToImage(Fill(kRed).frame(40, 40).clipShape(Circle()), {40, 40}, 2);
    EXPECT_TRUE(isRed(at(image, 20, 20)));
    EXPECT_EQ(alphaAt(image, 2, 2), 0);
    EXPECT_EQ(alphaAt(image, 37.5, 37.5), 0);
    EXPECT_GT(partlyCovered(image), 40);
}

TEST(Render, ClipThatCannotCutIsSkippedButStillClips) {
    // Content well inside the rounded corners draws the same with or without the clip.
    const View inner = Fill(kRed).frame(20, 10);
    const View clippedInside = inner.frame(60, 40).clipShape(RoundedRectangle(12, CornerStyle::continuous));
    EXPECT_EQ(renderToImage(clippedInside, {60, 40}, 2), renderToImage(inner.frame(60, 40), {60, 40}, 2));
    const View overflowing = Fill(kRed).frame(60, 40).clipShape(RoundedRectangle(12, CornerStyle::continuous));
    EXPECT_EQ(alphaAt(renderToImage(overflowing, {60, 40}, 2), 0.5, 0.5), 0);
}

TEST(Render, ScaleAndRotationApplyToDrawing) {
    const QImage scaled = renderToImage(Fill(kRed).frame(40, 40).scaleEffect(0.5), {40, 40});
    EXPECT_EQ(alphaAt(scaled, 5, 5), 0);
    EXPECT_TRUE(isRed(at(scaled, 20, 20)));
    const QImage turned = renderToImage(Fill(kRed).frame(20, 20).blur(1).rotationEffect(45), {40, 40}, 2);
    EXPECT_GT(alphaAt(turned, 20, 20), 240);
    EXPECT_GT(alphaAt(turned, 20, 7), 60) << "a corner turned up";
    EXPECT_LT(alphaAt(turned, 11, 11), 10) << "where the unturned corner was";
}

TEST(Render, PlusLighterAddsUp) {
    const Color half = Color::rgb(0.5, 0, 0);
    const QImage normal = renderToImage(ZStack({Fill(half), Fill(half)}).frame(10, 10), {10, 10});
    const QImage lighter = renderToImage(ZStack({Fill(half), Fill(half).blendMode(BlendMode::plusLighter)}).frame(10, 10), {10, 10});
    EXPECT_NEAR(at(normal, 5, 5).red(), 128, 2);
    EXPECT_GT(at(lighter, 5, 5).red(), 250);
}

TEST(Render, HiddenDrawsNothing) {
    const QImage image = renderToImage(Fill(kRed).frame(20, 20).hidden(), {20, 20});
    EXPECT_EQ(alphaAt(image, 10, 10), 0);
}

// ---- Text, symbols and images

int brightPixels(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) n += qGray(image.pixel(x, y)) > 128 ? 1 : 0;
    return n;
}

TEST(Render, TextDrawsInsideItsFrame) {
    const LayoutResult r = layout(Text(QStringLiteral("Hello"), {20, FontWeight::bold}), {120, 40});
    const QImage image = renderToImage(r, 1, Qt::black);
    const QRect frame = r.root.frame.toAlignedRect();
    EXPECT_GT(brightPixels(image, frame), 60);
    EXPECT_EQ(brightPixels(image, image.rect()), brightPixels(image, frame.adjusted(-2, -2, 2, 2)));
}

TEST(Render, SymbolDrawsInItsBox) {
    const LayoutResult r = layout(Symbol("play.fill", 20), {40, 40});
    const QImage image = renderToImage(r, 1, Qt::black);
    EXPECT_GT(brightPixels(image, r.root.frame.toAlignedRect()), 40);
}

QImage halves() {
    QImage image(20, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 10, 10), Qt::red);
    return image;
}

struct ImageCase {
    std::string name;
    ContentMode mode;
    bool topRowDrawn;
};

class ImageModes : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImageModes, WhereTheImageGoes) {
    const auto& c = GetParam();
    const LayoutResult r = layout(Image(halves(), c.mode).frame(40, 40), {40, 40});
    const QImage image = renderToImage(r);
    EXPECT_EQ(alphaAt(image, 20, 3) > 0, c.topRowDrawn);
    EXPECT_TRUE(isRed(at(image, 3, 20)));
    const QColor right = at(image, 37, 20);
    EXPECT_GT(right.blue(), 240);
    EXPECT_LT(right.red(), 15);
}

INSTANTIATE_TEST_SUITE_P(Table, ImageModes,
                         ::testing::Values(ImageCase{"Fit", ContentMode::fit, false},
                                           ImageCase{"Fill", ContentMode::fill, true},
                                           ImageCase{"Stretch", ContentMode::stretch, true}),
                         [](const auto& tc) { return tc.param.name; });

TEST(Render, FitSizesTheViewToTheImage) {
    const LayoutResult r = layout(Image(halves(), ContentMode::fit), {40, 40});
    EXPECT_EQ(r.root.frame.size(), QSizeF(40, 20));
}

TEST(Render, ImageBrightnessAdds) {
    QImage gray(8, 8, QImage::Format_ARGB32_Premultiplied);
    gray.fill(QColor(100, 100, 100));
    const QImage image = renderToImage(Image(gray, ContentMode::fill, 0.2).frame(8, 8), {8, 8});
    EXPECT_NEAR(at(image, 4, 4).red(), 151, 2);
}

TEST(Render, LargeImageIsScaledDownSmoothly) {
    // A fine checkerboard shrunk eightfold averages to grey, not to stripes.
    QImage checker(320, 320, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 320; ++x) checker.setPixel(x, y, ((x + y) % 2) ? 0xFFFFFFFF : 0xFF000000);
    const QImage image = renderToImage(Image(checker).frame(40, 40), {40, 40});
    for (double x : {5.0, 20.0, 33.0}) EXPECT_NEAR(at(image, x, 20).red(), 128, 24) << x;
}

// Repaints, drawing groups and blurs are cut to the ink bounds, so whatever a
// stroke paints must lie inside them: a corner that turns back on itself (an
// outline closing along its own top edge, like the island's) grows a miter
// spike far beyond the path's box.
TEST(Render, AStrokePaintsOnlyInsideItsInkBounds) {
    const auto closedAlongItsEdge = [](const QRectF& r) {
        QPainterPath path;
        path.moveTo(r.topLeft());
        path.quadTo(QPointF(r.left() + 8, r.top()), QPointF(r.left() + 8, r.top() + 8));
        path.lineTo(r.left() + 8, r.bottom());
        path.lineTo(r.right() - 8, r.bottom());
        path.lineTo(r.right() - 8, r.top() + 8);
        path.quadTo(QPointF(r.right() - 8, r.top()), r.topRight());
        path.closeSubpath();
        return path;
    };
    const auto sharpTurn = [](const QRectF& r) {
        QPainterPath path;
        path.moveTo(r.bottomLeft());
        path.lineTo(r.center().x(), r.top());
        path.lineTo(r.bottomRight());
        return path;
    };
    struct Case {
        const char* name;
        Shape::PathFunction path;
        StrokeStyle style;
    };
    const std::vector<Case> cases = {
        {"closed along its edge, mitred", closedAlongItsEdge, StrokeStyle{.lineWidth = 2}},
        {"closed along its edge, round", closedAlongItsEdge, StrokeStyle{.lineWidth = 2, .join = LineJoin::round}},
        {"sharp turn, mitred", sharpTurn, StrokeStyle{.lineWidth = 3, .miterLimit = 4}},
    };
    for (const Case& c : cases) {
        const LayoutResult laidOut =
            layout(Shape::custom(c.path, 1).stroke(kRed, c.style).frame(60, 30).padding(40), {140, 110});
        const QRectF ink = inkBounds(laidOut.root);
        const QImage image = renderToImage(laidOut, 2);
        int outside = 0;
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) == 0) continue;
                ++painted;
                if (!ink.contains(QPointF(x + 0.5, y + 0.5) / 2)) ++outside;
            }
        EXPECT_GT(painted, 0) << c.name;
        EXPECT_EQ(outside, 0) << c.name;
    }
}

}  // namespace
}  // namespace nuvora::ui
