#pragma once

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "base/Lifetime.h"

namespace nuvora {

class AppPresence;
class AppSettings;
class IslandViewModel;
class Scheduler;
class Screens;
class StatusItemController;
class StatusTray;

// Owns what happens before the island exists and what lives outside it: the
// launch sequence, the taskbar and tray visibility, the onboarding and
// settings windows, reopen, and the island's first showing with its greeting.
// Main thread only; one instance, alive from the entry point to the end.
class AppDelegate final {
public:
    using OnboardingViewFactory =
        std::function<std::unique_ptr<QWidget>(std::function<void()> onClose, std::function<void()> onFinish)>;
    using SettingsViewFactory = std::function<std::unique_ptr<QWidget>()>;

    struct Dependencies {
        AppSettings& settings;
        Scheduler& scheduler;
        Screens& screens;
        AppPresence& presence;
        StatusTray& tray;
        // Built on first use by whoever needs it first.
        std::function<IslandViewModel&()> viewModel;
        // The neighbours the launch reaches.
        std::function<void()> refreshPermissions;
        std::function<void()> registerHotkeys;
        std::function<void(bool showHUDIfNew, bool manual)> checkForUpdates;
        std::function<void()> showIslandWindow;
        std::function<void()> startKeyInterception;
        OnboardingViewFactory makeOnboardingView;
        SettingsViewFactory makeSettingsView;
        std::function<void()> quit;
    };

    static constexpr QSizeF kOnboardingSize{780, 620};
    static constexpr QSizeF kSettingsSize{820, 620};  // framed to the settings view
    static constexpr double kIslandDelay = 0.2;
    static constexpr double kUpdateCheckDelay = 2.5;
    static constexpr double kGreetingDelay = 0.25;

    explicit AppDelegate(Dependencies deps);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The running delegate; null until launching has finished.
    static AppDelegate* shared();

    // The launch sequence; the entry point calls it once the event loop runs.
    void applicationDidFinishLaunching();
    // Keeps at least one of the taskbar presence and the tray item on, then
    // applies both. Also called by the settings window when either changes.
    void applyVisibilitySettings();

    // Create the window on first use; later calls re-centre it under the
    // pointer and bring it to the front with its view's state kept.
    void openOnboardingWindow();
    void openSettingsWindow();

    // Shows the island once per run; the greeting comes 0.25 s later each
    // time it is asked for.
    void showPelorinIsland(bool withWelcomeGreeting);

    // A later launch of the program (or anything else that reopens it).
    // Always true.
    bool applicationShouldHandleReopen(bool hasVisibleWindows = false);

    // A window of ours is closing; anything else is ignored.
    void windowWillClose(QObject* object);

    void quitApp();

    // The window placement: the visible area of the screen under the pointer
    // (else the main screen, else the first), centred with halves rounded away
    // from zero. Nothing when there is no screen.
    static std::optional<QRectF> centeredFrame(const Screens& screens, const QSizeF& size);

    QWidget* onboardingWindow() const { return onboardingWindow_; }
    QWidget* settingsWindow() const { return settingsWindow_; }
    StatusItemController* statusItem() const { return statusItem_.get(); }
    bool isIslandShown() const { return isIslandShown_; }

private:
    void setupMenuBar();
    void closeStatusMenu();
    void centerWindow(QWidget& window, const QSizeF& size);
    void orderFront(QWidget& window);
    std::unique_ptr<QWidget> makeOnboardingWindow();
    std::unique_ptr<QWidget> makeSettingsWindow();

    Dependencies deps_;

    std::unique_ptr<StatusItemController> statusItem_;
    QPointer<QWidget> settingsWindow_;
    QPointer<QWidget> onboardingWindow_;
    bool isIslandShown_ = false;

    Lifetime life_;
};

}  // namespace nuvora
