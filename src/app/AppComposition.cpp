/*
 * Builds the program's objects and connects them to one another and to the platform set. The
 * constructor makes the settings, the key interception, the update service and the delegate; the
 * monitors and the view model, the permissions, the island window and the hot keys wait until
 * something first asks for them. Callbacks capture this and look their target up when they run,
 * which lets an early object refer to one built later. What make() builds is also published
 * through Shared, and the destructor withdraws those entries and takes the objects down, users
 * before what they use.
 */
#include "app/AppComposition.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QDesktopServices>
#include <QStandardPaths>

#include "base/Shared.h"
#include "app/AppDelegate.h"
#include "model/AppSettings.h"
#include "app/GlobalHotkeyManager.h"
#include "core/IslandViewModel.h"
#include "app/LaunchAtLoginService.h"
#include "media/AudioMonitor.h"
#include "media/AudioSpectrumAnalyzer.h"
#include "media/MediaMonitor.h"
#include "onboarding/OnboardingView.h"
#include "services/CalendarService.h"
#include "services/ClipboardMonitor.h"
#include "services/DownloadMonitor.h"
#include "services/FileDropConverter.h"
#include "services/FileShelfService.h"
#include "services/TimerService.h"
#include "services/UpdateService.h"
#include "services/WeatherService.h"
#include "settings/SettingsView.h"
#include "system/BatteryMonitor.h"
#include "system/BrightnessMonitor.h"
#include "system/ConnectivityMonitor.h"
#include "system/PrivacyActivityMonitor.h"
#include "system/SystemHUDInterceptor.h"
#include "system/SystemPermissionsService.h"
#include "window/IslandContainerView.h"
#include "window/IslandWindowController.h"

namespace nuvora {

// Fills a slot, publishes the object and notes how to withdraw it again. Use it once per slot: a
// second call would destroy the first object while its uninstall entry still holds the old
// pointer. That is why the functions that build on demand test their slot first.
template <class T, class... Args>
T& AppComposition::make(std::unique_ptr<T>& slot, Args&&... args) {
    slot = std::make_unique<T>(std::forward<Args>(args)...);
    T* instance = slot.get();
    // Published after the constructor has returned, so Shared is not given a half-built object. An
    // object therefore cannot count on finding itself there while it is being constructed.
    Shared<T>::install(instance);
    uninstall_.push_back([instance] { Shared<T>::uninstall(instance); });
    return *instance;
}

// scheduler_ is handed to the platform factory here, so it has to be declared before platform_:
// members are initialised in order of declaration, not in the order written here.
AppComposition::AppComposition() : platform_(makeLinuxPlatform(scheduler_)) {
    AppSettings& settings = make(settings_, *platform_.settings);
    make(launchAtLogin_, *platform_.loginItem, *platform_.log);
    // The key interception reads the audio and brightness monitors and shows
    // readouts at each press; those are built with the view model.
    make(interceptor_, SystemHUDInterceptor::Dependencies{
                           settings, *platform_.mediaKeys, scheduler_,
                           [this]() -> AudioMonitor& {
                               // Called for its effect: audio_ is null until the view model has
                               // been built. Once it exists the call returns at once. The two
                               // brightness callbacks below rely on the same thing.
                               viewModel();
                               return *audio_;
                           },
                           [this] {
                               viewModel();
                               return brightness_->brightness.get();
                           },
                           [this](float level) {
                               viewModel();
                               brightness_->setBrightness(level);
                           },
                           [this](const HUDAlert& alert, double duration) { viewModel().showHUD(alert, duration); }});
    // The permissions service is first used by the launch sequence, after the
    // event loop runs: its first refresh may start the key interception.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, [this](Qt::ApplicationState state) {
        // Tests the slot instead of calling permissions(), so that the program becoming active
        // early does not build the service ahead of the launch sequence.
        if (state == Qt::ApplicationActive && permissions_) permissions_->applicationDidBecomeActive();
    });
    // The local copy of the feed lives in the program's own data folder.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // An empty data folder gives an empty path; joining the name regardless would give
    // /updates.json at the root of the file system.
    make(update_, UpdateService::Dependencies{
                      settings, *platform_.settings, *platform_.http, executor_, *platform_.notifications,
                      *platform_.dialogs, *platform_.desktop, QCoreApplication::applicationVersion(),
                      data.isEmpty() ? QString() : data + QStringLiteral("/updates.json"),
                      [this](const HUDAlert& alert, double duration) { viewModel().showHUD(alert, duration); },
                      [this] { viewModel().triggerHaptic(); }});

    // The values are matched by position. Several neighbours are callbacks without arguments, so
    // two of them swapped would still compile and run the wrong action. None of them runs here, so
    // filling this in does not build the view model.
    AppDelegate::Dependencies deps{
        settings,
        scheduler_,
        *platform_.screens,
        *platform_.presence,
        *platform_.tray,
        [this]() -> IslandViewModel& { return viewModel(); },
        [this] { permissions().refreshStatuses(); },
        [this] { registerHotkeys(); },
        [this](bool showHUDIfNew, bool manual) { update_->checkForUpdates(showHUDIfNew, manual); },
        [this] { showIslandWindow(); },
        [this] { interceptor_->start(); },
        [this](std::function<void()> onClose, std::function<void()> onFinish) -> std::unique_ptr<QWidget> {
            PanelWindowSystem& windows = *platform_.panelWindows;
            // The order inside the braces matters: they are evaluated left to right, so
            // viewModel() has filled permissions_ and spectrum_ before those are dereferenced.
            // Moving it behind them would dereference null pointers when this window is the first
            // to need the view model.
            return std::make_unique<OnboardingView>(
                OnboardingView::Dependencies{*settings_, viewModel(), *permissions_, *spectrum_, scheduler_, clock_,
                                             [&windows] { return windows.blendsTranslucentWindows(); }},
                std::move(onClose), std::move(onFinish));
        },
        [this]() -> std::unique_ptr<QWidget> {
            IslandViewModel& vm = viewModel();  // builds the services the window shows
            return std::make_unique<SettingsView>(SettingsContext{
                *settings_, vm, permissions(), *update_, *download_, *spectrum_, *interceptor_, *platform_.screens,
                scheduler_, clock_,
                [this] {
                    // Settings can be open before the island was ever shown; then there is no
                    // panel to move, and the island is not built just for this.
                    if (islandWindow_) islandWindow_->positionPanelOnActiveScreen();
                },
                [this] {
                    // delegate_ is already null while the delegate is being destroyed, as reset()
                    // clears the pointer before it deletes. A call from a closing settings window
                    // then does nothing.
                    if (delegate_) delegate_->applyVisibilitySettings();
                },
                [this] { return launchAtLogin_->isEnabled(); },
                [this](bool on) { return launchAtLogin_->setEnabled(on); },
                [this] {
                    if (delegate_) delegate_->openOnboardingWindow();
                }});
        },
        [] { QCoreApplication::quit(); },
    };
    delegate_ = std::make_unique<AppDelegate>(std::move(deps));
}

