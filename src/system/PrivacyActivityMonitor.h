#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "base/Lifetime.h"
#include "base/Published.h"
#include "base/Task.h"
#include "model/PrivacyIndicatorKind.h"
#include "platform/AccessoryBatteries.h"
#include "platform/WindowList.h"

namespace nuvora {

class ActivitySensor;
class Clock;
class Executor;
class ProcessList;
class RunningApplications;
class Scheduler;
class ScriptRunner;
class Workspace;

// Follows what the privacy dots stand for (camera, microphone, location,
// screen recording), the assistant and call applications. Every 1.2 s after
// the last one, a snapshot of raw readings is taken off the main thread; on
// the main thread it becomes debounced flags, the recording events and the
// call decision. Main thread only, apart from the snapshot and the accessory
// query, which touch no state.
class PrivacyActivityMonitor final {
public:
    // Where the raw readings come from; all but workspace are read off the
    // main thread.
    struct Sources {
        ActivitySensor& microphone;
        ActivitySensor& camera;
        ActivitySensor& location;
        WindowList& windows;
        ProcessList& processes;
        ScriptRunner& browserScripts;
        RunningApplications& applications;
        Workspace& workspace;  // the frontmost application, main thread
        AccessoryBatteries& accessories;
    };

    // Starts the loop: the first snapshot is taken at once.
    PrivacyActivityMonitor(const Sources& sources, Scheduler& scheduler, Executor& executor, Clock& clock);
    PrivacyActivityMonitor(const PrivacyActivityMonitor&) = delete;
    PrivacyActivityMonitor& operator=(const PrivacyActivityMonitor&) = delete;

    static PrivacyActivityMonitor& shared();

    Published<bool> isMicActive{false};
    Published<bool> isCameraActive{false};
    Published<bool> isLocationActive{false};
    Published<bool> isScreenRecording{false};
    // When isScreenRecording last turned true; none while it is false.
    Published<std::optional<QDateTime>> screenRecordingStartDate;
    // Only ever set true here; the view model clears it when its glow ends.
    Published<bool> isSiriActive{false};
    Published<std::optional<QString>> activeCallAppName;

    // Called after the new value and its start date are published.
    std::function<void(bool isRecording)> onScreenRecordingChanged;
    std::function<void(const QString& appName)> onCallAppDetected;
    std::function<void()> onCallAppEnded;

    // The dots to draw, in drawing order: recording first, then camera,
    // microphone and location when privacy dots are shown.
    std::vector<PrivacyIndicatorKind> activeIndicators(bool showPrivacy, bool showRecording) const;

    // Developer demos: a demo flag reads as in use whatever the machine says.
    void toggleDemoPrivacyDot(PrivacyIndicatorKind kind);
    void toggleDemoAllPrivacyDots();
    bool demoScreenRecording() const { return demoScreenRecording_; }

    // The user ended the call on the island: the same application is not
    // reported again for 30 s. No callback.
    void dismissCurrentCall();

    // Battery percentage (1...100) of the accessory whose name matches; may
    // block, so it is called off the main thread, and reads no state.
    std::optional<int> queryBluetoothBattery(const QString& matching) const;

    // One poll's raw readings.
    struct HardwareSnapshot {
        bool mic = false;
        bool cam = false;
        bool screenRec = false;
        bool location = false;
        std::optional<QString> webCallApp;  // only while mic or cam
        QStringList runningApplications;   // in start order
    };
    // Blocking; runs off the main thread.
    static HardwareSnapshot takeHardwareSnapshot(const Sources& sources, const QString& frontID);
    // The debouncing, the assistant flag and the call decision of one poll.
    void applyHardwareSnapshot(const HardwareSnapshot& snapshot);

    // The rules over what the machine shows; texts are compared lowered.
    static bool isRecordingWindow(const OwnedWindow& window);
    static bool isLocationWindow(const OwnedWindow& window);
    static bool isRecorderProcess(const QString& commandName);
    static bool checkScreenRecordingActive(WindowList& windows, ProcessList& processes);

    // The browsers' tabs, asked by script, the frontmost browser first; the
    // name of the first web call found.
    static std::optional<QString> detectActiveWebCall(ScriptRunner& scripts, const QSet<QString>& runningIDs,
                                                      const QString& frontID);
    // One browser's answer to its tab script.
    static std::optional<QString> webCallInTabListing(const QString& listing, bool isFrontmostBrowser,
                                                      bool isDiscordAppRunning);
    static QString tabScript(const QString& browserBundleID);
    // The call application an identifier belongs to; nothing when none.
    static std::optional<QString> callAppName(const QString& applicationID);
    static bool isBrowser(const QString& applicationID);

    // The accessory rule: the first entry whose name holds the wanted one (any
    // entry for an "AirPods" name), its percentage kept within 1...100.
    static std::optional<int> batteryMatching(const std::vector<AccessoryBattery>& accessories,
                                              const QString& name);
    // The same rule over the system registry's listing of battery entries.
    static std::optional<int> batteryFromRegistryListing(const QString& listing, const QString& name);

    static constexpr double pollInterval = 1.2;
    static constexpr int offPolls = 3;
    static constexpr int recordingOnPolls = 2;
    static constexpr int recordingOffPolls = 2;
    static constexpr int callEndPolls = 3;
    static constexpr double dismissSeconds = 30;

private:
    void startMonitoringLoop();
    void poll();
    void setRecording(bool on);
    void decideCall(const HardwareSnapshot& snapshot);

    Sources sources_;
    Scheduler& scheduler_;
    Executor& executor_;
    Clock& clock_;

    bool demoMic_ = false;
    bool demoCamera_ = false;
    bool demoLocation_ = false;
    bool demoScreenRecording_ = false;
    int screencaptureOnStreak_ = 0;
    int micOffStreak_ = 0;
    int camOffStreak_ = 0;
    int locOffStreak_ = 0;
    int recOffStreak_ = 0;
    bool lastScreenRecording_ = false;

    std::optional<QString> lastCallApp_;
    int callOffStreak_ = 0;
    std::optional<QString> dismissedCallApp_;
    QDateTime dismissedCallUntil_;

    TaskSlot pollTask_;
    Lifetime lifetime_;
};

}  // namespace nuvora
