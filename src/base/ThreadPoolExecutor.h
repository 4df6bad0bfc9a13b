#pragma once

#include <QObject>
#include <QThreadPool>

#include "base/Executor.h"

namespace nuvora {

// Background work on Qt's thread pools; results are queued back to the thread
// that made the executor (the main thread).
class ThreadPoolExecutor final : public Executor {
public:
    ThreadPoolExecutor();
    ~ThreadPoolExecutor() override;

    void dispatch(TaskPriority priority, std::function<void()> work, std::function<void()> done) override;

    // Blocks until all queued work has finished (used at exit).
    void waitForDone();

private:
    QThreadPool utility_;
    QThreadPool userInitiated_;
    QObject context_;
};

}  // namespace nuvora
