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

// A delay read from a setting, held to its floor; NaN takes the floor too.
double atLeast(double value, double floor) { return std::isnan(value) ? floor : std::max(value, floor); }

// Callers pass the unclamped alert-duration setting: a negative one ends the
// readout at once, a non-finite one falls back to the usual two seconds.
double sanitizedHUDDuration(double d) {
    if (!std::isfinite(d)) return 2.0;
    return std::max(d, 0.0);
}

constexpr double kHeldHUDReleaseDelay = 0.9;

}  // namespace

IslandViewModel::IslandViewModel(const Dependencies& d)
    : IslandServices(d),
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

}  // namespace nuvora
