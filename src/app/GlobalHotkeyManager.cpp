#include "app/GlobalHotkeyManager.h"

#include "base/Scheduler.h"
#include "base/Shared.h"
#include "app/AppDelegate.h"
#include "model/AppSettings.h"
#include "core/IslandViewModel.h"
#include "services/TimerService.h"
#include "ui/Animation.h"

namespace nuvora {

std::optional<GlobalHotkeyManager::Action> GlobalHotkeyManager::actionFor(int id) {
    for (Action a : kAllActions) {
        if (static_cast<int>(a) == id) return a;
    }
    return std::nullopt;
}

HotkeyKey GlobalHotkeyManager::keyOf(Action action) {
    switch (action) {
        case Action::switchStyle: return HotkeyKey::s;
        case Action::clipboard: return HotkeyKey::v;
        case Action::dropShelf: return HotkeyKey::d;
        case Action::appSwitcher: return HotkeyKey::a;
        case Action::glance: return HotkeyKey::g;
        case Action::timer5: return HotkeyKey::digit5;
        case Action::stopwatch: return HotkeyKey::t;
        case Action::settings: return HotkeyKey::comma;
    }
    return HotkeyKey::s;
}

GlobalHotkeyManager::GlobalHotkeyManager(HotkeyBackend& backend, IslandViewModel& viewModel, AppSettings& settings,
                                         Scheduler& scheduler, std::function<AppDelegate*()> delegate)
    : backend_(backend),
      viewModel_(viewModel),
      settings_(settings),
      scheduler_(scheduler),
      delegate_(std::move(delegate)) {}

GlobalHotkeyManager& GlobalHotkeyManager::shared() { return Shared<GlobalHotkeyManager>::get(); }

void GlobalHotkeyManager::registerAll() {
    unregisterAll();
    handler_ = backend_.pressed.connect([this](int id) { onPressed(id); });
    for (Action a : kAllActions) {
        if (backend_.registerHotkey(static_cast<int>(a), keyOf(a), kModifiers)) registered_.push_back(a);
    }
}

void GlobalHotkeyManager::unregisterAll() {
    backend_.unregisterAll();
    registered_.clear();
    handler_.reset();
}

void GlobalHotkeyManager::onPressed(int id) {
    const auto action = actionFor(id);
    if (!action) return;
    // Acts once the key event has been dispatched, not inside it.
    scheduler_.post(life_.guard([this, a = *action] { handle(a); }));
}

void GlobalHotkeyManager::togglePanel(ActiveLiveActivity activity) {
    if (viewModel_.presentation.get() == IslandPresentationState::expanded(activity)) {
        viewModel_.collapse();
    } else {
        viewModel_.expand(activity);
    }
}

void GlobalHotkeyManager::handle(Action action) {
    viewModel_.triggerHaptic();
    TimerService& timer = viewModel_.timer;
    switch (action) {
        case Action::clipboard: togglePanel(ActiveLiveActivity::clipboard); break;
        case Action::dropShelf: togglePanel(ActiveLiveActivity::dropShelf); break;
        case Action::appSwitcher: togglePanel(ActiveLiveActivity::appSwitcher); break;
        case Action::glance: togglePanel(ActiveLiveActivity::glance); break;
        case Action::timer5:
            if (timer.isActive.get()) {
                timer.stop();
            } else {
                timer.start(300, QStringLiteral("Timer"));
            }
            break;
        case Action::stopwatch:
            if (timer.isActive.get()) {
                timer.stop();
            } else {
                timer.startStopwatch();
            }
            break;
        case Action::settings:
            if (AppDelegate* delegate = delegate_ ? delegate_() : nullptr) delegate->openSettingsWindow();
            break;
        case Action::switchStyle:
            withAnimation(Animation::withSpring(settings_.morphSpring()), [this] {
                settings_.setStyle(settings_.style() == IslandStyle::island ? IslandStyle::notch : IslandStyle::island);
            });
            break;
    }
}

}  // namespace nuvora
