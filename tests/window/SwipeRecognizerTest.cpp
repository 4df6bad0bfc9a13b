#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "window/SwipeRecognizer.h"

namespace nuvora {
namespace {

using Phase = SwipeRecognizer::Phase;
using Swipe = SwipeRecognizer::Swipe;

const std::optional<Swipe> none;
const std::optional<Swipe> left = Swipe{Swipe::Kind::horizontal, true};
const std::optional<Swipe> right = Swipe{Swipe::Kind::horizontal, false};
const std::optional<Swipe> up = Swipe{Swipe::Kind::up, false};

struct Step {
    double t;
    double dx;
    double dy;
    Phase phase = Phase::changed;
    Phase momentum = Phase::none;
    std::optional<Swipe> expect = std::nullopt;
};

struct Case {
    std::string name;
    std::vector<Step> steps;
    double accumulatorX;
    double accumulatorY;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SwipeTable : public ::testing::TestWithParam<Case> {};

TEST_P(SwipeTable, Steps) {
    const Case& c = GetParam();
    SwipeRecognizer r;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        const auto got = r.feed({s.momentum, s.phase, s.dx, s.dy, seconds(s.t)});
        EXPECT_EQ(got, s.expect) << "step " << i;
    }
    EXPECT_DOUBLE_EQ(r.accumulatorX(), c.accumulatorX);
    EXPECT_DOUBLE_EQ(r.accumulatorY(), c.accumulatorY);
}

// Phases are "changed" unless stated, so the idle reset (phase-less events
// only) stays out of the way of the base rules.
INSTANTIATE_TEST_SUITE_P(
    Swipe, SwipeTable,
    ::testing::Values(
        Case{"one_event_of_minus_80_fires_negative_at_once", {{0, -80, 0, Phase::changed, Phase::none, left}}, 0, 0},
        Case{"two_events_of_40_fire_positive_on_the_second",
             {{0, 40, 0}, {0.01, 40, 0, Phase::changed, Phase::none, right}}, 0, 0},
        Case{"exactly_75_does_not_fire", {{0, 40, 0}, {0.01, 35, 0}}, 75, 0},
        Case{"dx_10_dy_6_is_vertical_and_adds_nothing", {{0, 10, 6}}, 0, 0},
        Case{"zero_event_adds_nothing", {{0, 40, 0}, {0.01, 0, 0}}, 40, 0},
        Case{"zero_event_with_end_phase_clears_both",
             {{0, 40, 0}, {0.01, 0, 30}, {0.02, 0, 0, Phase::ended}}, 0, 0},
        Case{"dy_28_adds_nothing", {{0, 0, 28}}, 0, 0},
        Case{"negative_dy_adds_nothing", {{0, 0, -90}}, 0, 0},
        Case{"two_events_of_dy_30_fire_up_on_the_second",
             {{0, 0, 30}, {0.01, 0, 30, Phase::changed, Phase::none, up}}, 0, 0},
        Case{"one_event_of_dy_56_fires_at_once", {{0, 0, 56, Phase::changed, Phase::none, up}}, 0, 0},
        Case{"accumulators_are_independent", {{0, 40, 0}, {0.01, 0, 30}}, 40, 30},
        Case{"momentum_never_fires", {{0, -80, 0, Phase::none, Phase::changed}, {0.01, 0, 60, Phase::none, Phase::changed}},
             0, 0},
        Case{"momentum_never_resets", {{0, 40, 0}, {0.01, 0, 0, Phase::ended, Phase::ended}}, 40, 0},
        Case{"cooldown_of_0_55_after_a_swipe_ignores_everything",
             {{0, -80, 0, Phase::changed, Phase::none, left}, {0.55, -80, 0}, {0.55, 0, 60}}, 0, 0},
        Case{"an_event_0_56_after_a_swipe_counts",
             {{0, -80, 0, Phase::changed, Phase::none, left}, {0.56, -80, 0, Phase::changed, Phase::none, left}}, 0, 0},
        Case{"cooldown_is_shared_by_both_directions",
             {{0, 0, 56, Phase::changed, Phase::none, up}, {0.3, -80, 0}, {0.6, 40, 0}}, 40, 0},
        Case{"an_end_phase_inside_the_cooldown_does_not_reset",
             {{0, 0, 30}, {0.1, -80, 0, Phase::changed, Phase::none, left}, {0.2, 0, 0, Phase::ended}}, 0, 30},
        Case{"unfinished_40_then_cancelled_clears_both", {{0, 40, 0}, {0.01, 0, 0, Phase::cancelled}}, 0, 0},
        Case{"partial_sums_carry_over_to_the_next_gesture_with_phases",
             {{0, 40, 0, Phase::changed}, {5, 40, 0, Phase::began, Phase::none, right}}, 0, 0},
        // Additions for desktops whose scroll events carry no phase.
        Case{"phase_less_events_after_a_pause_start_afresh", {{0, 40, 0, Phase::none}, {0.31, 40, 0, Phase::none}}, 40,
             0},
        Case{"phase_less_events_within_the_pause_accumulate",
             {{0, 40, 0, Phase::none}, {0.3, 40, 0, Phase::none, Phase::none, right}}, 0, 0},
        Case{"the_pause_resets_vertical_sums_too", {{0, 0, 30, Phase::none}, {0.5, 0, 30, Phase::none}}, 0, 30},
        Case{"events_ignored_in_the_cooldown_do_not_hold_off_the_pause",
             {{0, 0, 30, Phase::none},
              {0.1, -80, 0, Phase::none, Phase::none, left},
              {0.5, 0, 30, Phase::none},
              {0.66, 0, 30, Phase::none}},
             0, 30}));

TEST(SwipeWheel, OneNotchCountsAsFifteenPoints) {
    EXPECT_EQ(SwipeRecognizer::deltaOf(QPoint(), QPoint(0, 120)), QPointF(0, 15));
    EXPECT_EQ(SwipeRecognizer::deltaOf(QPoint(), QPoint(-120, 0)), QPointF(-15, 0));
}

TEST(SwipeWheel, PixelDeltaWinsWhenPresent) {
    EXPECT_EQ(SwipeRecognizer::deltaOf(QPoint(3, -4), QPoint(0, 120)), QPointF(3, -4));
}

TEST(SwipeWheel, OneVerticalNotchNeverSwipesUp) {
    SwipeRecognizer r;
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(r.feed(SwipeRecognizer::inputOf(Qt::NoScrollPhase, QPoint(), QPoint(0, 120), seconds(0.02 * i))));
    }
    EXPECT_EQ(r.accumulatorY(), 0);
}

TEST(SwipeWheel, FiveQuickHorizontalNotchesDoNotSwipeButSixDo) {
    SwipeRecognizer r;
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(r.feed(SwipeRecognizer::inputOf(Qt::NoScrollPhase, QPoint(), QPoint(-120, 0), seconds(0.05 * i))));
    }
    EXPECT_EQ(r.accumulatorX(), -75);
    EXPECT_EQ(r.feed(SwipeRecognizer::inputOf(Qt::NoScrollPhase, QPoint(), QPoint(-120, 0), seconds(0.25))), left);
}

