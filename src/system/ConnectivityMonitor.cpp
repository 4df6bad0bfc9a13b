/*
 * Polls the machine's connectivity and focus state and turns differences into published values and
 * callbacks. The blocking reads run on the executor and yield a plain SystemSnapshot;
 * applySnapshot() then compares it with what is published, and only after that is the next poll
 * scheduled. Focus mode comes from JSON files under the home folder, with the desktop's own
 * do-not-disturb as a fallback. Published values are set before the matching callback runs, so a
 * listener reads the new state.
 */
#include "system/ConnectivityMonitor.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>

#include "base/Clock.h"
#include "base/Executor.h"
#include "base/Scheduler.h"
#include "base/Shared.h"
#include "platform/DisplayMirroring.h"
#include "platform/DoNotDisturb.h"
#include "platform/NetworkRadios.h"
#include "platform/RunningApplications.h"
#include "platform/Workspace.h"

namespace nuvora {

namespace {

const QString kDoNotDisturb = QStringLiteral("Do Not Disturb");

struct FocusKeyword {
    const char* keyword;
    const char* name;
};
// Order matters: focusDisplayName() takes the first keyword found. An identifier such as
// "my.reading.work" gives Work, because that row comes before Reading.
constexpr std::array<FocusKeyword, 8> kFocusKeywords{{
    {"sleep", "Sleep"},
    {"work", "Work"},
    {"personal", "Personal"},
    {"driving", "Driving"},
    {"gaming", "Gaming"},
    {"fitness", "Fitness"},
    {"reading", "Reading"},
    {"mindfulness", "Mindfulness"},
}};

// The "data" array of a state file; nothing when the file is missing,
// unreadable, not JSON or of another shape.
std::optional<QJsonArray> dataArray(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject()) return std::nullopt;
    const QJsonValue data = doc.object().value(QLatin1String("data"));
    if (!data.isArray()) return std::nullopt;
    const QJsonArray array = data.toArray();
    for (const QJsonValue& element : array) {
        // One element that is not an object rejects the whole file, so callers may call toObject()
        // on each element without checking it.
        if (!element.isObject()) return std::nullopt;
    }
    return array;
}

}  // namespace

ConnectivityMonitor& ConnectivityMonitor::shared() { return Shared<ConnectivityMonitor>::get(); }

ConnectivityMonitor::ConnectivityMonitor(Sources sources, Scheduler& scheduler, Executor& executor, Clock& clock)
    : sources_(std::move(sources)), scheduler_(scheduler), executor_(executor), clock_(clock) {
    startMonitoringLoop();
}

void ConnectivityMonitor::startMonitoringLoop() {
    // Drops a scheduled poll first, so that a restart does not leave two timers running.
    pollTask_.cancel();
    poll();
}

// One snapshot at a time: the next is asked for a second after the last one
// was applied.
void ConnectivityMonitor::poll() {
    // The worker reads from its own copy and never reaches through this; the guarded completion is
    // the only part that needs the monitor alive.
    const Sources sources = sources_;
    executor_.run(
        TaskPriority::utility, [sources] { return readSnapshot(sources); },
        lifetime_.guard([this](const SystemSnapshot& snapshot) {
            applySnapshot(snapshot);
            pollTask_ = scheduler_.afterSeconds(pollInterval, lifetime_.guard([this] { poll(); }));
        }));
}

ConnectivityMonitor::SystemSnapshot ConnectivityMonitor::readSnapshot(const Sources& sources) {
    SystemSnapshot s;
    const NetworkRadios::Wifi wifi = sources.radios.wifi();
    s.wifiOn = wifi.powered;
    if (wifi.powered) s.wifiSSID = wifi.networkName;
    s.bluetoothOn = sources.radios.isBluetoothPowered();
    FocusState focus = readFocusState(sources.homePath);
    // A mode found in the files wins, since it carries a name; the desktop's switch is asked only
    // when the files show none.
    if (!focus.on && sources.doNotDisturb.isOn()) focus = FocusState{true, kDoNotDisturb};
    s.focusOn = focus.on;
    s.focusName = focus.name;
    s.screenMirroring = sources.mirroring.isMainDisplayMirrored();
    s.runningApplications = sources.applications.identifiers();
    return s;
}

