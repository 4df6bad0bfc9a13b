#include <gtest/gtest.h>

#include "base/Published.h"
#include "ui/Animation.h"

namespace nuvora {
namespace {

TEST(AnimationScopeTest, SynchronousObserversSeeTheInnermostAnimationOfTheChange) {
    Published<int> value(0);
    std::vector<std::optional<Animation>> seen;
    Connection c = value.subscribe([&](const int&) { seen.push_back(AnimationScope::current()); });

    value = 1;
    withAnimation(Animation::springOf(0.3, 0.7), [&] {
        value = 2;
        withAnimation(Animation::easeOut(0.45), [&] { value = 3; });
        value = 4;
    });
    value = 5;

    ASSERT_EQ(seen.size(), 5u);
    EXPECT_FALSE(seen[0]);
    EXPECT_EQ(seen[1], Animation::springOf(0.3, 0.7));
    EXPECT_EQ(seen[2], Animation::easeOut(0.45));
    EXPECT_EQ(seen[3], Animation::springOf(0.3, 0.7)) << "the outer scope is back after the inner one";
    EXPECT_FALSE(seen[4]) << "nothing animates outside every scope";
}

}  // namespace
}  // namespace nuvora
