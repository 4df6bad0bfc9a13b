#include "support/ManualScheduler.h"

#include <algorithm>

namespace nuvora::testing {

Task ManualScheduler::enqueue(Duration due, Duration interval, std::function<void()> fn) {
    auto state = std::make_shared<detail::TaskState>();
    queue_.emplace(Key{due, sequence_++}, Entry{state, std::move(fn), interval});
    return Task(state);
}

Task ManualScheduler::post(std::function<void()> fn) {
    return enqueue(clock_.monotonic(), Duration::zero(), std::move(fn));
}

Task ManualScheduler::after(Duration delay, std::function<void()> fn) {
    return enqueue(clock_.monotonic() + std::max(delay, Duration::zero()), Duration::zero(), std::move(fn));
}

Task ManualScheduler::every(Duration interval, std::function<void()> fn) {
    // A zero interval would spin forever in virtual time; one nanosecond keeps order.
    const Duration step = std::max(interval, Duration(1));
    return enqueue(clock_.monotonic() + step, step, std::move(fn));
}

void ManualScheduler::dropCancelled() {
    std::erase_if(queue_, [](const auto& item) { return item.second.state->cancelled; });
}

bool ManualScheduler::runNext() {
    dropCancelled();
    if (queue_.empty()) return false;
    auto node = queue_.extract(queue_.begin());
    const Duration due = std::get<0>(node.key());
    Entry entry = std::move(node.mapped());
    if (due > clock_.monotonic()) clock_.setElapsed(due);
    if (entry.interval > Duration::zero()) {
        // Queue the next round first, so the task can cancel itself from inside.
        auto fn = entry.fn;
        queue_.emplace(Key{due + entry.interval, sequence_++}, Entry{entry.state, entry.fn, entry.interval});
        fn();
    } else {
        entry.state->finished = true;
        entry.fn();
    }
    return true;
}

void ManualScheduler::advance(Duration d) {
    const Duration target = clock_.monotonic() + std::max(d, Duration::zero());
    for (;;) {
        dropCancelled();
        if (queue_.empty() || std::get<0>(queue_.begin()->first) > target) break;
        runNext();
    }
    clock_.setElapsed(target);
}

std::size_t ManualScheduler::pendingCount() const {
    return static_cast<std::size_t>(
        std::count_if(queue_.begin(), queue_.end(), [](const auto& item) { return !item.second.state->cancelled; }));
}

std::optional<Duration> ManualScheduler::nextDue() const {
    for (const auto& [key, entry] : queue_) {
        if (!entry.state->cancelled) return std::get<0>(key) - clock_.monotonic();
    }
    return std::nullopt;
}

}  // namespace nuvora::testing