void ConnectivityMonitor::applySnapshot(const SystemSnapshot& s) {
    const QStringList& running = s.runningApplications;
    const bool sharingApp = running.contains(QStringLiteral("com.apple.ScreenSharing")) ||
                            running.contains(QStringLiteral("com.apple.ScreenSharingAgent"));
    const bool recordingUI = running.contains(QStringLiteral("com.apple.screencaptureui"));
    const QString airDrop = QStringLiteral("com.apple.AirDrop");
    // Running is not enough, the application must also be in front. The frontmost application is
    // asked for here and not in readSnapshot(), because workspace belongs to the main thread.
    const bool airDropActive = running.contains(airDrop) && sources_.workspace.frontmostApplicationID() == airDrop;
    const bool sharing = s.screenMirroring || sharingApp;

    // The first snapshot replaces the defaults without callbacks, so state that was already there
    // at start-up is not announced as a change. AirDrop is not looked at until the second
    // snapshot.
    if (!hasSeededInitialState_) {
        isWiFiOn = s.wifiOn;
        wifiSSID = s.wifiSSID;
        isBluetoothOn = s.bluetoothOn;
        isFocusActive = s.focusOn;
        focusName = s.focusName;
        isScreenSharing = sharing;
        lastScreenRecState_ = recordingUI;
        hasSeededInitialState_ = true;
        return;
    }

    if (s.wifiOn != isWiFiOn.get()) {
        // Switching off also clears the network name, because a snapshot carries one only while
        // Wi-Fi is powered.
        isWiFiOn = s.wifiOn;
        wifiSSID = s.wifiSSID;
        if (onWiFiChanged) onWiFiChanged(s.wifiOn, s.wifiSSID);
    } else if (s.wifiOn && s.wifiSSID && s.wifiSSID != wifiSSID.get()) {
        // A name that vanishes while Wi-Fi stays on is kept.
        wifiSSID = s.wifiSSID;
        if (onWiFiChanged) onWiFiChanged(true, s.wifiSSID);
    }

    if (s.bluetoothOn != isBluetoothOn.get()) {
        isBluetoothOn = s.bluetoothOn;
        if (onBluetoothChanged) onBluetoothChanged(s.bluetoothOn);
    }

    // While focus is off its name is ignored; otherwise the kept name of the last mode would
    // differ from the snapshot's default on each poll.
    const bool unchanged = s.focusOn == isFocusActive.get() && (!s.focusOn || s.focusName == focusName.get());
    if (unchanged) {
        pendingFocusCount_ = 0;
    } else {
        // A differing state must repeat exactly to be confirmed. Work, Work publishes Work at the
        // second poll; Work, Sleep starts again at 1 for Sleep; and a poll that agrees with the
        // published state sets the count back to 0, so a one-poll flicker is never reported.
        if (s.focusOn == pendingFocusOn_ && s.focusName == pendingFocusName_) {
            ++pendingFocusCount_;
        } else {
            pendingFocusOn_ = s.focusOn;
            pendingFocusName_ = s.focusName;
            pendingFocusCount_ = 1;
        }
        if (pendingFocusCount_ >= focusConfirmPolls) {
            // An "off" snapshot does not know which mode ended, so the name is taken from the
            // published one before it is assigned again.
            const QString name = s.focusOn ? s.focusName : focusName.get();
            isFocusActive = s.focusOn;
            focusName = name;
            pendingFocusCount_ = 0;
            if (onFocusChanged) onFocusChanged(name, s.focusOn);
        }
    }

    // Mirroring and the sharing applications feed one flag, so passing from one to the other
    // without a gap raises nothing.
    if (sharing != isScreenSharing.get()) {
        isScreenSharing = sharing;
        if (onScreenSharingChanged) {
            onScreenSharingChanged(sharing, s.screenMirroring ? QStringLiteral("Screen Mirroring")
                                                              : QStringLiteral("Screen Sharing"));
        }
    }

    // Recording shares the callback but has its own remembered state; isScreenSharing is not
    // touched by it.
    if (recordingUI != lastScreenRecState_) {
        lastScreenRecState_ = recordingUI;
        if (onScreenSharingChanged) onScreenSharingChanged(recordingUI, QStringLiteral("Screen Recording"));
    }

    if (airDropActive) {
        const Duration now = clock_.monotonic();
        // While AirDrop stays in front the notice repeats, but only once more than 8 s have passed
        // since the last one. A monotonic clock keeps changes of the system time out of this.
        if (!lastAirDropNotice_ || now - *lastAirDropNotice_ > seconds(airDropNoticeSeconds)) {
            lastAirDropNotice_ = now;
            if (onAirDropDetected) onAirDropDetected(QStringLiteral("AirDrop"));
        }
    }
}

