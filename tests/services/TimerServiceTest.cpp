#include <gtest/gtest.h>

#include <limits>

#include "services/TimerService.h"
#include "support/ManualClock.h"
#include "support/FakeSoundPlayer.h"
#include "support/ManualScheduler.h"

namespace nuvora::testing {
namespace {

struct TimerServiceTest : ::testing::Test {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    FakeSoundPlayer sounds;
    struct Notice {
        HUDAlert alert;
        double duration;
    };
    std::vector<Notice> notices;
    TimerService timer{scheduler, sounds, [this](const HUDAlert& a, double d) { notices.push_back({a, d}); }};
};

struct Reading {
    bool stopwatch;
    double total;
    double remaining;
    double elapsed;
    const char* text;
    double progress;
};

TEST_F(TimerServiceTest, FormattedRemainingAndProgress) {
    const double inf = std::numeric_limits<double>::infinity();
    const Reading cases[] = {
        {false, 300, 299.5, 0, "05:00", 299.5 / 300},
        {false, 90.4, 89.9, 0, "01:30", 89.9 / 90.4},
        {false, 3600, 3599.5, 0, "1:00:00", 3599.5 / 3600},
        {false, 3600, 3599, 0, "59:59", 3599.0 / 3600},
        {false, 50000, 45189, 0, "12:33:09", 45189.0 / 50000},
        {false, 10, 0.2, 0, "00:01", 0.02},  // rounds up
        {false, 10, 0, 0, "00:00", 0},
        {false, 10, -0.5, 0, "00:00", 0},  // never below zero
        {false, 10, 20, 0, "00:20", 1},    // never above one
        {false, 0, 5, 0, "00:05", 0},      // no total, no progress
        {false, 10, inf, 0, "00:00", 1},   // guarded before the integer conversion
        {true, 300, 0, 59.5, "00:59", 59.5 / 60},
        {true, 300, 0, 90, "01:30", 0.5},
        {true, 300, 0, 3600, "1:00:00", 0},
        {true, 300, 0, 3725.5, "1:02:05", 5.5 / 60},
    };
    for (const Reading& c : cases) {
        timer.isStopwatch = c.stopwatch;
        timer.totalDuration = c.total;
        timer.remaining = c.remaining;
        timer.elapsed = c.elapsed;
        SCOPED_TRACE(::testing::Message() << c.text << " stopwatch " << c.stopwatch << " remaining " << c.remaining
                                          << " elapsed " << c.elapsed);
        EXPECT_EQ(timer.formattedRemaining(), QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(timer.progress(), c.progress);
    }
}

TEST_F(TimerServiceTest, StartTakesAtLeastOneSecond) {
    const double cases[][2] = {{0, 1}, {-5, 1}, {std::numeric_limits<double>::quiet_NaN(), 1}, {1, 1}, {1.5, 1.5}};
    for (const auto& [given, total] : cases) {
        timer.start(given, QStringLiteral("Timer"));
        EXPECT_EQ(timer.totalDuration.get(), total) << given;
        EXPECT_EQ(timer.remaining.get(), total) << given;
    }
}

TEST_F(TimerServiceTest, CountdownTicksHalfSecondsAndStopsAtZero) {
    timer.start(90.4, QStringLiteral("Tea"));
    EXPECT_TRUE(timer.isActive.get());
    EXPECT_FALSE(timer.isStopwatch.get());
    EXPECT_EQ(timer.label.get(), QStringLiteral("Tea"));
    EXPECT_EQ(timer.formattedRemaining(), QStringLiteral("01:31"));
    scheduler.advanceSeconds(0.5);
    EXPECT_EQ(timer.formattedRemaining(), QStringLiteral("01:30"));

    timer.start(0, QStringLiteral("Timer"));
    EXPECT_EQ(timer.formattedRemaining(), QStringLiteral("00:01"));
    scheduler.advanceSeconds(0.5);
    EXPECT_TRUE(timer.isActive.get());
    scheduler.advanceSeconds(0.5);
    EXPECT_FALSE(timer.isActive.get());
    EXPECT_EQ(timer.remaining.get(), 0);
    EXPECT_EQ(timer.label.get(), QStringLiteral("Timer")) << "the label outlives the countdown";
    EXPECT_EQ(timer.totalDuration.get(), 1);
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "no tick outlives the countdown";

    // The end chimes once and raises the notice with the label it ran under.
    EXPECT_EQ(sounds.played, QStringList{QStringLiteral("Glass")});
    ASSERT_EQ(notices.size(), 1u);
    const auto* n = notices[0].alert.as<HUDAlert::Notification>();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->title, QStringLiteral("Timer Complete"));
    EXPECT_EQ(n->subtitle, QStringLiteral("Time is up"));
    EXPECT_EQ(n->icon, QStringLiteral("timer"));
    EXPECT_EQ(n->color, systemColor(SystemColor::orange));
    EXPECT_EQ(notices[0].duration, 4.0);
}

TEST_F(TimerServiceTest, StoppingOrTheStopwatchNeverChimes) {
    timer.start(2, QStringLiteral("Tea"));
    timer.stop();
    timer.startStopwatch();
    scheduler.advanceSeconds(10);
    EXPECT_TRUE(sounds.played.isEmpty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(TimerServiceTest, PausedTicksDoNothing) {
    timer.togglePause();
    EXPECT_FALSE(timer.isPaused.get()) << "an idle timer has nothing to pause";

    timer.start(10, QStringLiteral("Timer"));
    timer.togglePause();
    EXPECT_TRUE(timer.isPaused.get());
    scheduler.advanceSeconds(30);
    EXPECT_EQ(timer.remaining.get(), 10);
    timer.togglePause();
    scheduler.advanceSeconds(1);
    EXPECT_EQ(timer.remaining.get(), 9);

    timer.startStopwatch();
    scheduler.advanceSeconds(2);
    timer.togglePause();
    scheduler.advanceSeconds(60);
    EXPECT_EQ(timer.elapsed.get(), 2.0);
    timer.togglePause();
    scheduler.advanceSeconds(0.5);
    EXPECT_EQ(timer.elapsed.get(), 2.5);
}

TEST_F(TimerServiceTest, StopwatchReplacesCountdownAndStopClearsIt) {
    timer.start(120, QStringLiteral("Tea"));
    scheduler.advanceSeconds(1);
    timer.startStopwatch();
    EXPECT_TRUE(timer.isActive.get());
    EXPECT_TRUE(timer.isStopwatch.get());
    EXPECT_EQ(timer.label.get(), QStringLiteral("Stopwatch"));
    EXPECT_EQ(timer.remaining.get(), 0);
    EXPECT_EQ(timer.totalDuration.get(), 120) << "the stopwatch keeps the last total";
    scheduler.advanceSeconds(3);
    EXPECT_EQ(timer.elapsed.get(), 3.0);
    EXPECT_EQ(timer.formattedRemaining(), QStringLiteral("00:03"));

    timer.isSyncedFromClockApp = true;
    timer.stop();
    EXPECT_FALSE(timer.isActive.get());
    EXPECT_FALSE(timer.isStopwatch.get());
    EXPECT_FALSE(timer.isPaused.get());
    EXPECT_FALSE(timer.isSyncedFromClockApp.get());
    EXPECT_EQ(timer.elapsed.get(), 0);
    EXPECT_EQ(timer.label.get(), QStringLiteral("Stopwatch"));
    EXPECT_EQ(timer.formattedRemaining(), QStringLiteral("00:00"));
    EXPECT_EQ(timer.progress(), 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

}  // namespace
}  // namespace nuvora::testing
