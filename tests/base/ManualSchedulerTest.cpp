#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ManualScheduler.h"
#include "support/SteppableExecutor.h"

namespace nuvora::testing {
namespace {

struct ManualSchedulerTest : ::testing::Test {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    std::vector<std::string> log;
    auto note(std::string s) {
        return [this, s] { log.push_back(s + "@" + std::to_string(clock.monotonic().count() / 1'000'000)); };
    }
};

TEST_F(ManualSchedulerTest, RunsByDueTimeThenInOrderOfPosting) {
    scheduler.afterSeconds(0.5, note("b"));
    scheduler.afterSeconds(0.2, note("a"));
    scheduler.afterSeconds(0.5, note("c"));
    scheduler.post(note("now1"));
    scheduler.post(note("now2"));
    EXPECT_TRUE(log.empty()) << "nothing runs before time is advanced";

    scheduler.advanceSeconds(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"now1@0", "now2@0", "a@200", "b@500", "c@500"}));
    EXPECT_EQ(clock.monotonic(), seconds(1.0));
}

TEST_F(ManualSchedulerTest, WorkQueuedWhileRunningRunsInTheSameAdvanceWhenDue) {
    scheduler.afterSeconds(0.1, [this] {
        note("outer")();
        scheduler.post(note("posted"));
        scheduler.afterSeconds(0.3, note("inner"));  // due at 0.4
        scheduler.afterSeconds(2.0, note("late"));   // due at 2.1, beyond this advance
    });
    scheduler.afterSeconds(0.2, note("second"));
    scheduler.advanceSeconds(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"outer@100", "posted@100", "second@200", "inner@400"}));
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    EXPECT_EQ(scheduler.nextDue(), seconds(1.1));
}

TEST_F(ManualSchedulerTest, RepeatingTaskRunsEachIntervalUntilCancelled) {
    int ticks = 0;
    Task t = scheduler.everySeconds(0.5, [&] { ++ticks; });
    scheduler.advanceSeconds(1.6);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(t.isPending());
    t.cancel();
    scheduler.advanceSeconds(5);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(t.isPending());
}

TEST_F(ManualSchedulerTest, RepeatingTaskCanCancelItselfFromInside) {
    int ticks = 0;
    Task t;
    t = scheduler.everySeconds(1, [&] {
        if (++ticks == 2) t.cancel();
    });
    scheduler.advanceSeconds(10);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(ManualSchedulerTest, TaskSlotCancelsTheTaskItHeld) {
    TaskSlot slot;
    slot = scheduler.afterSeconds(1, note("first"));
    scheduler.advanceSeconds(0.5);
    slot = scheduler.afterSeconds(1, note("second"));  // the first never runs
    EXPECT_TRUE(slot.isPending());
    scheduler.advanceSeconds(2);
    EXPECT_EQ(log, (std::vector<std::string>{"second@1500"}));
    EXPECT_FALSE(slot.isPending()) << "a task that ran is no longer pending";
}

TEST_F(ManualSchedulerTest, DestroyedSlotCancelsAndDroppedTaskHandleDoesNot) {
    {
        TaskSlot slot;
        slot = scheduler.afterSeconds(1, note("slot"));
    }
    scheduler.afterSeconds(1, note("plain"));  // handle dropped at once
    scheduler.advanceSeconds(2);
    EXPECT_EQ(log, (std::vector<std::string>{"plain@1000"}));
}

TEST_F(ManualSchedulerTest, NegativeAndNonFiniteDelaysRunNow) {
    scheduler.afterSeconds(-3, note("negative"));
    scheduler.afterSeconds(std::numeric_limits<double>::quiet_NaN(), note("nan"));
    scheduler.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"negative@0", "nan@0"}));
}

TEST(SteppableExecutorTest, ResultArrivesOnTheMainLoopOnlyAfterStepping) {
    ManualClock clock;
    ManualScheduler main(clock);
    SteppableExecutor executor(main);
    std::vector<int> results;
    executor.run(TaskPriority::utility, [] { return 41 + 1; }, [&](int v) { results.push_back(v); });
    EXPECT_EQ(executor.pendingCount(), 1u);
    EXPECT_EQ(executor.nextPriority(), TaskPriority::utility);
    main.runUntilIdle();
    EXPECT_TRUE(results.empty()) << "the work has not run yet";
    executor.runAll();
    EXPECT_TRUE(results.empty()) << "the result waits for the main loop";
    main.runUntilIdle();
    EXPECT_EQ(results, std::vector<int>{42});
}

}  // namespace
}  // namespace nuvora::testing
