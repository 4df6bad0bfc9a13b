#include <gtest/gtest.h>

#include "onboarding/LiquidGlassHelloView.h"

namespace nuvora::testing {
namespace {

TEST(LiquidGlassHelloViewTest, FrameFunction) {
    const LiquidGlassHelloView vi(true);
    struct Row {
        double elapsed;
        QString word;
        double opacity, blur, yOffset, scale;
    };
    const Row rows[] = {
        {0, QStringLiteral("xin chào"), 0, 5.5, 8, 0.96},
        {-3, QStringLiteral("xin chào"), 0, 5.5, 8, 0.96},  // a start in the future counts as 0
        {1.15, QStringLiteral("xin chào"), 1, 0, 0, 1},
        {4.4, QStringLiteral("hello"), 0, 5.5, 8, 0.96},   // the next word starts unseen
        {4.4 + 1.15, QStringLiteral("hello"), 1, 0, 0, 1},
        {8.8, QStringLiteral("xin chào"), 0, 5.5, 8, 0.96},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.elapsed);
        const auto f = vi.frameAt(r.elapsed);
        EXPECT_EQ(f.word, r.word);
        EXPECT_NEAR(f.opacity, r.opacity, 1e-9);
        EXPECT_NEAR(f.blurRadius, r.blur, 1e-9);
        EXPECT_NEAR(f.yOffset, r.yOffset, 1e-9);
        EXPECT_NEAR(f.scale, r.scale, 1e-9);
    }
    // Leaving: the exit smoothstep over the last 0.7 s.
    const auto leaving = vi.frameAt(4.4 - 0.35);
    EXPECT_NEAR(leaving.opacity, 0.5, 1e-9);
    EXPECT_NEAR(leaving.yOffset, -4, 1e-9);
    EXPECT_NEAR(leaving.blurRadius, 5, 1e-9);
    // The light band: -1.2 widths at 0.5 s, 1.6 at 3 s; visible once R > 0.25.
    EXPECT_NEAR(vi.frameAt(0.5).sweep, -1.2, 1e-9);
    EXPECT_NEAR(vi.frameAt(3.0).sweep, 1.6, 1e-9);
    EXPECT_EQ(vi.frameAt(0.05).bandOpacity, 0);
    EXPECT_EQ(vi.frameAt(0.2).bandOpacity, 0.95);
    // The write-in mask's soft edge.
    EXPECT_EQ(vi.frameAt(0).maskSolidWidth(300), 0);
    EXPECT_EQ(vi.frameAt(0).maskEdgeWidth(), 52);
    EXPECT_EQ(vi.frameAt(2).maskEdgeWidth(), 46);
}

TEST(LiquidGlassHelloViewTest, EnglishStartsWithHelloAndTapsFlipOrReplay) {
    LiquidGlassHelloView en(false);
    EXPECT_EQ(en.frameAt(0).word, QStringLiteral("hello"));
    // A tap in cycle 0 (even): the other word from the start.
    en.flip();
    EXPECT_EQ(en.frameAt(0).word, QStringLiteral("xin chào"));
    // A tap in cycle 1 (odd): the word that was showing, replayed.
    LiquidGlassHelloView odd(false);
    const QString showing = odd.frameAt(5).word;
    odd.flip();
    EXPECT_EQ(odd.frameAt(0).word, showing);
}

}  // namespace
}  // namespace nuvora::testing
