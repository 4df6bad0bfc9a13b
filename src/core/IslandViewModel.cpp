#include "core/IslandViewModel.h"

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/Executor.h"
#include "base/Scheduler.h"
#include "base/Shared.h"
#include "core/AppSettings.h"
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

// A delay read from a setting, held to its floor; NaN takes the floor too.
double atLeast(double value, double floor) { return std::isnan(value) ? floor : std::max(value, floor); }

// Callers pass the unclamped alert-duration setting: a negative one ends the
// readout at once, a non-finite one falls back to the usual two seconds.
double sanitizedHUDDuration(double d) {
    if (!std::isfinite(d)) return 2.0;
    return std::max(d, 0.0);
}

constexpr double kHeldHUDReleaseDelay = 0.9;

const QString kAirDropDemoFile = QStringLiteral("IMG_4092.HEIC");

}  // namespace

IslandViewModel::IslandViewModel(const Dependencies& d)
    : settings(d.settings),
      media(d.media),
      audio(d.audio),
      brightness(d.brightness),
      battery(d.battery),
      calendar(d.calendar),
      weather(d.weather),
      timer(d.timer),
      download(d.download),
      clipboard(d.clipboard),
      shelf(d.shelf),
      privacy(d.privacy),
      connectivity(d.connectivity),
      permissions(d.permissions),
      scheduler_(d.scheduler),
      clock_(d.clock),
      screens_(d.screens),
      workspace_(d.workspace),
      haptics_(d.haptics),
      spectrum_(d.spectrum),
      executor_(d.executor),
      screenLock_(d.screenLock),
      sounds_(d.sounds) {
    lastMutedState_ = audio.isMuted.get();
    frontmostBundleID = workspace_.frontmostApplicationID();
    detectPhysicalNotch();
    setupObservers();
}

IslandViewModel& IslandViewModel::shared() { return Shared<IslandViewModel>::get(); }

// MARK: - Derived state

std::optional<QString> IslandViewModel::callAppBundleID(const QString& appName) {
    static const std::pair<const char*, const char*> table[] = {
        {"FaceTime", "com.apple.FaceTime"}, {"Zalo", "com.vng.zalo"},   {"Messenger", "com.facebook.archon"},
        {"Zoom", "us.zoom.xos"},            {"Discord", "com.hnc.Discord"}, {"Voice Memos", "com.apple.VoiceMemos"},
    };
    for (const auto& [name, id] : table) {
        if (appName == QLatin1String(name)) return QString::fromLatin1(id);
    }
    return std::nullopt;
}

bool IslandViewModel::isCallAppFrontmost() const {
    const auto& call = activeCall.get();
    if (!call) return false;
    const auto id = callAppBundleID(call->appName);
    return id && *id == frontmostBundleID.get();
}

bool IslandViewModel::isMediaAppFrontmost() const {
    const MediaTrack& track = media.track.get();
    if (!settings.hideWhileSourceActive() || track.isDemo) return false;
    const QString& front = frontmostBundleID.get();
    const QString& source = media.activeSourceBundleID.get();
    if (!source.isEmpty() && source == front) return true;
    if (track.sourceApp == QLatin1String("Spotify")) return front == QLatin1String("com.spotify.client");
    if (track.sourceApp == QLatin1String("Music") || track.sourceApp == QLatin1String("Apple Music")) {
        return front == QLatin1String("com.apple.Music");
    }
    if (track.sourceApp == QLatin1String("SimpMusic")) return front == QLatin1String("com.maxrave.simpmusic");
    return false;
}

bool IslandViewModel::hasLiveMedia() const {
    const QString& title = media.track.get().title;
    return settings.enableMediaControls() && !title.isEmpty() && title != QLatin1String("Not Playing");
}

std::vector<ActiveLiveActivity> IslandViewModel::activeActivities() const {
    std::vector<ActiveLiveActivity> list;
    if (activeCall.get() && !isCallAppFrontmost()) list.push_back(ActiveLiveActivity::call);
    if (privacy.isScreenRecording.get() && settings.showScreenRecordingDot()) {
        list.push_back(ActiveLiveActivity::screenRecording);
    }
    if (hasLiveMedia() && !isMediaAppFrontmost()) list.push_back(ActiveLiveActivity::media);
    if (download.activeDownload.get()) list.push_back(ActiveLiveActivity::download);
    if (timer.isActive.get()) list.push_back(ActiveLiveActivity::timer);
    if (activeSports.get()) list.push_back(ActiveLiveActivity::sports);
    if (activeFlight.get()) list.push_back(ActiveLiveActivity::flight);
    return list;
}

std::optional<ActiveLiveActivity> IslandViewModel::primaryActivity() const {
    const auto list = activeActivities();
    if (list.empty()) return std::nullopt;
    return list.front();
}

