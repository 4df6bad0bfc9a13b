#include "ui/Shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace nuvora::ui {
namespace {

const QRectF kBox(0, 0, 100, 100);

double pathLength(const QPainterPath& path) {
    double total = 0;
    for (const QPolygonF& poly : path.toSubpathPolygons())
        for (qsizetype i = 1; i < poly.size(); ++i) total += QLineF(poly[i - 1], poly[i]).length();
    return total;
}

void expectNear(const QPointF& a, const QPointF& b, double tolerance = 1e-6) {
    EXPECT_NEAR(a.x(), b.x(), tolerance);
    EXPECT_NEAR(a.y(), b.y(), tolerance);
}

struct ArcCase {
    std::string name;
    Shape shape;
    QPointF start;
    QPointF end;
    QRectF bounds;
};

class TrimmedArcs : public ::testing::TestWithParam<ArcCase> {};

TEST_P(TrimmedArcs, StartEndAndBounds) {
    const ArcCase& c = GetParam();
    const QPainterPath p = c.shape.path(kBox);
    ASSERT_FALSE(p.isEmpty());
    expectNear(p.pointAtPercent(0), c.start);
    expectNear(p.pointAtPercent(1), c.end);
    const QRectF b = p.boundingRect();
    EXPECT_NEAR(b.left(), c.bounds.left(), 0.5);
    EXPECT_NEAR(b.top(), c.bounds.top(), 0.5);
    EXPECT_NEAR(b.right(), c.bounds.right(), 0.5);
    EXPECT_NEAR(b.bottom(), c.bounds.bottom(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrimmedArcs,
    ::testing::Values(
        ArcCase{"QuarterFromThreeOClockClockwise", Circle().trim(0, 0.25), {100, 50}, {50, 100}, {50, 50, 50, 50}},
        ArcCase{"HalfRunsUnderneath", Circle().trim(0, 0.5), {100, 50}, {0, 50}, {0, 50, 100, 50}},
        ArcCase{"TurnedToStartAtTheTop", Circle().trim(0, 0.25).rotation(-90), {50, 0}, {100, 50}, {50, 0, 50, 50}},
        ArcCase{"LaterStart", Circle().trim(0.25, 0.5), {50, 100}, {0, 50}, {0, 50, 50, 50}},
        ArcCase{"InsetRing", Circle().inset(10).trim(0, 0.25), {90, 50}, {50, 90}, {50, 50, 40, 40}}),
    [](const auto& tc) { return tc.param.name; });

TEST(TrimmedArcs, CircleTakesTheShorterSideCentred) {
    const QPainterPath p = Circle().trim(0, 0.25).path(QRectF(0, 0, 200, 100));
    expectNear(p.pointAtPercent(0), {150, 50});
    expectNear(p.pointAtPercent(1), {100, 100});
}

TEST(TrimmedArcs, EmptyAndFullTrims) {
    EXPECT_TRUE(Circle().trim(0.5, 0.5).path(kBox).isEmpty());
    EXPECT_TRUE(Circle().trim(0.7, 0.2).path(kBox).isEmpty());
    EXPECT_NEAR(pathLength(Circle().trim(0, 1).path(kBox)), std::numbers::pi * 100, 0.5);
}

TEST(TrimmedShapes, OtherOutlinesAreCutByLength) {
    const QPainterPath half = Rectangle().trim(0, 0.5).path(kBox);
    EXPECT_NEAR(pathLength(half), 200, 1e-6);
    const QPainterPath ends = Rectangle().trim(0.25, 0.5).path(kBox);
    EXPECT_NEAR(pathLength(ends), 100, 1e-6);
    // A trim of a trim keeps that share of the part already kept.
    EXPECT_NEAR(pathLength(Rectangle().trim(0, 0.5).trim(0, 0.5).path(kBox)), 100, 1e-6);
}

struct CornerCase {
    std::string name;
    QRectF rect;
    double radius;
};

class ContinuousCorners : public ::testing::TestWithParam<CornerCase> {};

TEST_P(ContinuousCorners, BoundsAreTheRectangle) {
    const auto& c = GetParam();
    const QPainterPath p = shapes::continuousRoundedRect(c.rect, c.radius);
    const QRectF b = p.boundingRect();
    EXPECT_NEAR(b.left(), c.rect.left(), 1e-6);
    EXPECT_NEAR(b.top(), c.rect.top(), 1e-6);
    EXPECT_NEAR(b.right(), c.rect.right(), 1e-6);
    EXPECT_NEAR(b.bottom(), c.rect.bottom(), 1e-6);
    EXPECT_TRUE(p.contains(c.rect.center()));
    if (c.radius > 0) {
        EXPECT_FALSE(p.contains(c.rect.topLeft() + QPointF(0.5, 0.5)));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ContinuousCorners,
                         ::testing::Values(CornerCase{"Small", {10, 20, 200, 60}, 8},
                                           CornerCase{"HalfTheHeight", {0, 0, 300, 40}, 20},
                                           CornerCase{"BeyondHalf", {0, 0, 300, 40}, 90},
                                           CornerCase{"Square", {0, 0, 50, 50}, 14},
                                           CornerCase{"NoRadius", {0, 0, 50, 50}, 0}),
                         [](const auto& tc) { return tc.param.name; });

TEST(ContinuousCorners, EaseInEarlierThanCircularCorners) {
    const double r = 40;
    const QRectF rect(0, 0, 400, 200);
    const QPainterPath continuous = shapes::continuousRoundedRect(rect, r);
    QPainterPath circular;
    circular.addRoundedRect(rect, r, r);
    // Within the corner, the continuous curve stays further from the edge
    // (a quarter circle is 0.81 below it here, the easing 1.34).
    const QPointF nearEdge(rect.right() - 0.8 * r, 1.07);
    EXPECT_TRUE(circular.contains(nearEdge));
    EXPECT_FALSE(continuous.contains(nearEdge));
    // The straight edge is untouched further along.
    EXPECT_TRUE(continuous.contains(QPointF(rect.right() - 1.6 * r, 0.3)));
}

TEST(ContinuousCorners, RadiusCanGrowWithoutJumps) {
    // Across the point where the full easing stops fitting, the outline changes smoothly.
    const QRectF rect(0, 0, 300, 40);
    const double limit = 20 / 1.52866483;
    const QPainterPath below = shapes::continuousRoundedRect(rect, limit - 0.01);
    const QPainterPath above = shapes::continuousRoundedRect(rect, limit + 0.01);
    for (double t : {0.02, 0.05, 0.1, 0.2}) expectNear(below.pointAtPercent(t), above.pointAtPercent(t), 0.1);
}

TEST(ContinuousCorners, AtFullRadiusItIsACapsule) {
    const QRectF rect(0, 0, 120, 40);
    const QPainterPath p = RoundedRectangle(20, CornerStyle::continuous).path(rect);
    const QPainterPath capsule = Capsule().path(rect);
    for (const QPointF& q : {QPointF(3, 8), QPointF(6, 5), QPointF(117, 35), QPointF(60, 1)})
        EXPECT_EQ(p.contains(q), capsule.contains(q)) << q.x() << "," << q.y();
}

TEST(ShapeInset, ShrinksEverySide) {
    EXPECT_EQ(RoundedRectangle(6).inset(4).path(kBox).boundingRect(), QRectF(4, 4, 92, 92));
    EXPECT_EQ(Ellipse().inset(-2).path(QRectF(0, 0, 40, 20)).boundingRect(), QRectF(-2, -2, 44, 24));
}

TEST(ShapeCustom, GetsTheBox) {
    const Shape tri = Shape::custom([](const QRectF& b) {
        QPainterPath p;
        p.moveTo(b.bottomLeft());
        p.lineTo(b.center().x(), b.top());
        p.lineTo(b.bottomRight());
        p.closeSubpath();
        return p;
    });
    EXPECT_EQ(tri.path(QRectF(10, 10, 40, 30)).boundingRect(), QRectF(10, 10, 40, 30));
    EXPECT_TRUE(Shape::custom({}).path(kBox).isEmpty());
}

TEST(StrokeStyles, DashesAreInLineWidths) {
    StrokeStyle s;
    s.lineWidth = 2;
    s.dash = {4, 2};
    s.cap = LineCap::round;
    const QPen pen = penFor(s, QBrush(Qt::white));
    EXPECT_EQ(pen.dashPattern(), (QList<qreal>{2, 1}));
    EXPECT_EQ(pen.capStyle(), Qt::RoundCap);
    EXPECT_EQ(pen.widthF(), 2);
}

}  // namespace
}  // namespace nuvora::ui
