#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/Lifetime.h"
#include "base/Signal.h"
#include "model/ActiveLiveActivity.h"
#include "platform/HotkeyBackend.h"

namespace nuvora {

class AppDelegate;
class AppSettings;
class IslandViewModel;
class Scheduler;

// Eight system-wide shortcuts on Control+Alt, each turned into one action on
// the island, its timer or the application. Main thread only.
class GlobalHotkeyManager final {
public:
    // The value is the id the shortcut is registered under; 2 is unused.
    enum class Action : std::uint32_t {
        switchStyle = 1,
        clipboard = 3,
        dropShelf = 4,
        appSwitcher = 5,
        glance = 6,
        timer5 = 7,
        stopwatch = 8,
        settings = 9,
    };
    static constexpr std::array<Action, 8> kAllActions{
        Action::switchStyle, Action::clipboard, Action::dropShelf, Action::appSwitcher,
        Action::glance,      Action::timer5,    Action::stopwatch, Action::settings,
    };
    static constexpr HotkeyModifiers kModifiers = HotkeyModifiers::control | HotkeyModifiers::alt;

    // Nothing for ids other than 1 and 3 to 9.
    static std::optional<Action> actionFor(int id);
    static HotkeyKey keyOf(Action action);

    // delegate: the running application delegate, null until launching has finished.
    GlobalHotkeyManager(HotkeyBackend& backend, IslandViewModel& viewModel, AppSettings& settings, Scheduler& scheduler,
                        std::function<AppDelegate*()> delegate);
    GlobalHotkeyManager(const GlobalHotkeyManager&) = delete;
    GlobalHotkeyManager& operator=(const GlobalHotkeyManager&) = delete;

    static GlobalHotkeyManager& shared();

    // Replaces any earlier registration; a combination that cannot be had is
    // skipped and the others still work.
    void registerAll();
    void unregisterAll();

    // The actions whose shortcut the last registerAll() obtained, in order.
    const std::vector<Action>& registeredActions() const { return registered_; }

private:
    void onPressed(int id);
    void handle(Action action);
    void togglePanel(ActiveLiveActivity activity);

    HotkeyBackend& backend_;
    IslandViewModel& viewModel_;
    AppSettings& settings_;
    Scheduler& scheduler_;
    std::function<AppDelegate*()> delegate_;

    std::vector<Action> registered_;
    Connection handler_;
    Lifetime life_;
};

}  // namespace nuvora