std::optional<ActiveLiveActivity> IslandViewModel::secondaryActivity() const {
    const auto list = activeActivities();
    if (!settings.enableDuoMode() || list.size() < 2) return std::nullopt;
    return list[1];
}

std::optional<ActiveLiveActivity> IslandViewModel::tertiaryActivity() const {
    const auto list = activeActivities();
    if (!settings.enableDuoMode() || list.size() < 3) return std::nullopt;
    return list[2];
}

bool IslandViewModel::hasAnyLiveActivity() const {
    return !activeActivities().empty() && !isLiveActivityHiddenBySwipe.get();
}

bool IslandViewModel::hasDuoActivities() const {
    return settings.enableDuoMode() && activeActivities().size() >= 2 && !isLiveActivityHiddenBySwipe.get();
}

bool IslandViewModel::hasTrioActivities() const {
    return settings.enableDuoMode() && activeActivities().size() >= 3 && !isLiveActivityHiddenBySwipe.get();
}

IslandPresentationState IslandViewModel::restingPresentation() const {
    return hasAnyLiveActivity() ? IslandPresentationState::compact() : IslandPresentationState::idle();
}

// MARK: - Notch

void IslandViewModel::detectPhysicalNotch(const std::optional<ScreenInfo>& screen) {
    std::optional<ScreenInfo> display = screen;
    if (!display) display = screens_.mainScreen();
    if (!display) {
        const auto all = screens_.screens();
        if (all.empty()) return;
        display = all.front();
    }
    const double top = display->topSafeInset;
    if (top > 0 && display->auxiliaryTopLeftWidth && display->auxiliaryTopRightWidth) {
        const double housing = display->frame.width() - *display->auxiliaryTopLeftWidth - *display->auxiliaryTopRightWidth;
        hardwareNotchWidth = std::max(std::ceil(housing) + 2, 160.0);
        hardwareNotchHeight = std::max(std::ceil(top), 28.0);
        hasPhysicalNotch = true;
    } else {
        hardwareNotchWidth = 194.0;
        hardwareNotchHeight = 33.0;
        hasPhysicalNotch = false;
    }
}

// MARK: - Presentation

void IslandViewModel::setPresentation(IslandPresentationState state, const Spring& spring) {
    withAnimation(Animation::withSpring(spring), [&] { presentation = std::move(state); });
}

void IslandViewModel::reconcileBaselineState() {
    const int n = static_cast<int>(activeActivities().size());
    if (n >= 2 && lastActivityCount_ < n) triggerSplitRecoil();
    lastActivityCount_ = n;
    const auto& current = presentation.get();
    if (!current.isIdle() && !current.isCompact()) return;
    IslandPresentationState resting = restingPresentation();
    if (resting == current) return;
    const Spring spring = resting.isCompact() ? settings.expandSpring() : settings.collapseSpring();
    setPresentation(std::move(resting), spring);
}

void IslandViewModel::collapse() {
    hudDismissTask_.cancel();
    hoverExpandTask_.cancel();
    hoverCollapseTask_.cancel();
    setPresentation(restingPresentation(), settings.collapseSpring());
}

void IslandViewModel::expand(ActiveLiveActivity activity) {
    hudDismissTask_.cancel();
    hoverExpandTask_.cancel();
    hoverCollapseTask_.cancel();
    isLiveActivityHiddenBySwipe = false;
    setPresentation(IslandPresentationState::expanded(activity), settings.expandSpring());
}

void IslandViewModel::showHUD(const HUDAlert& alert, double duration) {
    if (isExpanded() && alert.kind() != HUDAlert::Kind::volume && alert.kind() != HUDAlert::Kind::brightness) return;
    hudDismissTask_.cancel();
    setPresentation(IslandPresentationState::hud(alert), settings.hudSpring());
    hudDismissTask_ = scheduler_.afterSeconds(sanitizedHUDDuration(duration), [this] {
        if (presentation.get().isHud()) collapse();
    });
}

void IslandViewModel::toggleExpand() {
    triggerHaptic();
    if (isExpanded()) {
        collapse();
    } else {
        expand(primaryActivity().value_or(ActiveLiveActivity::media));
    }
}

// MARK: - Gestures

void IslandViewModel::triggerHaptic() {
    if (settings.hapticFeedback()) haptics_.performAlignmentFeedback();
}

