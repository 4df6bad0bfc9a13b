#pragma once

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "platform/HotkeyBackend.h"

namespace nuvora::testing {

// Records registrations; keys listed in `taken` fail as if another application
// held them. press() delivers a press as the real backend would.
class FakeHotkeyBackend final : public HotkeyBackend {
public:
    struct Registration {
        int id;
        HotkeyKey key;
        HotkeyModifiers modifiers;
        friend bool operator==(const Registration&, const Registration&) = default;
    };

    bool registerHotkey(int id, HotkeyKey key, HotkeyModifiers modifiers) override {
        ++registerCalls;
        if (taken.contains(key)) return false;
        const bool duplicate = std::any_of(registered.begin(), registered.end(), [&](const Registration& r) {
            return r.key == key && r.modifiers == modifiers;
        });
        if (duplicate) return false;
        registered.push_back({id, key, modifiers});
        return true;
    }
    void unregisterAll() override {
        ++unregisterAllCalls;
        registered.clear();
    }

    // Any id, registered or not: the backend does not filter what it reports.
    void press(int id) { pressed.notify(id); }
    // Presses the combination when it is registered; false when nothing holds it.
    bool press(HotkeyKey key) {
        for (const auto& r : registered) {
            if (r.key == key) {
                pressed.notify(r.id);
                return true;
            }
        }
        return false;
    }

    std::set<HotkeyKey> taken;
    std::vector<Registration> registered;
    int registerCalls = 0;
    int unregisterAllCalls = 0;
};

}  // namespace nuvora::testing
