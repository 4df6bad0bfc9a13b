#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "base/Lifetime.h"
#include "base/Published.h"
#include "base/Task.h"
#include "base/Time.h"

namespace nuvora {

class Clock;
class DisplayMirroring;
class DoNotDisturb;
class Executor;
class NetworkRadios;
class RunningApplications;
class Scheduler;
class Workspace;

// Follows Wi-Fi, Bluetooth, focus mode, AirDrop, screen sharing and the
// system's recording interface. One second after each snapshot was applied,
// the next is read off the main thread; the first only seeds the published
// state, and a focus change counts once two polls in a row show it.
class ConnectivityMonitor final {
public:
    // Where the snapshot comes from; all but workspace are read off the main
    // thread. homePath holds the focus-mode state files.
    struct Sources {
        NetworkRadios& radios;
        DisplayMirroring& mirroring;
        DoNotDisturb& doNotDisturb;
        RunningApplications& applications;
        Workspace& workspace;  // the frontmost application, main thread
        QString homePath;
    };

    // Starts the loop: the first snapshot is read at once.
    ConnectivityMonitor(Sources sources, Scheduler& scheduler, Executor& executor, Clock& clock);
    ConnectivityMonitor(const ConnectivityMonitor&) = delete;
    ConnectivityMonitor& operator=(const ConnectivityMonitor&) = delete;

    static ConnectivityMonitor& shared();

    // Observers hear every assignment.
    Published<bool> isWiFiOn{true};
    Published<std::optional<QString>> wifiSSID;
    Published<bool> isBluetoothOn{true};
    Published<bool> isFocusActive{false};
    // The current mode's name, or the last one's while none is on.
    Published<QString> focusName{QStringLiteral("Focus")};
    Published<bool> isScreenSharing{false};

    std::function<void(bool isOn, const std::optional<QString>& networkName)> onWiFiChanged;
    std::function<void(bool isOn)> onBluetoothChanged;
    // Turning off reports the name of the mode that was on.
    std::function<void(const QString& focusName, bool isOn)> onFocusChanged;
    std::function<void(bool isActive, const QString& label)> onScreenSharingChanged;
    std::function<void(const QString& name)> onAirDropDetected;

    // One poll's reading of the machine.
    struct SystemSnapshot {
        bool wifiOn = false;
        std::optional<QString> wifiSSID;
        bool bluetoothOn = false;
        bool focusOn = false;
        QString focusName = QStringLiteral("Do Not Disturb");
        bool screenMirroring = false;
        QStringList runningApplications;  // in start order
    };
    // Blocking; runs off the main thread.
    static SystemSnapshot readSnapshot(const Sources& sources);
    // Compares with what is published and reports the changes.
    void applySnapshot(const SystemSnapshot& snapshot);

    // The focus state the system's files describe under home; a desktop
    // do-not-disturb that is on (and no file mode) reads as "Do Not Disturb".
    struct FocusState {
        bool on = false;
        QString name = QStringLiteral("Do Not Disturb");
        friend bool operator==(const FocusState&, const FocusState&) = default;
    };
    static FocusState readFocusState(const QString& homePath);
    static QString focusDatabaseFolder(const QString& homePath);
    // The display name of a mode: its configured name, else a keyword of its
    // identifier, else "Do Not Disturb". Never fails.
    static QString focusDisplayName(const QString& modeID, const QString& dbDir);

    static constexpr double pollInterval = 1.0;
    static constexpr int focusConfirmPolls = 2;
    static constexpr double airDropNoticeSeconds = 8;

private:
    void startMonitoringLoop();
    void poll();

    Sources sources_;
    Scheduler& scheduler_;
    Executor& executor_;
    Clock& clock_;

    bool hasSeededInitialState_ = false;
    bool lastScreenRecState_ = false;
    std::optional<Duration> lastAirDropNotice_;  // none: never
    bool pendingFocusOn_ = false;
    QString pendingFocusName_;
    int pendingFocusCount_ = 0;

    TaskSlot pollTask_;
    Lifetime lifetime_;
};

}  // namespace nuvora
