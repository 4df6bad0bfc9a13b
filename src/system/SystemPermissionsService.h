#pragma once

#include <QString>

#include <functional>

#include "base/Lifetime.h"
#include "base/Published.h"
#include "base/Task.h"

namespace nuvora {

class Executor;
class PermissionProbe;
class Relauncher;
class RunningApplications;
class Scheduler;
class ScriptRunner;

// The three permissions the program needs (input access, automation of other
// applications, screen capture), for the onboarding and settings windows:
// their states, the requests and the privacy panes. Each refresh that finds
// input access granted starts the key interception. Main thread only; the
// slow probes run on the background executor, one at a time.
class SystemPermissionsService final {
public:
    struct Dependencies {
        PermissionProbe& probe;
        ScriptRunner& scripts;
        RunningApplications& applications;
        Relauncher& relauncher;
        Scheduler& scheduler;
        Executor& executor;
        std::function<bool()> isAudioCapturing;  // a running capture proves screen capture
        std::function<void()> startKeyInterception;
        std::function<void()> quit;
    };

    // Refreshes once at once.
    explicit SystemPermissionsService(Dependencies deps);
    SystemPermissionsService(const SystemPermissionsService&) = delete;
    SystemPermissionsService& operator=(const SystemPermissionsService&) = delete;

    static SystemPermissionsService& shared();

    // Assigned only when a refresh changes them.
    Published<bool> isAccessibilityGranted{false};
    Published<bool> isAutomationGranted{false};
    Published<bool> isScreenRecordingGranted{false};

    static constexpr int totalRequiredCount = 3;
    int grantedCount() const;
    bool allRequiredPermissionsGranted() const { return grantedCount() == totalRequiredCount; }
    bool isCheckingAsync() const { return isCheckingAsync_; }
    bool isLiveRefreshing() const { return liveRefreshTimer_.isPending(); }

    // Re-reads the states; returns at once, the slow part follows later.
    void refreshStatuses();
    // The program came to the front.
    void applicationDidBecomeActive();
    void startLiveRefresh();
    void stopLiveRefresh();
    void openSystemSettingsPane(const QString& anchor);
    void requestAccessibilityPrompt();
    void requestAutomationTrigger();
    void requestScreenRecordingAccess();
    // Starts a new instance and ends this one once it has started.
    void relaunchApp();

    static QString settingsPaneAddress(const QString& anchor);

    static constexpr double liveRefreshInterval = 1.4;
    static constexpr double automationPaneDelay = 0.5;

private:
    Dependencies deps_;
    bool isCheckingAsync_ = false;
    bool verifiedAutomationInSession_ = false;
    TaskSlot liveRefreshTimer_;
    int liveRefreshHolders_ = 0;
    TaskSlot automationPaneTask_;
    Lifetime lifetime_;
};

}  // namespace nuvora
