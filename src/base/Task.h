#pragma once

#include <functional>
#include <memory>

namespace nuvora {

namespace detail {
struct TaskState {
    bool cancelled = false;
    bool finished = false;  // a one-shot task that has run
    std::function<void()> onCancel;  // lets the scheduler release its timer early
};
}  // namespace detail

// A handle to work queued on a Scheduler. Copies share the same task. Dropping
// the handle leaves the task queued; cancel() (or a TaskSlot) stops it.
class Task {
public:
    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState> state) : state_(std::move(state)) {}

    void cancel();
    // True while the task can still run (queued, or repeating and not cancelled).
    bool isPending() const;

private:
    std::shared_ptr<detail::TaskState> state_;
};

// A named slot holding at most one pending task: filling it cancels the task it
// held, and the slot's owner going away cancels it too.
class TaskSlot {
public:
    TaskSlot() = default;
    TaskSlot(const TaskSlot&) = delete;
    TaskSlot& operator=(const TaskSlot&) = delete;
    ~TaskSlot() { task_.cancel(); }

    TaskSlot& operator=(Task task) {
        task_.cancel();
        task_ = std::move(task);
        return *this;
    }
    void cancel() {
        task_.cancel();
        task_ = Task();
    }
    bool isPending() const { return task_.isPending(); }

private:
    Task task_;
};

}  // namespace nuvora
