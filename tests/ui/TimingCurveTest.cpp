#include "ui/TimingCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nuvora {
namespace {

using std::chrono::milliseconds;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

const TimingCurve named[] = {TimingCurve::linear(), TimingCurve::easeIn(), TimingCurve::easeOut(),
                             TimingCurve::easeInOut()};

// A point of the Bézier at parameter t, straight from the Bernstein form.
double bernstein(double p1, double p2, double t) {
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

TEST(TimingCurveTest, EndsMapExactly) {
    for (const TimingCurve& curve : named) {
        EXPECT_EQ(curve.at(0), 0);
        EXPECT_EQ(curve.at(1), 1);
    }
}

TEST(TimingCurveTest, ClampsOutsideTheRangeAndReadsNaNAsZero) {
    for (const TimingCurve& curve : named) {
        EXPECT_EQ(curve.at(-0.5), 0);
        EXPECT_EQ(curve.at(-inf), 0);
        EXPECT_EQ(curve.at(1.5), 1);
        EXPECT_EQ(curve.at(inf), 1);
        EXPECT_EQ(curve.at(nan), 0);
    }
}

TEST(TimingCurveTest, LinearIsExactlyTheIdentity) {
    for (double p : {0.1, 0.25, 1.0 / 3, 0.7, 0.999}) EXPECT_EQ(TimingCurve::linear().at(p), p);
}

TEST(TimingCurveTest, KnownValues) {
    // Points where the curve parameter is a round number: t = 0.5 on easeIn
    // lies at x = 0.6575, y = 0.5; t = 0.25 on easeInOut at x = 0.274375, y = 0.15625.
    EXPECT_NEAR(TimingCurve::easeIn().at(0.6575), 0.5, 1e-9);
    EXPECT_NEAR(TimingCurve::easeOut().at(0.3425), 0.5, 1e-9);
    EXPECT_NEAR(TimingCurve::easeInOut().at(0.274375), 0.15625, 1e-9);
    EXPECT_NEAR(TimingCurve::easeInOut().at(0.5), 0.5, 1e-9);
    EXPECT_NEAR(TimingCurve::linear().at(0.5), 0.5, 1e-12);
}

TEST(TimingCurveTest, MatchesTheBezierEverywhere) {
    const TimingCurve curves[] = {TimingCurve::easeIn(), TimingCurve::easeOut(), TimingCurve::easeInOut(),
                                  // nearly flat in x mid-way: Newton overshoots, bisection must finish
                                  TimingCurve::bezier(0.95, 0.05, 0.05, 0.95), TimingCurve::bezier(0.9, 0.1, 0.1, 0.9),
                                  TimingCurve::bezier(0.3, -0.4, 0.7, 1.4)};
    for (const TimingCurve& curve : curves) {
        for (int i = 0; i <= 1000; ++i) {
            const double t = i / 1000.0;
            const double x = bernstein(curve.x1(), curve.x2(), t);
            EXPECT_NEAR(curve.at(x), bernstein(curve.y1(), curve.y2(), t), 1e-6) << curve.x1() << " t=" << t;
        }
    }
}

TEST(TimingCurveTest, EaseInOutIsSymmetric) {
    const TimingCurve curve = TimingCurve::easeInOut();
    for (int i = 0; i <= 100; ++i) {
        const double p = i / 100.0;
        EXPECT_NEAR(curve.at(p) + curve.at(1 - p), 1, 1e-9) << p;
    }
}

TEST(TimingCurveTest, EaseInLagsAndEaseOutLeads) {
    for (int i = 1; i < 100; ++i) {
        const double p = i / 100.0;
        EXPECT_LT(TimingCurve::easeIn().at(p), p) << p;
        EXPECT_GT(TimingCurve::easeOut().at(p), p) << p;
        // Each is the other turned half way round.
        EXPECT_NEAR(TimingCurve::easeIn().at(p) + TimingCurve::easeOut().at(1 - p), 1, 1e-9) << p;
    }
    EXPECT_LT(TimingCurve::easeInOut().at(0.2), 0.2);
    EXPECT_GT(TimingCurve::easeInOut().at(0.8), 0.8);
}

TEST(TimingCurveTest, RisesAcrossTheRange) {
    for (const TimingCurve& curve : named) {
        double last = curve.at(0);
        for (int i = 1; i <= 1000; ++i) {
            const double now = curve.at(i / 1000.0);
            EXPECT_GT(now, last) << i;
            last = now;
        }
    }
}

TEST(TimingCurveTest, CustomCurvesAreSanitised) {
    EXPECT_EQ(TimingCurve::bezier(nan, 0, 1, 1), TimingCurve::linear());
    EXPECT_EQ(TimingCurve::bezier(0.2, inf, 1, 1), TimingCurve::linear());
    EXPECT_EQ(TimingCurve::bezier(0.3, 0.3, 0.6, 0.6).at(0.37), 0.37);

    const TimingCurve held = TimingCurve::bezier(-2, 0, 5, 1);
    EXPECT_EQ(held.x1(), 0);
    EXPECT_EQ(held.x2(), 1);
    double last = 0;
    for (int i = 1; i <= 100; ++i) {
        const double now = held.at(i / 100.0);
        EXPECT_GE(now, last);
        last = now;
    }
}

TEST(TimedAnimationTest, RunsFromStartToEnd) {
    const TimedAnimation a(10, 20, 0.5, TimingCurve::linear(), milliseconds(1000));
    EXPECT_EQ(a.valueAt(milliseconds(0)), 10);
    EXPECT_EQ(a.valueAt(milliseconds(1000)), 10);
    EXPECT_DOUBLE_EQ(a.valueAt(milliseconds(1250)), 15);
    EXPECT_DOUBLE_EQ(a.progress(milliseconds(1100)), 0.2);
    EXPECT_FALSE(a.isFinished(milliseconds(1499)));
    EXPECT_TRUE(a.isFinished(milliseconds(1500)));
    EXPECT_EQ(a.valueAt(milliseconds(1500)), 20);
    EXPECT_EQ(a.valueAt(milliseconds(99999)), 20);
    EXPECT_EQ(a.progress(milliseconds(99999)), 1);
}

TEST(TimedAnimationTest, EndsExactlyOnTo) {
    const TimedAnimation a(0.1, 0.3, 0.2, TimingCurve::easeOut(), milliseconds(0));
    EXPECT_EQ(a.valueAt(milliseconds(200)), 0.3);
    EXPECT_EQ(a.valueAt(milliseconds(0)), 0.1);
}

TEST(TimedAnimationTest, AppliesTheCurve) {
    const TimedAnimation a(0, 100, 1, TimingCurve::easeIn(), milliseconds(0));
    EXPECT_NEAR(a.valueAt(std::chrono::microseconds(657500)), 50, 1e-6);
    const TimedAnimation down(100, 0, 1, TimingCurve::easeInOut(), milliseconds(0));
    EXPECT_NEAR(down.valueAt(milliseconds(500)), 50, 1e-6);
    EXPECT_GT(down.valueAt(milliseconds(200)), 80);
}

TEST(TimedAnimationTest, NoDurationFinishesAtOnce) {
    for (double duration : {0.0, -1.0, nan}) {
        const TimedAnimation a(3, 8, duration, TimingCurve::easeInOut(), milliseconds(500));
        EXPECT_TRUE(a.isFinished(milliseconds(0))) << duration;
        EXPECT_TRUE(a.isFinished(milliseconds(500))) << duration;
        EXPECT_EQ(a.valueAt(milliseconds(0)), 8) << duration;
        EXPECT_EQ(a.valueAt(milliseconds(500)), 8) << duration;
    }
    const TimedAnimation idle;
    EXPECT_TRUE(idle.isFinished(milliseconds(0)));
    EXPECT_EQ(idle.valueAt(milliseconds(0)), 0);
}

TEST(TimedAnimationTest, InfiniteDurationNeverFinishesAndStaysFinite) {
    const TimedAnimation a(0, 1, inf, TimingCurve::linear(), milliseconds(0));
    EXPECT_FALSE(a.isFinished(std::chrono::hours(24 * 365)));
    EXPECT_GE(a.valueAt(std::chrono::hours(24 * 365)), 0);
    EXPECT_LT(a.valueAt(std::chrono::hours(24 * 365)), 0.01);
}

TEST(TimedAnimationTest, NonFiniteEndsAreReplaced) {
    const TimedAnimation badTo(4, nan, 1, TimingCurve::linear(), milliseconds(0));
    EXPECT_EQ(badTo.valueAt(milliseconds(500)), 4);
    const TimedAnimation badFrom(-inf, 6, 1, TimingCurve::linear(), milliseconds(0));
    EXPECT_EQ(badFrom.valueAt(milliseconds(0)), 6);
    const TimedAnimation both(nan, inf, 1, TimingCurve::linear(), milliseconds(0));
    EXPECT_EQ(both.valueAt(milliseconds(500)), 0);
}

}  // namespace
}  // namespace nuvora