TEST(SwipeWheel, SlowNotchesNeverAddUp) {
    SwipeRecognizer r;
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(r.feed(SwipeRecognizer::inputOf(Qt::NoScrollPhase, QPoint(), QPoint(120, 0), seconds(0.4 * i))));
    }
    EXPECT_EQ(r.accumulatorX(), 15);
}

TEST(SwipeWheel, QtPhasesMapOntoTheRecognisersPhases) {
    const auto at = seconds(1);
    EXPECT_EQ(SwipeRecognizer::inputOf(Qt::NoScrollPhase, {}, {}, at).phase, Phase::none);
    EXPECT_EQ(SwipeRecognizer::inputOf(Qt::ScrollBegin, {}, {}, at).phase, Phase::began);
    EXPECT_EQ(SwipeRecognizer::inputOf(Qt::ScrollUpdate, {}, {}, at).phase, Phase::changed);
    EXPECT_EQ(SwipeRecognizer::inputOf(Qt::ScrollEnd, {}, {}, at).phase, Phase::ended);
    const auto momentum = SwipeRecognizer::inputOf(Qt::ScrollMomentum, QPoint(-90, 0), {}, at);
    EXPECT_EQ(momentum.momentumPhase, Phase::changed);
    EXPECT_EQ(momentum.phase, Phase::none);
    EXPECT_EQ(momentum.now, at);
}

TEST(SwipeWheel, SignsAreTakenAsTheDesktopReportsThem) {
    // Positive y (content moving down) is the swipe up; negative x is the
    // "negative" horizontal swipe.
    SwipeRecognizer r;
    EXPECT_EQ(r.feed(SwipeRecognizer::inputOf(Qt::ScrollUpdate, QPoint(0, 60), {}, seconds(0))), up);
    EXPECT_EQ(r.feed(SwipeRecognizer::inputOf(Qt::ScrollUpdate, QPoint(-90, 0), {}, seconds(1))), left);
    EXPECT_EQ(r.feed(SwipeRecognizer::inputOf(Qt::ScrollUpdate, QPoint(90, 0), {}, seconds(2))), right);
}

}  // namespace
}  // namespace nuvora
