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

// MARK: - Event wiring

void IslandViewModel::showActivitiesAgain() {
    isLiveActivityHiddenBySwipe = false;
    reconcileBaselineState();
}

void IslandViewModel::setupObservers() {
    // Published values reach the island one loop turn later, starting with the
    // value they hold now.
    cancellables_.push_back(
        media.track.subscribeOnMain(scheduler_, life_.guard([this](const MediaTrack& t) { handleTrack(t); })));
    cancellables_.push_back(timer.isActive.subscribeOnMain(scheduler_, life_.guard([this](bool) {
        showActivitiesAgain();
    })));
    cancellables_.push_back(download.activeDownload.subscribeOnMain(
        scheduler_, life_.guard([this](const std::optional<LiveDownloadActivity>&) {
            showActivitiesAgain();
        })));
    download.onHapticFeedback = life_.guard([this] { triggerHaptic(); });
    workspaceObserver_ = workspace_.applicationActivated.connect(life_.guard([this](const QString& id) {
        scheduler_.post(life_.guard([this, id] { handleActivation(id); }));
    }));
    cancellables_.push_back(privacy.isSiriActive.subscribeOnMain(scheduler_, life_.guard([this](bool active) {
        if (!active) return;
        if (settings.enableSiriGlow()) {
            triggerSiriGlow(4.5);
            return;
        }
        // Cleared when the glow would have ended all the same, so the glow
        // lights the next time once its setting is on again.
        siriDismissTask_ = scheduler_.afterSeconds(4.5, life_.guard([this] { privacy.isSiriActive = false; }));
    })));

    privacy.onScreenRecordingChanged = life_.guard([this](bool recording) {
        if (!settings.showScreenRecordingDot()) return;
        showActivitiesAgain();
        if (!recording) showHUD(HUDAlert::screenSharing(false, QStringLiteral("Recording Saved")), 2.0);
    });
    privacy.onCallAppDetected = life_.guard([this](const QString& name) { handleCallDetected(name); });
    privacy.onCallAppEnded = life_.guard([this] { handleCallEnded(); });

    audio.onVolumeChanged = life_.guard([this](float volume, bool muted) { handleVolume(volume, muted); });
    audio.onOutputDeviceChanged = life_.guard([this](const QString& name) { handleOutputDevice(name); });
    audio.onOutputDeviceDisconnected = life_.guard([this](const QString& name) {
        if (!settings.showAirPodsAlerts()) return;
        showHUD(HUDAlert::notification(name, QStringLiteral("Disconnected"), QStringLiteral("headphones"),
                                       systemColor(SystemColor::orange)),
                2.2);
    });

    calendar.onUpcomingEventAlert = life_.guard([this](const UpcomingEvent& event) {
        if (settings.enableCalendar()) showHUD(HUDAlert::calendarAlert(event), 5.0);
    });

    clipboard.onNewCopy = life_.guard([this](const ClipboardEntry& entry) {
        if (!settings.showClipboardHUD() || isExpanded()) return;
        const QString icon = entry.image ? QStringLiteral("photo.fill") : QStringLiteral("doc.on.clipboard.fill");
        showHUD(HUDAlert::notification(QStringLiteral("Copied"), entry.previewTitle(), icon,
                                       systemColor(SystemColor::blue)),
                1.5);
    });

    brightness.onBrightnessChanged = life_.guard([this](float level) {
        if (settings.showBrightnessHUD()) showHUD(HUDAlert::brightness(level), settings.hudDuration());
    });

    battery.onChargingChanged = life_.guard([this](int percent, bool charging) {
        if (settings.showBatteryAlerts()) showHUD(HUDAlert::charging(percent, charging), 2.6);
    });
    battery.onLowBatteryAlert = life_.guard([this](int percent) {
        if (settings.showLowBatteryAlerts()) showHUD(HUDAlert::lowBattery(percent), 3.2);
    });

    connectivity.onWiFiChanged = life_.guard([this](bool on, const std::optional<QString>& network) {
        triggerHaptic();
        showHUD(HUDAlert::wifi(on, network), 2.2);
    });
    connectivity.onBluetoothChanged = life_.guard([this](bool on) {
        triggerHaptic();
        showHUD(HUDAlert::bluetooth(on), 2.2);
    });
    connectivity.onFocusChanged = life_.guard([this](const QString& name, bool on) {
        triggerHaptic();
        showHUD(HUDAlert::focus(name, on), 2.4);
    });
    connectivity.onScreenSharingChanged = life_.guard([this](bool active, const QString& label) {
        triggerHaptic();
        showHUD(HUDAlert::screenSharing(active, label), 2.6);
    });
    connectivity.onAirDropDetected = life_.guard([this](const QString& name) {
        triggerHaptic();
        showHUD(HUDAlert::airDrop(name, 0.65), 2.4);
    });

    screenLockObserver_ = screenLock_.screenLocked.connect(
        life_.guard([this] { scheduler_.post(life_.guard([this] { handleScreenLocked(); })); }));
    screenUnlockObserver_ = screenLock_.screenUnlocked.connect(
        life_.guard([this] { scheduler_.post(life_.guard([this] { handleScreenUnlocked(); })); }));
}

