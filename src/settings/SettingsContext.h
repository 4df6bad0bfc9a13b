#pragma once

#include <functional>

namespace nuvora {

class AppSettings;
class AudioSpectrumAnalyzer;
class Clock;
class DownloadMonitor;
class IslandViewModel;
class Scheduler;
class Screens;
class SystemHUDInterceptor;
class SystemPermissionsService;
class UpdateService;

// What the settings window shows and acts on: the shared services, and the
// program's own reactions that live above the window (the panel's placement,
// the tray and taskbar presence, the login item).
struct SettingsContext {
    AppSettings& settings;
    IslandViewModel& viewModel;
    SystemPermissionsService& permissions;
    UpdateService& update;
    DownloadMonitor& download;
    AudioSpectrumAnalyzer& spectrum;
    SystemHUDInterceptor& interceptor;
    Screens& screens;
    Scheduler& scheduler;
    Clock& clock;
    std::function<void()> repositionPanel;
    std::function<void()> applyVisibilitySettings;
    std::function<bool()> isLaunchAtLoginEnabled;
    // Registers or removes the login item; answers its state afterwards.
    std::function<bool(bool)> setLaunchAtLogin;
    // Opens the first-run welcome window again; unset where there is none.
    std::function<void()> openOnboardingWindow;
};

}  // namespace nuvora
