/*
 * Calls the Linux object once, with nothing to check but that it returns, then has the fake count
 * two calls made through a Haptics reference.
 */
#include <gtest/gtest.h>

#include "platform/linux/NullHaptics.h"
#include "support/FakeHaptics.h"

namespace nuvora::testing {
namespace {

TEST(HapticsTest, TheLinuxOneDoesNothingAndTheFakeCounts) {
    NullHaptics none;
    none.performAlignmentFeedback();

    FakeHaptics fake;
    Haptics& haptics = fake;
    haptics.performAlignmentFeedback();
    haptics.performAlignmentFeedback();
    EXPECT_EQ(fake.alignmentFeedbackCount, 2);
}

}  // namespace
}  // namespace nuvora::testing
