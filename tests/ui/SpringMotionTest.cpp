#include "ui/SpringMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace nuvora {
namespace {

constexpr double frame = 1.0 / 60;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

const Spring expand{0.46, 0.66, 0};

SpringMotion movingTo(double target, const Spring& spring, double from = 0) {
    SpringMotion m(from);
    m.setTarget(target, spring);
    return m;
}

// Steps at `dt` until settled or `limit` seconds; returns the seconds it took
// (or a value above limit when it never settled).
double settleTime(SpringMotion& m, double dt = frame, double limit = 10) {
    double t = 0;
    while (!m.isSettled() && t <= limit) {
        m.step(dt);
        t += dt;
    }
    return t;
}

TEST(SpringMotionTest, StartsSettledAtItsValue) {
    SpringMotion m(3.5);
    EXPECT_TRUE(m.isSettled());
    EXPECT_EQ(m.value(), 3.5);
    EXPECT_EQ(m.target(), 3.5);
    EXPECT_EQ(m.velocity(), 0);
    EXPECT_FALSE(m.step(frame));
    EXPECT_EQ(m.value(), 3.5);
}

TEST(SpringMotionTest, BouncySpringOvershootsThenSettlesExactlyOnTarget) {
    SpringMotion m = movingTo(1, expand);
    EXPECT_FALSE(m.isSettled());
    double highest = 0;
    int frames = 0;
    while (m.step(frame)) {
        highest = std::max(highest, m.value());
        ASSERT_LT(++frames, 180) << "not settled within 3 s";
    }
    EXPECT_GT(highest, 1.05);
    EXPECT_TRUE(m.isSettled());
    EXPECT_EQ(m.value(), 1.0);
    EXPECT_EQ(m.velocity(), 0.0);
    // Not cut short either: the last sizeable wobble lasts well past half a second.
    EXPECT_GT(frames, 30);
}

TEST(SpringMotionTest, SameValueAtSameTimeWhateverTheStepSize) {
    // Small and large steps take different branches of the overdamped solution.
    for (const Spring spring : {expand, Spring{0.46, 1.0, 0}, Spring{0.32, 1.5, 0}, Spring{0.46, 4.0, 0}}) {
        SpringMotion coarse = movingTo(1, spring);
        SpringMotion fine = movingTo(1, spring);
        SpringMotion once = movingTo(1, spring);
        SpringMotion uneven = movingTo(1, spring);
        for (int i = 0; i < 30; ++i) coarse.step(frame);
        for (int i = 0; i < 120; ++i) fine.step(1.0 / 240);
        once.step(0.5);
        for (double dt : {0.001, 0.2, 0.049, 0.25}) uneven.step(dt);

        ASSERT_FALSE(once.isSettled()) << spring.dampingFraction;
        for (const SpringMotion* m : {&fine, &once, &uneven}) {
            EXPECT_NEAR(m->value(), coarse.value(), 1e-12) << spring.dampingFraction;
            EXPECT_NEAR(m->velocity(), coarse.velocity(), 1e-10) << spring.dampingFraction;
        }
    }
}

TEST(SpringMotionTest, CriticalAndOverdampedNeverOvershoot) {
    for (double zeta : {1.0, 1.0 + 1e-12, 1.2, 4.0}) {
        SpringMotion m = movingTo(1, Spring{0.46, zeta, 0});
        double last = 0;
        for (int i = 0; i < 600 && !m.isSettled(); ++i) {
            m.step(frame);
            EXPECT_LE(m.value(), 1.0) << zeta;
            EXPECT_GE(m.value(), last) << zeta;
            last = m.value();
        }
    }
    SpringMotion critical = movingTo(1, Spring{0.46, 1.0, 0});
    EXPECT_LT(settleTime(critical), 2.0);
    SpringMotion over = movingTo(1, Spring{0.46, 1.2, 0});
    EXPECT_LT(settleTime(over), 2.0);
}

TEST(SpringMotionTest, NoJumpAcrossCriticalDamping) {
    // The three branches of the solution must agree where they meet.
    for (double t : {0.05, 0.3, 1.0}) {
        std::vector<double> values;
        for (double zeta : {1 - 1e-9, 1.0, 1 + 1e-9}) {
            SpringMotion m(0);
            m.setTarget(1, Spring{0.46, zeta, 0});
            m.step(t);
            values.push_back(m.value());
        }
        EXPECT_NEAR(values[0], values[1], 1e-7) << t;
        EXPECT_NEAR(values[2], values[1], 1e-7) << t;
    }
}

TEST(SpringMotionTest, RetargetKeepsValueAndVelocity) {
    SpringMotion m = movingTo(1, expand);
    for (int i = 0; i < 7; ++i) m.step(frame);
    const double value = m.value();
    const double velocity = m.velocity();
    ASSERT_GT(velocity, 1.0);

    m.setTarget(-2, Spring{0.40, 0.7552, 0});
    EXPECT_DOUBLE_EQ(m.value(), value);
    EXPECT_EQ(m.velocity(), velocity);
    EXPECT_EQ(m.target(), -2);

    // It carries on upward for a moment before turning back.
    m.step(0.001);
    EXPECT_GT(m.value(), value);
    EXPECT_LT(settleTime(m), 3.0);
    EXPECT_EQ(m.value(), -2.0);
}

TEST(SpringMotionTest, RetargetFromRestStartsWithZeroVelocity) {
    SpringMotion m(5);
    m.setTarget(10, expand);
    EXPECT_EQ(m.value(), 5);
    EXPECT_EQ(m.velocity(), 0);
}

TEST(SpringMotionTest, FollowsTheStatedStiffnessAndDamping) {
    for (const Spring spring : {expand, Spring{0.40, 1.0, 0}, Spring{0.32, 1.5, 0}, Spring{0.5, 0.0, 0}}) {
        SpringMotion m = movingTo(2, spring, -1);
        m.step(0.07);
        const double h = 1e-5;
        const double x0 = m.value();
        const double v0 = m.velocity();
        m.step(h);
        const double x1 = m.value();
        const double v1 = m.velocity();
        m.step(h);
        const double x2 = m.value();
        const double v2 = m.velocity();

        const double k = spring.stiffness();
        const double c = spring.damping();
        const double acceleration = (v2 - v0) / (2 * h);
        EXPECT_NEAR(acceleration, -k * (x1 - 2) - c * v1, 1e-4 * k) << spring.dampingFraction;
        EXPECT_NEAR((x2 - x0) / (2 * h), v1, 1e-6 * k) << spring.dampingFraction;
    }
}

TEST(SpringMotionTest, SettleTimeDoesNotDependOnDistance) {
    SpringMotion small = movingTo(0.01, expand);
    SpringMotion large = movingTo(1000, expand);
    EXPECT_EQ(settleTime(small), settleTime(large));
    EXPECT_EQ(small.value(), 0.01);
    EXPECT_EQ(large.value(), 1000);
}

TEST(SpringMotionTest, SettlesOnlyWhenCloseAndSlow) {
    SpringMotion m = movingTo(100, expand);
    while (m.step(frame)) {
        // Whenever still moving, it is not yet within the tolerance.
        const double omega = 2 * std::numbers::pi / expand.response;
        EXPECT_GT(std::hypot(m.value() - 100, m.velocity() / omega), 100 * SpringMotion::relativeSettleTolerance);
    }
    EXPECT_EQ(m.value(), 100);
}

TEST(SpringMotionTest, SettingTheSameTargetEveryFrameDoesNotPostponeSettling) {
    SpringMotion reference = movingTo(1, expand);
    const double expected = settleTime(reference);
    SpringMotion m = movingTo(1, expand);
    double t = 0;
    while (!m.isSettled() && t < 10) {
        m.setTarget(1, expand);
        m.step(frame);
        t += frame;
    }
    EXPECT_DOUBLE_EQ(t, expected);
}

TEST(SpringMotionTest, SameTargetWithNewSpringKeepsMotion) {
    SpringMotion m = movingTo(1, expand);
    m.step(0.1);
    const double value = m.value();
    const double velocity = m.velocity();
    m.setTarget(1, Spring{0.2, 1.0, 0});
    EXPECT_EQ(m.value(), value);
    EXPECT_EQ(m.velocity(), velocity);
    EXPECT_EQ(m.spring().response, 0.2);
    EXPECT_LT(settleTime(m), 1.0);
}

TEST(SpringMotionTest, SnapJumpsAndRests) {
    SpringMotion m = movingTo(1, expand);
    m.step(0.1);
    m.snap(7);
    EXPECT_TRUE(m.isSettled());
    EXPECT_EQ(m.value(), 7);
    EXPECT_EQ(m.target(), 7);
    EXPECT_EQ(m.velocity(), 0);
    m.snap(nan);
    m.snap(inf);
    EXPECT_EQ(m.value(), 7);
}

TEST(SpringMotionTest, NonFiniteTargetIsIgnored) {
    SpringMotion m = movingTo(1, expand);
    m.step(0.1);
    const double value = m.value();
    const double velocity = m.velocity();
    for (double bad : {nan, inf, -inf}) {
        m.setTarget(bad, Spring{0.1, 0.1, 0});
        EXPECT_EQ(m.target(), 1);
        EXPECT_EQ(m.value(), value);
        EXPECT_EQ(m.velocity(), velocity);
        EXPECT_EQ(m.spring(), expand);
    }
    EXPECT_LT(settleTime(m), 3.0);
    EXPECT_EQ(m.value(), 1);
}

TEST(SpringMotionTest, BadStepsChangeNothing) {
    SpringMotion m = movingTo(1, expand);
    m.step(0.1);
    const double value = m.value();
    const double velocity = m.velocity();
    for (double dt : {nan, inf, -inf, -0.5, 0.0}) {
        EXPECT_TRUE(m.step(dt));
        EXPECT_EQ(m.value(), value);
        EXPECT_EQ(m.velocity(), velocity);
    }
}

TEST(SpringMotionTest, HugeStepSettles) {
    SpringMotion m = movingTo(1, expand);
    EXPECT_FALSE(m.step(1e9));
    EXPECT_EQ(m.value(), 1);
    SpringMotion over = movingTo(1, Spring{0.46, 50, 0});
    EXPECT_FALSE(over.step(1e9));
    EXPECT_EQ(over.value(), 1);
}

TEST(SpringMotionTest, StepTakesADuration) {
    SpringMotion a = movingTo(1, expand);
    SpringMotion b = movingTo(1, expand);
    a.step(std::chrono::milliseconds(125));
    b.step(0.125);
    EXPECT_EQ(a.value(), b.value());
}

TEST(SpringMotionTest, NonPositiveOrNonFiniteResponseJumps) {
    for (double response : {0.0, -0.3, nan, inf, 1e-9}) {
        SpringMotion m = movingTo(1, expand);
        m.step(0.1);
        m.setTarget(4, Spring{response, 0.66, 0});
        EXPECT_TRUE(m.isSettled()) << response;
        EXPECT_EQ(m.value(), 4) << response;
        EXPECT_EQ(m.velocity(), 0) << response;
    }
}

TEST(SpringMotionTest, UndampedOscillatesForeverWithoutBlowingUp) {
    for (double zeta : {0.0, -0.5, -inf}) {
        SpringMotion m = movingTo(1, Spring{0.5, zeta, 0});
        double lowest = 1;
        double highest = 0;
        for (int i = 0; i < 60 * 60; ++i) {
            m.step(frame);
            lowest = std::min(lowest, m.value());
            highest = std::max(highest, m.value());
        }
        EXPECT_FALSE(m.isSettled()) << zeta;
        // Swings between 0 and 2, the same amplitude after a minute.
        EXPECT_NEAR(lowest, 0, 1e-2) << zeta;
        EXPECT_NEAR(highest, 2, 1e-2) << zeta;
        m.step(1e12);
        EXPECT_TRUE(std::isfinite(m.value())) << zeta;
        EXPECT_LE(std::fabs(m.value() - 1), 1 + 1e-9) << zeta;
    }
}

TEST(SpringMotionTest, NaNDampingCountsAsCritical) {
    SpringMotion m = movingTo(1, Spring{0.46, nan, 0});
    double highest = 0;
    while (m.step(frame)) highest = std::max(highest, m.value());
    EXPECT_LE(highest, 1.0);
    EXPECT_EQ(m.value(), 1);
}

TEST(SpringMotionTest, NonFiniteInitialValueReadsAsZero) {
    EXPECT_EQ(SpringMotion(nan).value(), 0);
    EXPECT_EQ(SpringMotion(-inf).value(), 0);
}

TEST(SpringMotionTest, AbsurdVelocityFallsBackToTheTarget) {
    SpringMotion m(-1e308);
    m.setTarget(1e308, expand);  // the distance itself overflows
    EXPECT_TRUE(m.isSettled());
    EXPECT_EQ(m.value(), 1e308);
}

TEST(SpringMotionTest, ArrayMovesEachComponentAndSettlesWhenAllDo) {
    SpringMotion2 m({0, 10});
    m.setTarget({100, 10}, expand);
    EXPECT_FALSE(m.isSettled());
    EXPECT_TRUE(m[1].isSettled());
    m.step(0.1);
    EXPECT_GT(m.value()[0], 0);
    EXPECT_EQ(m.value()[1], 10);

    SpringMotion single = movingTo(100, expand);
    single.step(0.1);
    EXPECT_EQ(m.value()[0], single.value());
    EXPECT_EQ(m.velocity()[0], single.velocity());

    m.setTarget({nan, 20}, expand);
    EXPECT_EQ(m.target()[0], 100);
    EXPECT_EQ(m.target()[1], 20);
    int frames = 0;
    while (m.step(frame)) ASSERT_LT(++frames, 180);
    EXPECT_TRUE(m.isSettled());
    EXPECT_EQ(m.value()[0], 100);
    EXPECT_EQ(m.value()[1], 20);

    m.snap({1, 2});
    EXPECT_EQ(m.value()[0], 1);
    EXPECT_EQ(m.value()[1], 2);
}

}  // namespace
}  // namespace nuvora
