#pragma once

#include <memory>
#include <utility>

#include "base/Scheduler.h"
#include "base/Signal.h"

namespace nuvora {

// A value with subscribers. Every assignment notifies, even one that leaves the
// value equal: readers that need change detection do it themselves.
template <class T>
class Published {
public:
    Published() = default;
    explicit Published(T initial) : value_(std::move(initial)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return value_; }
    operator const T&() const { return value_; }  // NOLINT(google-explicit-constructor)
    const T* operator->() const { return &value_; }

    void set(T value) {
        value_ = std::move(value);
        changed_.notify(value_);
    }
    Published& operator=(T value) {
        set(std::move(value));
        return *this;
    }

    // Synchronous: runs inside set(), with the new value; not called at install.
    [[nodiscard]] Connection subscribe(std::function<void(const T&)> fn) { return changed_.connect(std::move(fn)); }

    // Main-loop delivery: each assignment's value arrives on the next turn, and
    // the value current at install arrives once on the first turn after it.
    // Deliveries still queued when the connection ends are dropped.
    [[nodiscard]] Connection subscribeOnMain(Scheduler& scheduler, std::function<void(const T&)> fn) {
        auto alive = std::make_shared<bool>(true);
        auto deliver = std::make_shared<std::function<void(const T&)>>(std::move(fn));
        auto enqueue = [&scheduler, alive, deliver](T value) {
            scheduler.post([alive, deliver, value = std::move(value)] {
                if (*alive) (*deliver)(value);
            });
        };
        enqueue(value_);
        Connection inner = changed_.connect([enqueue](const T& v) { enqueue(v); });
        auto holder = std::make_shared<Connection>(std::move(inner));
        return Connection([alive, holder] {
            *alive = false;
            holder->reset();
        });
    }

private:
    T value_{};
    Signal<T> changed_;
};

// Assigns only a value that differs, for state whose observers are to hear
// real changes only.
template <class T>
void assignIfChanged(Published<T>& published, T value) {
    if (!(published.get() == value)) published = std::move(value);
}

}  // namespace nuvora