// MARK: - Focus files

QString ConnectivityMonitor::focusDatabaseFolder(const QString& homePath) {
    return QDir(homePath).filePath(QStringLiteral("Library/DoNotDisturb/DB"));
}

ConnectivityMonitor::FocusState ConnectivityMonitor::readFocusState(const QString& homePath) {
    const QString dbDir = focusDatabaseFolder(homePath);
    const auto data = dataArray(QDir(dbDir).filePath(QStringLiteral("Assertions.json")));
    // A file that cannot be read or parsed counts as focus off, not as an error.
    if (!data) return {};
    for (const QJsonValue& element : *data) {
        const QJsonValue records = element.toObject().value(QLatin1String("storeAssertionRecords"));
        if (!records.isArray()) continue;
        const QJsonArray list = records.toArray();
        // An empty record list means this element holds no active mode, so the search goes on; the
        // first element with a usable list decides the result.
        if (list.isEmpty() || !std::all_of(list.begin(), list.end(), [](const QJsonValue& r) { return r.isObject(); })) {
            continue;
        }
        const QJsonValue details = list.first().toObject().value(QLatin1String("assertionDetails"));
        const QJsonValue modeID = details.toObject().value(QLatin1String("assertionDetailsModeIdentifier"));
        // A record is enough to show that a mode is on; only its name is unknown.
        if (!details.isObject() || !modeID.isString()) return FocusState{true, kDoNotDisturb};
        return FocusState{true, focusDisplayName(modeID.toString(), dbDir)};
    }
    return {};
}

QString ConnectivityMonitor::focusDisplayName(const QString& modeID, const QString& dbDir) {
    if (const auto data = dataArray(QDir(dbDir).filePath(QStringLiteral("ModeConfigurations.json")))) {
        for (const QJsonValue& element : *data) {
            const QJsonValue configs = element.toObject().value(QLatin1String("modeConfigurations"));
            const QJsonValue entry = configs.toObject().value(modeID);
            const QJsonValue mode = entry.toObject().value(QLatin1String("mode"));
            const QJsonValue name = mode.toObject().value(QLatin1String("name"));
            // The lookups above can run unchecked because toObject() on a value of another type
            // gives an empty object and value() an undefined one. Testing the whole chain here is
            // therefore enough, and an empty name falls through to the keywords.
            if (configs.isObject() && entry.isObject() && mode.isObject() && name.isString() &&
                !name.toString().isEmpty()) {
                return name.toString();
            }
        }
    }
    const QString lowered = modeID.toLower();
    for (const FocusKeyword& k : kFocusKeywords) {
        if (lowered.contains(QLatin1String(k.keyword))) return QString::fromLatin1(k.name);
    }
    return kDoNotDisturb;
}

}  // namespace nuvora
