#include <gtest/gtest.h>

#include "ui/AnimatedValue.h"

namespace nuvora {
namespace {

Duration at(double s) { return seconds(s); }

// The value follows the change's own animation: a curve read at the clock, a
// spring advanced by frames, or none at all.
TEST(AnimatedValueTest, FollowsTheAnimationOfEachChange) {
    AnimatedValue v(0);
    v.setTarget(1, std::nullopt, at(0));
    EXPECT_DOUBLE_EQ(v.value(at(0)), 1) << "no animation: at once";
    EXPECT_TRUE(v.isSettled(at(0)));

    v.setTarget(0, Animation::easeInOut(0.4), at(10));
    EXPECT_DOUBLE_EQ(v.value(at(10)), 1);
    EXPECT_NEAR(v.value(at(10.2)), 0.5, 1e-9) << "half-way through an ease-in-out";
    EXPECT_FALSE(v.isSettled(at(10.2)));
    EXPECT_DOUBLE_EQ(v.target(), 0);

    // Turned back mid-curve with a spring: it starts from where it stands.
    v.setTarget(1, Animation::springOf(0.3, 1), at(10.2));
    SpringMotion expected(0.5);
    expected.setTarget(1, Spring{0.3, 1, 0});
    for (int i = 0; i < 30; ++i) {
        v.step(1.0 / 60);
        expected.step(1.0 / 60);
        EXPECT_NEAR(v.value(at(11)), expected.value(), 1e-12) << i;
    }
    EXPECT_EQ(v.isSettled(at(11)), expected.isSettled());

    v.snap(0.25);
    EXPECT_DOUBLE_EQ(v.value(at(11)), 0.25);
    EXPECT_TRUE(v.isSettled(at(11)));
}

}  // namespace
}  // namespace nuvora
