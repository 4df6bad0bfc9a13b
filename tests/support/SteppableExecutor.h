#pragma once

#include <deque>
#include <optional>

#include "base/Executor.h"
#include "base/Scheduler.h"

namespace nuvora::testing {

// Background work that runs only when a test steps it. A finished job's result
// is posted to the scheduler, as the real executor queues it to the main loop.
class SteppableExecutor final : public Executor {
public:
    explicit SteppableExecutor(Scheduler& mainThread) : main_(mainThread) {}

    void dispatch(TaskPriority priority, std::function<void()> work, std::function<void()> done) override {
        jobs_.push_back(Job{priority, std::move(work), std::move(done)});
    }

    // Runs the oldest queued job; false when there is none.
    bool runNext() {
        if (jobs_.empty()) return false;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        job.work();
        if (job.done) main_.post(std::move(job.done));
        return true;
    }
    // Runs every queued job, including jobs that running ones queue.
    std::size_t runAll() {
        std::size_t n = 0;
        while (runNext()) ++n;
        return n;
    }
    std::size_t pendingCount() const { return jobs_.size(); }
    std::optional<TaskPriority> nextPriority() const {
        if (jobs_.empty()) return std::nullopt;
        return jobs_.front().priority;
    }

private:
    struct Job {
        TaskPriority priority;
        std::function<void()> work;
        std::function<void()> done;
    };
    Scheduler& main_;
    std::deque<Job> jobs_;
};

}  // namespace nuvora::testing
