#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "base/Scheduler.h"
#include "support/ManualClock.h"

namespace nuvora::testing {

// Runs queued work only when a test advances virtual time: by due time, then in
// the order it was queued. Posted work is due now; repeating work is queued
// again one interval after its due time.
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(ManualClock& clock) : clock_(clock) {}

    Task post(std::function<void()> fn) override;
    Task after(Duration delay, std::function<void()> fn) override;
    Task every(Duration interval, std::function<void()> fn) override;

    // Moves time forward by d, running everything that falls due on the way,
    // with the clock standing at each task's due time while it runs.
    void advance(Duration d);
    void advanceSeconds(double s) { advance(seconds(s)); }
    // Runs everything due now, including work that work due now queues.
    void runUntilIdle() { advance(Duration::zero()); }
    // Runs the earliest task (moving time to it); false when nothing is queued.
    bool runNext();

    // Tasks still queued (cancelled ones are not counted).
    std::size_t pendingCount() const;
    // Due time of the earliest live task, from now; nothing when idle.
    std::optional<Duration> nextDue() const;

    ManualClock& clock() { return clock_; }

private:
    struct Entry {
        std::shared_ptr<detail::TaskState> state;
        std::function<void()> fn;
        Duration interval;  // zero for one-shot work
    };
    using Key = std::tuple<Duration, std::uint64_t>;

    Task enqueue(Duration due, Duration interval, std::function<void()> fn);
    void dropCancelled();

    ManualClock& clock_;
    std::map<Key, Entry> queue_;
    std::uint64_t sequence_ = 0;
};

}  // namespace nuvora::testing