void IslandViewModel::setHovered(bool hovered) {
    if (hovered == isHovered.get()) return;
    withAnimation(Animation::withSpring(settings.hoverSpring()), [&] { isHovered = hovered; });

    if (hovered) {
        hoverCollapseTask_.cancel();
        if (presentation.get().isHud()) hudDismissTask_.cancel();
        if (settings.autoExpandOnHover() && !isExpanded() && hasAnyLiveActivity()) {
            hoverExpandTask_.cancel();
            hoverExpandTask_ = scheduler_.afterSeconds(atLeast(settings.hoverOpenDelay(), 0.05), [this] {
                if (!isHovered.get()) return;
                if (auto first = primaryActivity()) expand(*first);
            });
        }
        return;
    }

    hoverExpandTask_.cancel();
    if (presentation.get().isHud()) {
        hudDismissTask_.cancel();
        hudDismissTask_ = scheduler_.afterSeconds(kHeldHUDReleaseDelay, [this] {
            if (!isHovered.get() && presentation.get().isHud()) collapse();
        });
    }
    if (settings.autoExpandOnHover() && isExpanded()) {
        hoverCollapseTask_.cancel();
        hoverCollapseTask_ = scheduler_.afterSeconds(atLeast(settings.hoverCloseDelay(), 0.08), [this] {
            if (!isHovered.get()) collapse();
        });
    }
}

void IslandViewModel::handleTap() {
    triggerHaptic();
    if (isExpanded()) {
        collapse();
        return;
    }
    const auto activities = activeActivities();
    if (!activities.empty() && !isLiveActivityHiddenBySwipe.get()) {
        if (settings.tapOpensAppLongPressExpands()) {
            openActiveApp();
        } else {
            expand(activities.front());
        }
        return;
    }
    if (!activities.empty()) {
        showActivitiesAgain();
        return;
    }
    triggerIdleBounce();
}

void IslandViewModel::handleLongPress() {
    triggerHaptic();
    if (isExpanded()) {
        collapse();
        return;
    }
    const auto activities = activeActivities();
    if (!activities.empty() && !isLiveActivityHiddenBySwipe.get()) {
        expand(activities.front());
        return;
    }
    triggerIdleBounce();
}

void IslandViewModel::handleHorizontalSwipe(bool forward) {
    triggerHaptic();
    if (isExpanded()) {
        collapse();
        return;
    }
    if (settings.swipeToHide() && !activeActivities().empty()) {
        withAnimation(Animation::withSpring(settings.collapseSpring()), [this] {
            isLiveActivityHiddenBySwipe = !isLiveActivityHiddenBySwipe.get();
            reconcileBaselineState();
        });
        return;
    }
    if (hasLiveMedia()) {
        if (forward) {
            media.nextTrack();
        } else {
            media.previousTrack();
        }
    }
}

void IslandViewModel::openActiveApp() {
    const auto first = primaryActivity();
    if (!first) return;
    switch (*first) {
    case ActiveLiveActivity::media:
        media.openSourceApp();
        return;
    case ActiveLiveActivity::call:
        if (const auto& call = activeCall.get()) {
            if (const auto id = callAppBundleID(call->appName)) workspace_.openApplication(*id);
        }
        return;
    default:
        expand(*first);
        return;
    }
}

void IslandViewModel::triggerIdleBounce() {
    withAnimation(Animation::springOf(0.28, 0.58), [this] { isIdleBouncing = true; });
    scheduler_.afterSeconds(0.18, life_.guard([this] {
        withAnimation(Animation::springOf(0.38, 0.64), [this] { isIdleBouncing = false; });
    }));
}

void IslandViewModel::triggerSplitRecoil() {
    withAnimation(Animation::springOf(0.22, 0.52), [this] { isSplitRecoiling = true; });
    scheduler_.afterSeconds(0.13, life_.guard([this] {
        withAnimation(Animation::springOf(0.38, 0.58), [this] { isSplitRecoiling = false; });
    }));
}

void IslandViewModel::triggerSiriGlow(double duration) {
    siriDismissTask_.cancel();
    withAnimation(Animation::easeInOut(0.35), [this] { isSiriGlowActive = true; });
    siriDismissTask_ = scheduler_.afterSeconds(duration, [this] {
        withAnimation(Animation::easeOut(0.45), [this] {
            isSiriGlowActive = false;
            privacy.isSiriActive = false;
        });
    });
}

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
    workspaceObserver_ = workspace_.applicationActivated.connect(life_.guard([this](const QString& id) {
        scheduler_.post(life_.guard([this, id] { handleActivation(id); }));
    }));
    cancellables_.push_back(privacy.isSiriActive.subscribeOnMain(scheduler_, life_.guard([this](bool active) {
        if (active && settings.enableSiriGlow()) triggerSiriGlow(4.5);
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
        spectrumIdleStopTask_ = scheduler_.afterSeconds(kSpectrumIdleStopSeconds, life_.guard([this] {
            if (!media.track.get().isPlaying) spectrum_.stopCapture();
        }));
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

void IslandViewModel::handleCallEnded() {
    const auto call = activeCall.get();
    if (!call) return;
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