// The island's panel is built when it is first shown.
void AppComposition::showIslandWindow() {
    if (!islandWindow_) {
        // Fetched in a statement of its own because it also fills spectrum_, which is dereferenced
        // below, and converter_. Function arguments have no fixed order of evaluation, so calling
        // it among them could come too late.
        IslandViewModel& vm = viewModel();
        islandRoot_ = std::make_unique<IslandContainerView>(
            vm, *spectrum_, *update_, scheduler_, clock_,
            ExpandedPanelActions::Platform{platform_.workspace.get(), platform_.signaller.get(), &executor_,
                                           converter_.get()});
        islandRoot_->onOpenSettings = [this] { delegate_->openSettingsWindow(); };
        // The window controller is given the container by reference, so the container is made
        // first and, in the destructor, released after it.
        make(islandWindow_, IslandWindowController::Dependencies{vm, *settings_, *platform_.screens,
                                                                 *platform_.panelWindows, *platform_.globalClicks,
                                                                 scheduler_, clock_, *islandRoot_});
    }
    islandWindow_->show();
}

SystemPermissionsService& AppComposition::permissions() {
    if (permissions_) return *permissions_;
    // May run before the view model exists, so the question about capturing answers no while
    // spectrum_ is still empty. interceptor_ needs no such test: the constructor has already made
    // it.
    return make(permissions_, SystemPermissionsService::Dependencies{
                                  *platform_.permissionProbe, *platform_.scripts, *platform_.applications,
                                  *platform_.relauncher, scheduler_, executor_,
                                  [this] { return spectrum_ && spectrum_->isCapturing.get(); },
                                  [this] { interceptor_->start(); }, [] { QCoreApplication::quit(); }});
}

void AppComposition::registerHotkeys() {
    if (!hotkeys_) {
        // The delegate is looked up each time the callback runs rather than captured here.
        // Reaching this line also builds the view model if nothing has needed it yet.
        make(hotkeys_, *platform_.hotkeys, viewModel(), *settings_, scheduler_, [] { return AppDelegate::shared(); });
    }
    hotkeys_->registerAll();
}

