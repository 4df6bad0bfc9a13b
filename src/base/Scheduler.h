#pragma once

#include <functional>

#include "base/Task.h"
#include "base/Time.h"

namespace nuvora {

// Every delay, repeating timer, poll and animation frame goes through here, so
// tests can drive all of them on virtual time. Main thread only.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Runs fn on the next turn of the main loop.
    virtual Task post(std::function<void()> fn) = 0;
    // Runs fn once, delay from now (a negative delay counts as zero).
    virtual Task after(Duration delay, std::function<void()> fn) = 0;
    // Runs fn every interval, first one interval from now, until cancelled.
    virtual Task every(Duration interval, std::function<void()> fn) = 0;

    Task afterSeconds(double s, std::function<void()> fn) { return after(seconds(s), std::move(fn)); }
    Task everySeconds(double s, std::function<void()> fn) { return every(seconds(s), std::move(fn)); }
};

}  // namespace nuvora
