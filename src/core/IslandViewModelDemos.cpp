#include "core/IslandViewModel.h"

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/Executor.h"
#include "base/Scheduler.h"
#include "base/Shared.h"
#include "model/AppSettings.h"
#include "media/AudioMonitor.h"
#include "media/AudioSpectrumAnalyzer.h"
#include "media/MediaMonitor.h"
#include "platform/Haptics.h"
#include "platform/ScreenLockEvents.h"
#include "platform/SoundPlayer.h"
#include "platform/Workspace.h"
#include "services/CalendarService.h"
#include "services/ClipboardMonitor.h"
#include "services/DownloadMonitor.h"
#include "services/TimerService.h"
#include "system/BatteryMonitor.h"
#include "system/BrightnessMonitor.h"
#include "system/ConnectivityMonitor.h"
#include "system/PrivacyActivityMonitor.h"
#include "ui/Animation.h"

namespace nuvora {

namespace {

const QString kAirDropDemoFile = QStringLiteral("IMG_4092.HEIC");

}  // namespace

// MARK: - Developer demos

void IslandViewModel::triggerFaceIDSequence() {
    showHUD(HUDAlert::faceID(false), 2.5);
    scheduler_.afterSeconds(0.95, life_.guard([this] {
        triggerHaptic();
        showHUD(HUDAlert::faceID(true), 1.4);
    }));
}

void IslandViewModel::triggerLockScreenSequence() {
    showHUD(HUDAlert::screenLock(true), 2.6);
    scheduler_.afterSeconds(1.1, life_.guard([this] {
        triggerHaptic();
        showHUD(HUDAlert::screenLock(false), 1.6);
    }));
}

void IslandViewModel::triggerAirDropSequence() {
    scheduler_.post(life_.guard([this] { airDropStep(0); }));
}

void IslandViewModel::airDropStep(int index) {
    constexpr int kUpdates = 7;
    if (index < kUpdates) {
        // Whole-number arithmetic keeps every step exact: the last is exactly 1.0.
        const double progress = std::min((10 + 15 * index) / 100.0, 1.0);
        showHUD(HUDAlert::airDrop(kAirDropDemoFile, progress), 2.0);
        scheduler_.afterSeconds(0.24, life_.guard([this, index] { airDropStep(index + 1); }));
        return;
    }
    triggerHaptic();
    showHUD(HUDAlert::airDrop(kAirDropDemoFile, 1.0), 1.4);
}

void IslandViewModel::toggleDemoCall() {
    if (!activeCall.get()) {
        activeCall = LiveCallActivity{QStringLiteral("Demo Caller"), QStringLiteral("FaceTime"), clock_.now(), false, true,
                                      false};
        reconcileBaselineState();
    } else {
        releaseCall();
        activeCall = std::nullopt;
        collapse();
    }
}

void IslandViewModel::toggleDemoSports() {
    if (!activeSports.get()) {
        activeSports = LiveSportsActivity{QStringLiteral("Champions League"), QStringLiteral("RMA"), QStringLiteral("MCI"),
                                          2, 1, QStringLiteral("78'"), QStringLiteral("#FFFFFF"),
                                          QStringLiteral("#6CABDD")};
        reconcileBaselineState();
    } else {
        activeSports = std::nullopt;
        collapse();
    }
}

void IslandViewModel::toggleDemoFlight() {
    if (!activeFlight.get()) {
        activeFlight = LiveFlightActivity{QStringLiteral("VN 214"), QStringLiteral("SGN"), QStringLiteral("HAN"),
                                          QStringLiteral("Gate 12"), QStringLiteral("On Time"), 0.62,
                                          QStringLiteral("10:45")};
        reconcileBaselineState();
    } else {
        activeFlight = std::nullopt;
        collapse();
    }
}

}  // namespace nuvora
