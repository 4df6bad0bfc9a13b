#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

#include "base/QtScheduler.h"
#include "base/ThreadPoolExecutor.h"

namespace nuvora {
namespace {

// The production scheduler and executor on the real event loop; only work due
// now is used, so nothing waits on the clock.
TEST(QtSchedulerTest, PostRunsOnALaterTurnInOrderAndCancelledWorkNever) {
    QtScheduler scheduler;
    std::vector<int> order;
    scheduler.post([&] { order.push_back(1); });
    Task cancelled = scheduler.post([&] { order.push_back(2); });
    scheduler.after(Duration::zero(), [&] { order.push_back(3); });
    cancelled.cancel();
    EXPECT_TRUE(order.empty());
    for (int i = 0; i < 5 && order.size() < 2; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST(ThreadPoolExecutorTest, WorkRunsOffTheMainThreadAndTheResultComesBackOnIt) {
    ThreadPoolExecutor executor;
    QThread* main = QThread::currentThread();
    std::atomic<QThread*> workThread{nullptr};
    QThread* doneThread = nullptr;
    int result = 0;
    executor.run(
        TaskPriority::utility,
        [&] {
            workThread = QThread::currentThread();
            return 5;
        },
        [&](int v) {
            doneThread = QThread::currentThread();
            result = v;
        });
    executor.waitForDone();
    for (int i = 0; i < 5 && result == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(result, 5);
    EXPECT_NE(workThread.load(), main);
    EXPECT_EQ(doneThread, main);
}

}  // namespace
}  // namespace nuvora
