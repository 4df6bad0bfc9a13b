#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace nuvora {

enum class TaskPriority { utility, userInitiated };

// Slow work (child processes, web requests, scans, blocking calls) runs here, off
// the main thread; results come back on the main thread.
class Executor {
public:
    virtual ~Executor() = default;

    // Runs work on a background thread, then done on the main thread.
    virtual void dispatch(TaskPriority priority, std::function<void()> work, std::function<void()> done) = 0;

    // Typed convenience: the work's result is handed to done on the main thread.
    template <class Work, class Done>
    void run(TaskPriority priority, Work work, Done done) {
        using R = std::invoke_result_t<Work>;
        if constexpr (std::is_void_v<R>) {
            dispatch(priority, std::move(work), std::move(done));
        } else {
            auto result = std::make_shared<std::optional<R>>();
            dispatch(
                priority, [result, work = std::move(work)]() mutable { result->emplace(work()); },
                [result, done = std::move(done)]() mutable {
                    if (*result) done(std::move(**result));
                });
        }
    }
};

}  // namespace nuvora