void IslandViewModel::handleTrack(const MediaTrack& track) {
    isLiveActivityHiddenBySwipe = false;
    const bool isNewSong = !track.title.isEmpty() && track.title != QLatin1String("Not Playing") &&
                           track.title != lastTrackTitle_;
    lastTrackTitle_ = track.title;
    reconcileBaselineState();

    // The system-audio meter runs while music plays and stops once nothing has
    // played for a while.
    if (!track.isPlaying || settings.useSimulatedWaveform()) {
        armSpectrumIdleStop();
    } else {
        spectrumIdleStopTask_.cancel();
        spectrum_.startIfPermitted();
    }

    if (isNewSong && settings.autoPeekOnNewSong() && !isMediaAppFrontmost() && !isExpanded()) {
        showHUD(HUDAlert::nowPlayingPeek(track.title, track.artist, track.artwork, track.accentColor), 2.6);
    }
}

void IslandViewModel::handleActivation(const QString& applicationID) {
    frontmostBundleID = applicationID;
    const IslandPresentationState state = presentation.get();
    if (const ActiveLiveActivity* expanded = state.activity()) {
        const auto activities = activeActivities();
        if (std::find(activities.begin(), activities.end(), *expanded) != activities.end()) {
            reconcileBaselineState();
        } else {
            collapse();
        }
        return;
    }
    reconcileBaselineState();
}

void IslandViewModel::handleCallDetected(const QString& appName) {
    if (!settings.enableAutoCallActivity()) return;
    if (auto call = activeCall.get()) {
        if (call->appName == appName) return;
        call->appName = appName;
        activeCall = call;
        return;
    }
    const QDateTime now = clock_.now();
    // A call that drops out for a moment keeps its running time.
    QDateTime start = now;
    if (lastEndedCallApp_ == appName && lastEndedCallStartDate_ && lastEndedCallTime_ &&
        lastEndedCallTime_->msecsTo(now) < kCallResumeWindowSeconds * 1000) {
        start = *lastEndedCallStartDate_;
    }
    const bool isVoiceMemo = appName == QLatin1String("Voice Memos");
    activeCall = LiveCallActivity{isVoiceMemo ? QStringLiteral("New Recording") : appName, appName, start, false,
                                  true, isVoiceMemo};
    showActivitiesAgain();
}

void IslandViewModel::releaseCall() {
    const auto& call = activeCall.get();
    if (!call) return;
    if (call->isMicMuted) audio.setInputMuted(false);
    if (!call->isSpeakerOn) audio.setMuted(false);
    // The call strip's level bars may have started the meter; without music
    // nothing else would ever stop it.
    if (!media.track.get().isPlaying) armSpectrumIdleStop();
}

void IslandViewModel::armSpectrumIdleStop() {
    spectrumIdleStopTask_ = scheduler_.afterSeconds(kSpectrumIdleStopSeconds, life_.guard([this] {
        if (!media.track.get().isPlaying) spectrum_.stopCapture();
    }));
}

void IslandViewModel::handleCallEnded() {
    const auto call = activeCall.get();
    if (!call) return;
    releaseCall();
    lastEndedCallApp_ = call->appName;
    lastEndedCallStartDate_ = call->startDate;
    lastEndedCallTime_ = clock_.now();
    activeCall = std::nullopt;
    reconcileBaselineState();
}

void IslandViewModel::handleVolume(float volume, bool muted) {
    if (muted != lastMutedState_) {
        lastMutedState_ = muted;
        if (settings.showSilentHUD()) {
            showHUD(HUDAlert::silent(muted), 1.65);
            return;
        }
    }
    if (settings.showVolumeHUD()) showHUD(HUDAlert::volume(volume, muted), settings.hudDuration());
}

void IslandViewModel::handleOutputDevice(const QString& name) {
    if (!settings.showAirPodsAlerts()) return;
    const PrivacyActivityMonitor* monitor = &privacy;
    executor_.run(
        TaskPriority::utility, [monitor, name] { return monitor->queryBluetoothBattery(name); },
        life_.guard([this, name](std::optional<int> percent) {
            showHUD(HUDAlert::airpods(name, percent.value_or(100)), 2.6);
        }));
}

void IslandViewModel::handleScreenLocked() {
    if (!settings.showLockScreenHUD()) return;
    if (settings.playSoundOnLock()) sounds_.play(QStringLiteral("Tink"));
    showHUD(HUDAlert::screenLock(true), 2.2);
}

void IslandViewModel::handleScreenUnlocked() {
    if (!settings.showLockScreenHUD()) return;
    showHUD(HUDAlert::screenLock(true), 2.0);
    scheduler_.afterSeconds(0.26, life_.guard([this] {
        if (settings.playSoundOnUnlock()) sounds_.play(QStringLiteral("Pop"));
        triggerHaptic();
        showHUD(HUDAlert::screenLock(false), 1.5);
    }));
}

}  // namespace nuvora
