#include "window/NotchShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "window/IslandBackgroundShape.h"

namespace nuvora {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::vector<QPointF> points(const QPainterPath& path) {
    std::vector<QPointF> out;
    for (int i = 0; i < path.elementCount(); ++i) out.emplace_back(path.elementAt(i));
    return out;
}

bool hasPointNear(const std::vector<QPointF>& pts, QPointF p) {
    for (const QPointF& q : pts)
        if (std::abs(q.x() - p.x()) < 1e-9 && std::abs(q.y() - p.y()) < 1e-9) return true;
    return false;
}

// Every point of the path has its mirror image (across the rect's vertical
// centre line, and its horizontal one when asked) among the path's points.
void expectSymmetric(const QPainterPath& path, const QRectF& rect, bool alsoTopBottom) {
    const auto pts = points(path);
    ASSERT_FALSE(pts.empty());
    for (const QPointF& p : pts) {
        EXPECT_TRUE(hasPointNear(pts, {rect.left() + rect.right() - p.x(), p.y()})) << p.x() << "," << p.y();
        if (alsoTopBottom) {
            EXPECT_TRUE(hasPointNear(pts, {p.x(), rect.top() + rect.bottom() - p.y()})) << p.x() << "," << p.y();
        }
    }
}

void expectBounds(const QPainterPath& path, const QRectF& rect) {
    const QRectF b = path.boundingRect();
    EXPECT_NEAR(b.left(), rect.left(), 1e-9);
    EXPECT_NEAR(b.top(), rect.top(), 1e-9);
    EXPECT_NEAR(b.right(), rect.right(), 1e-9);
    EXPECT_NEAR(b.bottom(), rect.bottom(), 1e-9);
}

void expectFinite(const QPainterPath& path) {
    for (const QPointF& p : points(path)) {
        EXPECT_TRUE(std::isfinite(p.x()));
        EXPECT_TRUE(std::isfinite(p.y()));
    }
}

TEST(NotchShape, ClampsRadiiToTheRect) {
    struct Case {
        const char* name;
        QSizeF size;
        double top, bottom;
        double t, b;
    };
    const Case cases[] = {
        {"defaults, short rect", {100, 20}, 10, 16, 10, 10},
        {"defaults, narrow rect: bottom corners meet", {30, 40}, 10, 16, 7.5, 7.5},
        {"zero width", {0, 40}, 10, 16, 0, 0},
        {"zero height", {100, 0}, 10, 16, 0, 0},
        {"no ears", {100, 40}, 0, 16, 0, 16},
        {"room for both", {200, 33}, 14, 26, 14, 19},
        {"spring overshoot below 0", {200, 33}, -3, -0.5, 0, 0},
        {"spring overshoot past the clamp", {100, 20}, 1e9, 1e9, 10, 10},
        {"infinite", {100, 20}, kInf, kInf, 10, 10},
        {"minus infinity", {100, 20}, -kInf, -kInf, 0, 0},
        {"NaN", {100, 20}, kNaN, kNaN, 0, 0},
        {"NaN top, bottom uses the full width", {100, 60}, kNaN, 16, 0, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = NotchShape{c.top, c.bottom}.clampedRadii(QRectF(QPointF(5, 3), c.size));
        EXPECT_DOUBLE_EQ(r.top, c.t);
        EXPECT_DOUBLE_EQ(r.bottom, c.b);
    }
}

TEST(NotchShape, PathFillsItsRectSymmetrically) {
    const QRectF rects[] = {{0, 0, 194, 33}, {30, 7, 100, 20}, {-10, 4, 30, 40}, {0, 0, 410, 189}};
    const NotchShape shapes[] = {{}, {14, 26}, {0, 16}, {-2, 40}, {1e6, 1e6}};
    for (const QRectF& rect : rects) {
        for (const NotchShape& shape : shapes) {
            SCOPED_TRACE(testing::Message() << rect.width() << "x" << rect.height() << " top "
                                            << shape.topCornerRadius << " bottom " << shape.bottomCornerRadius);
            const QPainterPath path = shape.path(rect);
            expectBounds(path, rect);
            expectSymmetric(path, rect, false);
        }
    }
}

TEST(NotchShape, EarsNarrowTheBodyBelowTheTopEdge) {
    const QRectF rect(0, 0, 100, 40);
    const QPainterPath eared = NotchShape{10, 16}.path(rect);
    EXPECT_TRUE(eared.contains(QPointF(50, 20)));
    EXPECT_FALSE(eared.contains(QPointF(5, 20)));   // beside the body, under the ear
    EXPECT_FALSE(eared.contains(QPointF(95, 20)));
    EXPECT_TRUE(eared.contains(QPointF(2, 0.05)));  // the ear reaches the top corners

    const QPainterPath plain = NotchShape{0, 16}.path(rect);
    EXPECT_TRUE(plain.contains(QPointF(1, 1)));
    EXPECT_TRUE(plain.contains(QPointF(1, 20)));
    EXPECT_FALSE(plain.contains(QPointF(1, 39)));  // bottom corners stay round
}

TEST(NotchShape, ZeroWidthLiesOnTheLeftEdge) {
    const QPainterPath path = NotchShape{}.path(QRectF(12, 0, 0, 40));
    for (const QPointF& p : points(path)) EXPECT_DOUBLE_EQ(p.x(), 12);
}

TEST(NotchShape, BadNumbersGiveAFinitePath) {
    const QRectF rect(0, 0, 200, 33);
    for (const NotchShape& shape : {NotchShape{kNaN, kNaN}, NotchShape{kInf, -kInf}, NotchShape{kNaN, 16}}) {
        const QPainterPath path = shape.path(rect);
        expectFinite(path);
        expectBounds(path, rect);
    }
    EXPECT_TRUE(NotchShape{}.path(QRectF(0, 0, kNaN, 10)).isEmpty());
    EXPECT_TRUE(NotchShape{}.path(QRectF(0, kInf, 10, 10)).isEmpty());
}

TEST(NotchShape, AnimatableDataIsTheRadiiPair) {
    NotchShape shape;
    EXPECT_EQ(shape.animatableData(), (std::array<double, 2>{10, 16}));
    shape.setAnimatableData({3, 4});
    EXPECT_EQ(shape.topCornerRadius, 3);
    EXPECT_EQ(shape.bottomCornerRadius, 4);
}

TEST(IslandBackgroundShape, NotchStyleIsTheNotchOutline) {
    const QRectF rect(3, 0, 386, 181);
    for (const auto& [corner, ear] : {std::pair{26.0, 14.0}, {11.0, 10.0}, {-1.0, 50.0}, {kNaN, kNaN}}) {
        const IslandBackgroundShape shape{IslandStyle::notch, corner, ear};
        EXPECT_EQ(shape.path(rect), (NotchShape{ear, corner}.path(rect)));
    }
    EXPECT_EQ((IslandBackgroundShape{IslandStyle::notch, 26}.path(rect)), (NotchShape{10, 26}.path(rect)));
}

TEST(IslandBackgroundShape, IslandStyleIgnoresTheEars) {
    const QRectF rect(0, 0, 368, 164);
    const IslandBackgroundShape a{IslandStyle::island, 38, 10};
    const IslandBackgroundShape b{IslandStyle::island, 38, 30};
    EXPECT_EQ(a.path(rect), b.path(rect));
    EXPECT_EQ(a.path(rect), continuousRoundedRectPath(rect, 38));
}

TEST(IslandBackgroundShape, AnimatableDataIsCornerThenEar) {
    IslandBackgroundShape shape{IslandStyle::notch, 11};
    EXPECT_EQ(shape.animatableData(), (std::array<double, 2>{11, 10}));
    shape.setAnimatableData({26, 14});
    EXPECT_EQ(shape.cornerRadius, 26);
    EXPECT_EQ(shape.topEarRadius, 14);
}

TEST(ContinuousRoundedRect, FillsItsRectSymmetrically) {
    const QRectF rects[] = {{0, 0, 122, 35}, {10, 8, 368, 164}, {-5, 2, 40, 40}, {0, 0, 30, 90}};
    const double radii[] = {0, 4, 17.5, 38, 1e6, -3, kNaN};
    for (const QRectF& rect : rects) {
        for (double radius : radii) {
            SCOPED_TRACE(testing::Message() << rect.width() << "x" << rect.height() << " r " << radius);
            const QPainterPath path = continuousRoundedRectPath(rect, radius);
            expectFinite(path);
            expectBounds(path, rect);
            expectSymmetric(path, rect, true);
        }
    }
}

TEST(ContinuousRoundedRect, HalfTheShortSideIsACapsule) {
    struct Case {
        QRectF rect;
        double radius;
    };
    // A radius past the bound draws the same capsule.
    for (const Case& c : {Case{{0, 0, 122, 35}, 17.5}, Case{{4, 2, 96, 28}, 500}, Case{{0, 0, 30, 90}, 15}}) {
        const QRectF& rect = c.rect;
        const double r = std::min(rect.width(), rect.height()) / 2;
        const QPainterPath path = continuousRoundedRectPath(rect, c.radius);
        const bool wide = rect.width() >= rect.height();
        const QPointF firstCentre = wide ? QPointF(rect.left() + r, rect.center().y())
                                         : QPointF(rect.center().x(), rect.top() + r);
        const QPointF secondCentre = wide ? QPointF(rect.right() - r, rect.center().y())
                                          : QPointF(rect.center().x(), rect.bottom() - r);
        for (int i = 0; i <= 400; ++i) {
            const QPointF p = path.pointAtPercent(i / 400.0);
            const double along = wide ? p.x() : p.y();
            const double lo = wide ? firstCentre.x() : firstCentre.y();
            const double hi = wide ? secondCentre.x() : secondCentre.y();
            if (along < lo - 1e-6) {
                EXPECT_NEAR(QLineF(p, firstCentre).length(), r, r * 1e-3);
            } else if (along > hi + 1e-6) {
                EXPECT_NEAR(QLineF(p, secondCentre).length(), r, r * 1e-3);
            }
        }
    }
}

TEST(ContinuousRoundedRect, CornersEaseInsideTheCircularCorner) {
    const QRectF rect(0, 0, 368, 164);
    const double r = 38;
    const QPainterPath continuous = continuousRoundedRectPath(rect, r);
    QPainterPath circular;
    circular.addRoundedRect(rect, r, r);
    int onlyCircular = 0;
    for (double x = 0.25; x < 2 * r; x += 0.5) {
        for (double y = 0.25; y < 2 * r; y += 0.5) {
            const QPointF p(x, y);
            if (continuous.contains(p)) {
                EXPECT_TRUE(circular.contains(p)) << x << "," << y;
            }
            if (circular.contains(p) && !continuous.contains(p)) ++onlyCircular;
        }
    }
    EXPECT_GT(onlyCircular, 0);
    EXPECT_TRUE(continuous.contains(QPointF(r, r)));
}

TEST(ContinuousRoundedRect, NoRadiusIsAPlainRectangle) {
    const QRectF rect(1, 2, 50, 20);
    for (double radius : {0.0, -1.0, kNaN, -kInf}) {
        const QPainterPath path = continuousRoundedRectPath(rect, radius);
        EXPECT_TRUE(path.contains(QPointF(1.1, 2.1)));
        EXPECT_TRUE(path.contains(QPointF(50.9, 21.9)));
        expectBounds(path, rect);
    }
    EXPECT_TRUE(continuousRoundedRectPath(QRectF(0, 0, kInf, 10), 4).isEmpty());
}

}  // namespace
}  // namespace nuvora
