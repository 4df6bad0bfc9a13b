#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace nuvora {

// Keeps a subscription alive; destroying or reset()ing it disconnects.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            reset();
            disconnect_ = std::exchange(other.disconnect_, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { reset(); }

    void reset() {
        if (auto d = std::exchange(disconnect_, nullptr)) d();
    }
    bool isConnected() const { return static_cast<bool>(disconnect_); }

private:
    std::function<void()> disconnect_;
};

// A plain synchronous signal: notify() calls every slot connected at that moment,
// in connection order. Slots may connect or disconnect while it runs.
template <class... Args>
class Signal {
public:
    using Slot = std::function<void(const Args&...)>;

    Signal() : slots_(std::make_shared<List>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection connect(Slot slot) {
        auto entry = std::make_shared<Entry>(Entry{std::move(slot), true});
        slots_->push_back(entry);
        std::weak_ptr<List> list = slots_;
        std::weak_ptr<Entry> weakEntry = entry;
        return Connection([list, weakEntry] {
            auto l = list.lock();
            auto e = weakEntry.lock();
            if (!l || !e) return;
            e->alive = false;
            std::erase(*l, e);
        });
    }

    void notify(const Args&... args) const {
        auto snapshot = *slots_;  // slots added during emission wait for the next one
        for (const auto& entry : snapshot) {
            if (entry->alive) entry->slot(args...);
        }
    }

    std::size_t connectionCount() const { return slots_->size(); }

private:
    struct Entry {
        Slot slot;
        bool alive;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    std::shared_ptr<List> slots_;
};

}  // namespace nuvora