IslandViewModel& AppComposition::viewModel() {
    // The slot is filled by the last statement of this function. Until then a call to viewModel()
    // would start the whole build again, so nothing constructed below may call it from its
    // constructor, directly or through a callback.
    if (viewModel_) return *viewModel_;
    // The services the view model reads, in the order it takes them.
    MediaMonitor& media = make(
        media_, MediaMonitor::Dependencies{
                    *settings_, scheduler_, clock_, executor_, *platform_.scripts, *platform_.playerNotifications,
                    *platform_.runningApps, *platform_.mediaRemote, *platform_.mediaKeyPoster, *platform_.workspace,
                    *platform_.accessibility, QDir::homePath(), *platform_.outputState,
                    // The meter is built right after; until then it reads as not capturing.
                    [this]() -> MediaMonitor::LevelMeterReading {
                        if (!spectrum_) return {};
                        return {spectrum_->isCapturing.get(), spectrum_->captureStartTime(), spectrum_->currentRMS()};
                    },
                    *platform_.http});
    AudioMonitor& audio = make(audio_, *platform_.audio, scheduler_, executor_, *platform_.scripts);
    make(spectrum_, *platform_.capture, clock_);
    BrightnessMonitor& brightness = make(brightness_, *platform_.backlight, *platform_.brightnessKeys, scheduler_, executor_);
    BatteryMonitor& battery = make(battery_, *platform_.power, scheduler_);
    CalendarService& calendar = make(calendar_, *platform_.calendar, scheduler_, clock_, executor_,
                                     [](const QUrl& url) { return QDesktopServices::openUrl(url); });
    WeatherService& weather =
        make(weather_, WeatherService::Dependencies{*settings_, *platform_.http, executor_, scheduler_, {}});
    TimerService& timer = make(
        timer_, scheduler_, *platform_.sounds,
        [this](const HUDAlert& alert, double duration) {
            // Tests the slot rather than calling viewModel(), which would begin a second build if
            // a readout came while the services are being made. A readout from that time, or from
            // after the view model is gone, is dropped.
            if (viewModel_) viewModel_->showHUD(alert, duration);
        },
        TimerService::ClockAppSources{scheduler_, *platform_.accessibility, *platform_.runningApps, executor_});
    DownloadMonitor& download = make(
        download_,
        DownloadMonitor::Dependencies{QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                                      *platform_.downloadsWatch, *platform_.downloadQuery, *platform_.attributes,
                                      *platform_.applications, *platform_.browserPages, *platform_.workspace,
                                      *platform_.desktop, scheduler_,
                                      clock_, executor_, [](const QString&) {}});
    ClipboardMonitor& clipboard = make(clipboard_, *platform_.pasteboard, scheduler_, clock_);
    FileShelfService& shelf = make(shelf_, *platform_.desktop, *platform_.sharing);
    // The view model does not take this one. showIslandWindow() passes it to the container and
    // relies on viewModel() having made it.
    make(converter_, *platform_.previewer);
    PrivacyActivityMonitor& privacy =
        make(privacy_,
             PrivacyActivityMonitor::Sources{*platform_.microphone, *platform_.camera, *platform_.location,
                                             *platform_.windows, *platform_.processes, *platform_.scripts,
                                             *platform_.applications, *platform_.workspace, *platform_.accessories},
             scheduler_, executor_, clock_);
    ConnectivityMonitor& connectivity =
        make(connectivity_,
             ConnectivityMonitor::Sources{*platform_.radios, *platform_.mirroring, *platform_.doNotDisturb,
                                          *platform_.applications, *platform_.workspace, QDir::homePath()},
             scheduler_, executor_, clock_);
    // permissions() is evaluated before make() runs, so the service is built here if nothing asked
    // for it earlier. Its uninstall entry therefore precedes the view model's and is run after it.
    return make(viewModel_, IslandViewModel::Dependencies{*settings_, media, audio, brightness, battery, calendar,
                                                          weather, timer, download, clipboard, shelf, privacy,
                                                          connectivity, permissions(), scheduler_, clock_,
                                                          *platform_.screens, *platform_.workspace,
                                                          *platform_.haptics, *spectrum_, executor_,
                                                          *platform_.screenLock, *platform_.sounds});
}

AppComposition::~AppComposition() {
    // The delegate's windows and tray item, the island and the hot keys go
    // before the view model and the services they show.
    delegate_.reset();
    islandWindow_.reset();
    islandRoot_.reset();
    // Null when registerHotkeys() was never called. Otherwise the keys are given back while the
    // manager and the platform are still alive.
    if (hotkeys_) hotkeys_->unregisterAll();
    hotkeys_.reset();
    // Last published, first withdrawn, and before the services themselves are destroyed. The
    // window controller and the hot key manager are already gone at this point, so uninstall may
    // compare their pointers but must not follow them.
    for (auto it = uninstall_.rbegin(); it != uninstall_.rend(); ++it) (*it)();
    // Members go in reverse order of declaration: the view model before the
    // services it reads, the services before the platform.
    viewModel_.reset();
    // The last save, while everything it may report through is alive; the
    // platform set then goes users first (see Platform).
    platform_.settings->flush();
    // Jobs still running may use the services, which are destroyed as soon as this body ends, so
    // it waits for them here.
    executor_.waitForDone();
}

}  // namespace nuvora
