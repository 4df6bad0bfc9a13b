#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/Clock.h"
#include "base/QtScheduler.h"
#include "base/ThreadPoolExecutor.h"
#include "platform/Platform.h"

namespace nuvora {

class AppDelegate;
class AppSettings;
class AudioSpectrumAnalyzer;
class AudioMonitor;
class BatteryMonitor;
class BrightnessMonitor;
class CalendarService;
class ClipboardMonitor;
class ConnectivityMonitor;
class DownloadMonitor;
class FileDropConverter;
class FileShelfService;
class GlobalHotkeyManager;
class IslandContainerView;
class IslandViewModel;
class IslandWindowController;
class LaunchAtLoginService;
class MediaMonitor;
class PrivacyActivityMonitor;
class SystemHUDInterceptor;
class SystemPermissionsService;
class TimerService;
class UpdateService;
class WeatherService;

// The composition root: builds the Linux platform set, then the shared
// instances in start-up order, installs each as X::shared(), and takes them
// down in reverse order.
class AppComposition final {
public:
    AppComposition();
    ~AppComposition();
    AppComposition(const AppComposition&) = delete;
    AppComposition& operator=(const AppComposition&) = delete;

    Scheduler& scheduler() { return scheduler_; }
    Clock& clock() { return clock_; }
    Executor& executor() { return executor_; }
    Platform& platform() { return platform_; }

    // Built on first use, as the first view that needs it does.
    IslandViewModel& viewModel();

    AppDelegate& delegate() { return *delegate_; }
    // The system-audio level meter; built with the view model's services.
    AudioSpectrumAnalyzer* spectrum() { return spectrum_.get(); }

private:
    template <class T, class... Args>
    T& make(std::unique_ptr<T>& slot, Args&&... args);

    // What the launch calls of the island window and the hot keys; each
    // builds its owner on first use.
    void showIslandWindow();
    void registerHotkeys();
    // Built on first use: by the launch sequence, or by the view model.
    SystemPermissionsService& permissions();

    QtScheduler scheduler_;
    SystemClock clock_;
    ThreadPoolExecutor executor_;
    Platform platform_;

    std::unique_ptr<AppSettings> settings_;
    std::unique_ptr<LaunchAtLoginService> launchAtLogin_;
    std::unique_ptr<SystemHUDInterceptor> interceptor_;
    std::unique_ptr<SystemPermissionsService> permissions_;
    std::unique_ptr<UpdateService> update_;
    std::unique_ptr<MediaMonitor> media_;
    std::unique_ptr<AudioMonitor> audio_;
    std::unique_ptr<AudioSpectrumAnalyzer> spectrum_;
    std::unique_ptr<BrightnessMonitor> brightness_;
    std::unique_ptr<BatteryMonitor> battery_;
    std::unique_ptr<CalendarService> calendar_;
    std::unique_ptr<WeatherService> weather_;
    std::unique_ptr<TimerService> timer_;
    std::unique_ptr<DownloadMonitor> download_;
    std::unique_ptr<ClipboardMonitor> clipboard_;
    std::unique_ptr<FileShelfService> shelf_;
    std::unique_ptr<FileDropConverter> converter_;
    std::unique_ptr<PrivacyActivityMonitor> privacy_;
    std::unique_ptr<ConnectivityMonitor> connectivity_;
    std::unique_ptr<IslandViewModel> viewModel_;
    std::unique_ptr<GlobalHotkeyManager> hotkeys_;
    std::unique_ptr<IslandContainerView> islandRoot_;
    std::unique_ptr<IslandWindowController> islandWindow_;
    std::unique_ptr<AppDelegate> delegate_;

    std::vector<std::function<void()>> uninstall_;
};

}  // namespace nuvora
