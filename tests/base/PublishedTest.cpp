#include <gtest/gtest.h>

#include <vector>

#include "base/Lifetime.h"
#include "base/Published.h"
#include "base/Signal.h"
#include "support/ManualScheduler.h"

namespace nuvora::testing {
namespace {

TEST(PublishedTest, EveryAssignmentNotifiesSynchronouslyEvenWhenEqual) {
    Published<int> value(1);
    std::vector<int> seen;
    Connection c = value.subscribe([&](const int& v) { seen.push_back(v); });
    EXPECT_TRUE(seen.empty()) << "a plain subscription gets no value at install";
    value = 2;
    value = 2;
    value.set(3);
    EXPECT_EQ(seen, (std::vector<int>{2, 2, 3}));
    c.reset();
    value = 4;
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(value.get(), 4);
}

TEST(PublishedTest, MainLoopDeliveryGivesCurrentValueThenEachAssignmentOnLaterTurns) {
    ManualClock clock;
    ManualScheduler scheduler(clock);
    Published<int> value(7);
    std::vector<int> seen;
    Connection c = value.subscribeOnMain(scheduler, [&](const int& v) { seen.push_back(v); });
    value = 8;
    value = 9;
    EXPECT_TRUE(seen.empty()) << "nothing is delivered inside the assignment";
    scheduler.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<int>{7, 8, 9})) << "each value as it was assigned";
}

TEST(PublishedTest, EndingTheConnectionDropsQueuedDeliveries) {
    ManualClock clock;
    ManualScheduler scheduler(clock);
    Published<int> value(1);
    std::vector<int> seen;
    Connection c = value.subscribeOnMain(scheduler, [&](const int& v) { seen.push_back(v); });
    value = 2;
    c.reset();
    scheduler.runUntilIdle();
    EXPECT_TRUE(seen.empty());
}

TEST(SignalTest, SlotsMayDisconnectThemselvesAndOthersWhileNotified) {
    Signal<int> signal;
    std::vector<std::string> calls;
    Connection second;
    Connection first = signal.connect([&](const int&) {
        calls.push_back("first");
        first.reset();
        second.reset();  // already in this round's snapshot but no longer alive
    });
    second = signal.connect([&](const int&) { calls.push_back("second"); });
    signal.notify(1);
    signal.notify(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(signal.connectionCount(), 0u);
}

TEST(SignalTest, ConnectionOutlivingTheSignalIsHarmless) {
    Connection c;
    {
        Signal<> signal;
        c = signal.connect([] {});
    }
    c.reset();
    SUCCEED();
}

TEST(LifetimeTest, GuardedCallbackDoesNothingOnceTheOwnerIsGone) {
    int calls = 0;
    std::function<void(int)> cb;
    {
        Lifetime life;
        cb = life.guard([&](int n) { calls += n; });
        cb(2);
    }
    cb(5);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace nuvora::testing
