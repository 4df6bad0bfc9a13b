#include "base/ThreadPoolExecutor.h"

#include <QMetaObject>

namespace nuvora {

ThreadPoolExecutor::ThreadPoolExecutor() {
    utility_.setMaxThreadCount(4);
    userInitiated_.setMaxThreadCount(2);
}

ThreadPoolExecutor::~ThreadPoolExecutor() { waitForDone(); }

void ThreadPoolExecutor::waitForDone() {
    utility_.waitForDone();
    userInitiated_.waitForDone();
}

void ThreadPoolExecutor::dispatch(TaskPriority priority, std::function<void()> work, std::function<void()> done) {
    QObject* context = &context_;  // outlives all work: the destructor waits for it
    auto& pool = priority == TaskPriority::userInitiated ? userInitiated_ : utility_;
    pool.start([context, work = std::move(work), done = std::move(done)]() mutable {
        work();
        if (!done) return;
        // Callers guard done with their Lifetime, so a result for a gone owner is dropped.
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(); }, Qt::QueuedConnection);
    });
}

}  // namespace nuvora
