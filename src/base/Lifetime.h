#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace nuvora {

// Held by an object whose callbacks outlive it in queues (timers, background
// results): guard() wraps a callback so it does nothing once the owner is gone.
class Lifetime {
public:
    Lifetime() : alive_(std::make_shared<bool>(true)) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    ~Lifetime() { *alive_ = false; }

    template <class F>
    auto guard(F fn) const {
        return [alive = std::weak_ptr<bool>(alive_), fn = std::move(fn)](auto&&... args) mutable {
            if (auto a = alive.lock(); a && *a) fn(std::forward<decltype(args)>(args)...);
        };
    }

    std::weak_ptr<bool> token() const { return alive_; }

private:
    std::shared_ptr<bool> alive_;
};

}  // namespace nuvora
