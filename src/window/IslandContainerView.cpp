#include "window/IslandContainerView.h"

#include <QCoreApplication>
#include <QLineF>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Clock.h"
#include "base/Scheduler.h"
#include "model/AppSettings.h"
#include "core/IslandViewModel.h"
#include "media/AudioMonitor.h"
#include "media/MediaMonitor.h"
#include "services/CalendarService.h"
#include "services/ClipboardMonitor.h"
#include "services/DownloadMonitor.h"
#include "services/FileShelfService.h"
#include "services/TimerService.h"
#include "services/UpdateService.h"
#include "services/WeatherService.h"
#include "system/BrightnessMonitor.h"
#include "system/PrivacyActivityMonitor.h"
#include "ui/Animation.h"
#include "ui/Render.h"
#include "views/expanded/ExpandedContentView.h"
#include "views/expanded/NuvoDropExpandedView.h"
#include "views/expanded/ZazedOzudiDownloadExpandedView.h"
#include "views/expanded/ZazedOzudiMediaExpandedView.h"
#include "views/hud/HUDContentView.h"
#include "views/hud/HUDReadouts.h"
#include "views/compact/CompactContentView.h"
#include "views/compact/DetachedBubbleView.h"
#include "window/GlowViews.h"
#include "views/compact/IdleIslandContent.h"
#include "views/common/InteractiveProgressBar.h"
#include "window/IslandMorph.h"
#include "views/compact/PrivacyPillView.h"
#include "views/common/WaveformView.h"

namespace nuvora {

namespace {

constexpr double kFrameInterval = 1.0 / 60.0;
constexpr double kGlowFrameInterval = 1.0 / kAssistantGlowFrameRate;
// Frames wait until a spring has moved this far (points), or a share (a
// scale, a presence) this far times kShareToPoints: about a tenth of a
// point across the island.
constexpr double kVisibleMotion = 0.1;
constexpr double kShareToPoints = 300;
const QString kBodyId = QStringLiteral("island-body");
const QString kIslandAction = QStringLiteral("island");

// The bubbles and pills beside the body.
bool isSideItem(const QString& id) {
    return id.startsWith(QStringLiteral("bubble-")) || id.startsWith(QStringLiteral("pill-"));
}

std::pair<double, double> scaleFor(const IslandViewModel& vm) {
    if (vm.isIdleBouncing.get()) return {1.11, 1.08};
    if (vm.isSplitRecoiling.get()) return {1.04, 0.95};
    return {1, 1};
}

}  // namespace

IslandContainerView::IslandContainerView(IslandViewModel& viewModel, AudioSpectrumAnalyzer& spectrum,
                                         UpdateService& update, Scheduler& scheduler, Clock& clock,
                                         ExpandedPanelActions::Platform panelPlatform)
    : viewModel_(viewModel),
      spectrum_(spectrum),
      update_(update),
      scheduler_(scheduler),
      clock_(clock),
      panelMotion_(scheduler),
      panelActions_(viewModel, scheduler, panelMotion_, panelPlatform) {
    panelMotion_.onMoved = [this] {
        needsDisplay.notify();
        startFrames();
    };
    const QSizeF target = targetSize();
    size_.snap({target.width(), target.height()});
    const IslandBackgroundShape shape = targetShape();
    radii_.snap(shape.animatableData());
    scale_.snap({1, 1});
    shownStyle_ = viewModel_.settings.style();
    lastTarget_ = target;
    viewModel_.currentInteractiveSize = target;  // the first evaluation reports at once
    incomingIdentity_ = identityFor(viewModel_.presentation.get());
    incomingSince_ = clock_.monotonic() - seconds(10);  // the first content shows without a morph
    shownSince_ = clock_.monotonic();
    lastStep_ = clock_.monotonic();
    auraWanted_ = isAssistantGlowing();
    aura_.snap(auraWanted_ ? 1 : 0);
    retargetStrip(false);
    updateStripBars();
    updateHUD();
    updatePanel();
    lastContent_ = contentLayer();

    auto changed = [this](const auto&) { onStateChanged(); };
    auto& vm = viewModel_;
    connections_.push_back(vm.presentation.subscribe(changed));
    connections_.push_back(vm.isHovered.subscribe(changed));
    connections_.push_back(vm.isLiveActivityHiddenBySwipe.subscribe(changed));
    connections_.push_back(vm.isSiriGlowActive.subscribe(changed));
    connections_.push_back(vm.hardwareNotchWidth.subscribe(changed));
    connections_.push_back(vm.hardwareNotchHeight.subscribe(changed));
    connections_.push_back(vm.activeCall.subscribe(changed));
    connections_.push_back(vm.activeSports.subscribe(changed));
    connections_.push_back(vm.activeFlight.subscribe(changed));
    connections_.push_back(vm.frontmostBundleID.subscribe(changed));
    connections_.push_back(vm.settings.changed.connect([this] { onStateChanged(); }));
    connections_.push_back(vm.privacy.isScreenRecording.subscribe(changed));
    connections_.push_back(vm.privacy.isCameraActive.subscribe(changed));
    connections_.push_back(vm.privacy.isMicActive.subscribe(changed));
    connections_.push_back(vm.privacy.isLocationActive.subscribe(changed));
    connections_.push_back(vm.media.track.subscribe(changed));
    connections_.push_back(vm.timer.isActive.subscribe(changed));
    connections_.push_back(vm.download.activeDownload.subscribe(changed));
    // The bounce and recoil move with the springs their writers chose.
    auto rescale = [this](const bool&) {
        const auto animation = AnimationScope::current();
        const auto [sx, sy] = scaleFor(viewModel_);
        if (animation && animation->kind == Animation::Kind::spring) {
            scale_.setTarget({sx, sy}, animation->spring);
        } else {
            scale_.snap({sx, sy});
        }
        needsDisplay.notify();
        startFrames();
    };
    connections_.push_back(vm.isIdleBouncing.subscribe(rescale));
    connections_.push_back(vm.isSplitRecoiling.subscribe(rescale));
    // A timer bubble's ring follows the countdown (or the stopwatch's minute).
    auto timerTicked = [this](const double&) {
        const auto isTimer = [this](SideSlot slot, std::optional<ActiveLiveActivity> activity) {
            return side_[slot].wanted && activity == ActiveLiveActivity::timer;
        };
        if (isTimer(secondaryBubble, viewModel_.secondaryActivity()) ||
            isTimer(tertiaryBubble, viewModel_.tertiaryActivity())) {
            needsDisplay.notify();
        }
    };
    connections_.push_back(vm.timer.remaining.subscribe(timerTicked));
    connections_.push_back(vm.timer.elapsed.subscribe(timerTicked));
    // The open timer panel shows every tick, pause and label.
    auto timerPanelChanged = [this](const auto&) {
        if (viewModel_.presentation.get() == IslandPresentationState::expanded(ActiveLiveActivity::timer)) {
            needsDisplay.notify();
        }
    };
    connections_.push_back(vm.timer.remaining.subscribe(timerPanelChanged));
    connections_.push_back(vm.timer.elapsed.subscribe(timerPanelChanged));
    connections_.push_back(vm.timer.isPaused.subscribe(timerPanelChanged));
    connections_.push_back(vm.timer.label.subscribe(timerPanelChanged));
    connections_.push_back(vm.privacy.screenRecordingStartDate.subscribe(timerPanelChanged));
    // The open glance panel shows each new weather reading.
    connections_.push_back(vm.weather.current.subscribe([this](const WeatherSnapshot&) {
        if (viewModel_.presentation.get() == IslandPresentationState::expanded(ActiveLiveActivity::glance)) {
            needsDisplay.notify();
        }
    }));
    // The open clipboard and shelf panels show their lists as they change.
    auto panelListChanged = [this](ActiveLiveActivity activity) {
        return [this, activity](const auto&) {
            if (viewModel_.presentation.get() == IslandPresentationState::expanded(activity)) needsDisplay.notify();
        };
    };
    connections_.push_back(vm.clipboard.history.subscribe(panelListChanged(ActiveLiveActivity::clipboard)));
    connections_.push_back(vm.shelf.items.subscribe(panelListChanged(ActiveLiveActivity::dropShelf)));
    retargetSide(false);
    updateSecondTicks();
}

IslandContainerView::~IslandContainerView() = default;

// MARK: - Targets

QSizeF IslandContainerView::targetSize() const { return islandTargetSize(islandSizeInputs(viewModel_)); }

double IslandContainerView::cornerRadius() const { return islandCornerRadius(islandSizeInputs(viewModel_)); }

IslandBackgroundShape IslandContainerView::targetShape() const {
    return IslandBackgroundShape{viewModel_.settings.style(), cornerRadius(), viewModel_.isExpanded() ? 14.0 : 10.0};
}

QSizeF IslandContainerView::currentSize() const {
    const auto v = size_.value();
    return {std::max(v[0], 0.0), std::max(v[1], 0.0)};
}

IslandBackgroundShape IslandContainerView::currentShape() const {
    IslandBackgroundShape shape{viewModel_.settings.style(), 0, 10};
    shape.setAnimatableData(radii_.value());
    return shape;
}

std::pair<double, double> IslandContainerView::currentScale() const {
    const auto v = scale_.value();
    return {v[0], v[1]};
}

Spring IslandContainerView::presentationSpring() const {
    const auto& p = viewModel_.presentation.get();
    if (p.isExpanded()) return viewModel_.settings.expandSpring();
    if (p.isHud()) return viewModel_.settings.hudSpring();
    return viewModel_.settings.collapseSpring();
}

QString IslandContainerView::hudIdentity(const HUDAlert& alert) {
    switch (alert.kind()) {
    case HUDAlert::Kind::volume: return QStringLiteral("hud-volume");
    case HUDAlert::Kind::brightness: return QStringLiteral("hud-brightness");
    case HUDAlert::Kind::silent: return QStringLiteral("hud-silent");
    case HUDAlert::Kind::charging: return QStringLiteral("hud-charging");
    case HUDAlert::Kind::lowBattery: return QStringLiteral("hud-lowbattery");
    case HUDAlert::Kind::airpods: return QStringLiteral("hud-airpods");
    case HUDAlert::Kind::faceID: return QStringLiteral("hud-faceid");
    case HUDAlert::Kind::screenLock: return QStringLiteral("hud-screenlock");
    case HUDAlert::Kind::airDrop: return QStringLiteral("hud-airdrop");
    case HUDAlert::Kind::focus: return QStringLiteral("hud-focus");
    case HUDAlert::Kind::wifi: return QStringLiteral("hud-wifi");
    case HUDAlert::Kind::bluetooth: return QStringLiteral("hud-bluetooth");
    case HUDAlert::Kind::screenSharing: return QStringLiteral("hud-screensharing");
    case HUDAlert::Kind::nowPlayingPeek:
        return QStringLiteral("hud-peek-") + alert.as<HUDAlert::NowPlayingPeek>()->title;
    case HUDAlert::Kind::calendarAlert: return QStringLiteral("hud-calendar");
    case HUDAlert::Kind::notification: return QStringLiteral("hud-notification");
    case HUDAlert::Kind::updateAvailable:
        return QStringLiteral("hud-update-") + alert.as<HUDAlert::UpdateAvailable>()->version;
    }
    return QStringLiteral("hud");
}

QString IslandContainerView::identityFor(const IslandPresentationState& state) const {
    const QString style = rawValue(viewModel_.settings.style());
    if (const ActiveLiveActivity* activity = state.activity()) return QStringLiteral("expanded-") + caseName(*activity);
    if (const HUDAlert* alert = state.alert()) return hudIdentity(*alert);
    if (state.isCompact()) {
        const auto primary = viewModel_.primaryActivity();
        return QStringLiteral("compact-") + style + u'-' + (primary ? caseName(*primary) : QStringLiteral("none"));
    }
    return QStringLiteral("idle-") + style;
}

std::optional<Color> IslandContainerView::ambientRimColor() const {
    const auto& vm = viewModel_;
    const auto& settings = vm.settings;
    if (settings.enableSiriGlow() && vm.isSiriGlowActive.get()) return std::nullopt;
    const bool recording = vm.privacy.isScreenRecording.get() && settings.showScreenRecordingDot();
    const auto& p = vm.presentation.get();
    if (const HUDAlert* alert = p.alert()) {
        using K = HUDAlert::Kind;
        switch (alert->kind()) {
        case K::volume: {
            const auto* v = alert->as<HUDAlert::Volume>();
            if (v->muted) return systemColor(SystemColor::red);
            if (v->level > 0.78f) return systemColor(SystemColor::orange);
            return Color::rgb(0.72, 0.84, 1.0);
        }
        case K::brightness: return Color::rgb(1.0, 0.84, 0.36);
        case K::silent:
            return systemColor(alert->as<HUDAlert::Silent>()->isSilent ? SystemColor::red : SystemColor::green);
        case K::charging: return systemColor(SystemColor::green);
        case K::lowBattery: return systemColor(SystemColor::red);
        case K::airpods: return systemColor(SystemColor::green);
        case K::faceID: return systemColor(SystemColor::cyan);
        case K::screenLock: return Color::white(0.85);
        case K::airDrop: return systemColor(SystemColor::cyan);
        case K::focus:
            return systemColor(alert->as<HUDAlert::Focus>()->enabled ? SystemColor::purple : SystemColor::gray);
        case K::wifi: return systemColor(alert->as<HUDAlert::WiFi>()->enabled ? SystemColor::blue : SystemColor::gray);
        case K::bluetooth:
            return systemColor(alert->as<HUDAlert::Bluetooth>()->enabled ? SystemColor::blue : SystemColor::gray);
        case K::screenSharing:
            return systemColor(alert->as<HUDAlert::ScreenSharing>()->active ? SystemColor::red : SystemColor::gray);
        case K::nowPlayingPeek: return alert->as<HUDAlert::NowPlayingPeek>()->accent;
        case K::calendarAlert: return systemColor(SystemColor::orange);
        case K::notification: return alert->as<HUDAlert::Notification>()->color;
        case K::updateAvailable: return systemColor(SystemColor::cyan);
        }
        return std::nullopt;
    }
    if (p.isIdle()) {
        if (recording) return systemColor(SystemColor::red);
        return std::nullopt;
    }
    if (recording) return systemColor(SystemColor::red);
    const auto primary = vm.primaryActivity();
    if (!primary) return std::nullopt;
    switch (*primary) {
    case ActiveLiveActivity::media: return vm.media.track.get().accentColor;
    case ActiveLiveActivity::timer: return systemColor(SystemColor::orange);
    case ActiveLiveActivity::call: return systemColor(SystemColor::green);
    case ActiveLiveActivity::screenRecording: return systemColor(SystemColor::red);
    case ActiveLiveActivity::download: return systemColor(SystemColor::cyan);
    case ActiveLiveActivity::clipboard:
    case ActiveLiveActivity::dropShelf:
    case ActiveLiveActivity::appSwitcher:
    case ActiveLiveActivity::glance: return Color::white(0.45);
    case ActiveLiveActivity::sports: return systemColor(SystemColor::mint);
    case ActiveLiveActivity::flight: return systemColor(SystemColor::indigo);
    }
    return std::nullopt;
}

// MARK: - Changes and frames

double IslandContainerView::auraPresence() const { return aura_.value(clock_.monotonic()); }

bool IslandContainerView::isAssistantGlowing() const {
    return viewModel_.settings.enableSiriGlow() && viewModel_.isSiriGlowActive.get();
}

void IslandContainerView::onStateChanged() {
    retarget();
    if (const bool aura = isAssistantGlowing(); aura != auraWanted_) {
        auraWanted_ = aura;
        aura_.setTarget(aura ? 1 : 0, AnimationScope::current(), clock_.monotonic());
    }
    retargetSide(true);
    retargetStrip(viewModel_.presentation.get().isCompact());
    updateStripBars();
    updateHUD();
    updatePanel();
    const QString identity = identityFor(viewModel_.presentation.get());
    if (identity != incomingIdentity_) {
        // The content on screen leaves through the morph from where its own
        // entry had got (a content never seen leaves unseen); the new one
        // enters after it.
        outgoing_ = lastContent_;
        outgoingFrom_ = IslandBlurMorph::insertion(toSeconds(clock_.monotonic() - incomingSince_));
        outgoingIdentityValue_ = incomingIdentity_;
        outgoingSince_ = clock_.monotonic();
        incomingIdentity_ = identity;
        incomingSince_ = clock_.monotonic();
    }
    needsDisplay.notify();
    startFrames();
    updateSecondTicks();
}

bool IslandContainerView::isMediaStripShown() const {
    return viewModel_.presentation.get().isCompact() && viewModel_.primaryActivity() == ActiveLiveActivity::media;
}

const WaveformView* IslandContainerView::HostedBars::shown() const {
    return view && view->isShown() ? view.get() : nullptr;
}

void IslandContainerView::showBars(HostedBars& bars, bool shown, bool playing, const Color& color, int count,
                                   double maxHeight) {
    if (!shown) {
        if (bars.view && bars.view->isShown()) bars.view->disappear();
        return;
    }
    if (!bars.view) {
        bars.view = std::make_unique<WaveformView>(
            WaveformView::Dependencies{spectrum_, viewModel_.settings, scheduler_, clock_}, playing, color, count,
            maxHeight);
        bars.repaint = bars.view->needsDisplay.connect([this, view = bars.view.get()] {
            if (view->isShown()) needsDisplay.notify();
        });
    }
    bars.view->setPlaying(playing);
    bars.view->setColor(color);
    if (!bars.view->isShown()) bars.view->appear();
}

// The media and call strips draw the meter's bars while they are on screen.
void IslandContainerView::updateStripBars() {
    const bool compact = viewModel_.presentation.get().isCompact();
    const auto primary = viewModel_.primaryActivity();
    const MediaTrack& track = viewModel_.media.track.get();
    showBars(mediaBars_, compact && primary == ActiveLiveActivity::media, track.isPlaying, track.accentColor, 6, 14);
    const auto call = CompactContentView::callLook(viewModel_.activeCall.get());
    showBars(callBars_, compact && primary == ActiveLiveActivity::call, call.barsPlaying, call.tint, 5, 12);
}

void IslandContainerView::updateHUD() {
    const HUDAlert* alert = viewModel_.presentation.get().alert();
    if (!alert || hudMotion_.kind() != alert->kind()) {
        // A readout that leaves takes its gestures with it.
        barDrag_.reset();
        pressedHUDButton_.reset();
    }
    if (alert) {
        hudMotion_.show(*alert, viewModel_.settings.style(), clock_.monotonic());
    } else {
        hudMotion_.clear();
    }

    const auto* peek = alert ? alert->as<HUDAlert::NowPlayingPeek>() : nullptr;
    showBars(peekBars_, peek != nullptr, true, peek ? peek->accent : Color(), 5, 16);
}

void IslandContainerView::updatePanel() {
    const ActiveLiveActivity* activity = viewModel_.presentation.get().activity();
    const std::optional<ActiveLiveActivity> shown = activity ? std::optional(*activity) : std::nullopt;
    if (shown != panelMotion_.activity()) {
        // A panel that leaves takes its gestures and scroll positions with it.
        seekDrag_ = false;
        pressedPanelButton_.reset();
        scrollOffsets_.clear();
    }
    panelMotion_.show(shown, viewModel_);

    const MediaTrack& track = viewModel_.media.track.get();
    showBars(panelBars_, shown == ActiveLiveActivity::media, track.isPlaying, track.accentColor, 6, 20);
}

expanded::Frame IslandContainerView::panelFrame() const {
    expanded::Frame f;
    f.now = clock_.now();
    f.media = panelMotion_.mediaValues();
    f.mediaBars = panelBars_.shown();
    f.downloadRing = panelMotion_.downloadRing();
    f.downloadBar = panelMotion_.downloadBar();
    f.flightBar = panelMotion_.flightBar();
    f.scrollOffset = [this](const QString& id) { return scrollOffset(id); };
    f.workspace = panelActions_.platform().workspace;
    return f;
}

double IslandContainerView::scrollOffset(const QString& scrollID) const {
    const auto it = scrollOffsets_.find(scrollID);
    return it == scrollOffsets_.end() ? 0.0 : it->second;
}

hud::MotionValues IslandContainerView::hudMotionValues() const { return hudMotion_.values(clock_.monotonic()); }

void IslandContainerView::retargetStrip(bool animated) {
    const double play = viewModel_.media.track.get().isPlaying ? 1.0 : 0.0;
    const double arc = CompactContentView::downloadLook(viewModel_.download.activeDownload.get()).arc;
    if (animated) {
        artworkPlay_.setTarget(play, CompactContentView::kArtworkSpring);
        downloadArc_.setTarget(arc, CompactContentView::kDownloadArcSpring);
    } else {
        artworkPlay_.snap(play);
        downloadArc_.snap(arc);
    }
}

namespace {

// The call and recording panels count their time up once a second, as the
// compact strips of calls, recordings and timers do.
bool needsSecondTicks(const IslandViewModel& viewModel) {
    const ActiveLiveActivity* expanded = viewModel.presentation.get().activity();
    if (expanded) return *expanded == ActiveLiveActivity::call || *expanded == ActiveLiveActivity::screenRecording;
    return CompactContentView::needsSecondTicks(viewModel);
}

}  // namespace

void IslandContainerView::updateSecondTicks() {
    if (!needsSecondTicks(viewModel_)) {
        secondTicks_.cancel();
        return;
    }
    if (secondTicks_.isPending()) return;
    secondTicks_ = scheduler_.everySeconds(1.0, [this] {
        if (!needsSecondTicks(viewModel_)) {
            secondTicks_.cancel();
            return;
        }
        needsDisplay.notify();
    });
}

void IslandContainerView::retarget() {
    const QSizeF target = targetSize();
    const IslandStyle style = viewModel_.settings.style();
    const bool styleChanged = style != shownStyle_;
    const Spring spring = styleChanged ? viewModel_.settings.morphSpring() : presentationSpring();
    // A motion whose target stays keeps its spring: an unrelated update in
    // the middle of a style morph must not hand the morph to another spring.
    const SpringMotion2::Values sizeTarget{target.width(), target.height()};
    if (styleChanged || size_.target() != sizeTarget) size_.setTarget(sizeTarget, spring);
    const SpringMotion2::Values radiiTarget = targetShape().animatableData();
    if (styleChanged || radii_.target() != radiiTarget) radii_.setTarget(radiiTarget, spring);
    shownStyle_ = style;
    if (target != lastTarget_) {
        lastTarget_ = target;
        // The value written is the target itself, never a size mid-animation.
        viewModel_.currentInteractiveSize = target;
    }
}

bool IslandContainerView::isAnimating() const {
    if (!size_.isSettled() || !radii_.isSettled() || !scale_.isSettled()) return true;
    if (!artworkPlay_.isSettled() || !downloadArc_.isSettled()) return true;
    if (!aura_.isSettled(clock_.monotonic())) return true;
    if (panelMotion_.isAnimating()) return true;
    if (hudMotion_.isAnimating(clock_.monotonic())) return true;
    for (const SideItem& item : side_) {
        if (!item.presence.isSettled()) return true;
    }
    const double now = toSeconds(clock_.monotonic());
    if (outgoing_ && !IslandBlurMorph::isRemovalDone(now - toSeconds(outgoingSince_))) return true;
    if (!IslandBlurMorph::isInsertionDone(now - toSeconds(incomingSince_))) return true;
    return false;
}

void IslandContainerView::startFrames() {
    if (inFrame_) return;  // the running frame decides about the next one
    const bool glowing = ambientRimColor().has_value() || isAssistantGlowing();
    if (!isAnimating() && !glowing) {
        frames_.cancel();
        return;
    }
    // Springs and morphs at 60 frames a second; breathing and turning glows need only 30.
    const double interval = isAnimating() ? kFrameInterval : kGlowFrameInterval;
    // A motion that starts while the glow's slower frames run gets the faster ones.
    if (frames_.isPending() && frameInterval_ <= interval) return;
    frames_.cancel();
    lastStep_ = clock_.monotonic();
    frameInterval_ = interval;
    frames_ = scheduler_.everySeconds(interval, [this] { step(); });
}

void IslandContainerView::step() {
    inFrame_ = true;
    const Duration now = clock_.monotonic();
    const double dt = toSeconds(now - lastStep_);
    lastStep_ = now;
    const bool wasAnimating = isAnimating();
    size_.step(dt);
    radii_.step(dt);
    scale_.step(dt);
    artworkPlay_.step(dt);
    downloadArc_.step(dt);
    aura_.step(dt);
    hudMotion_.step(dt);
    panelMotion_.step(dt);
    for (SideItem& item : side_) {
        item.presence.step(dt);
        if (!item.wanted && item.presence.isSettled()) item.last.reset();
    }
    if (outgoing_ && IslandBlurMorph::isRemovalDone(toSeconds(now - outgoingSince_))) outgoing_.reset();
    if (frameShows(wasAnimating, now)) {
        drawn_ = DrawnFrame{springValues(), now};
        // Nothing but the rim's breath moves: the layout waiting is kept.
        breathOnly_ = !wasAnimating && !isAnimating() && ambientRimColor().has_value() && !isAssistantGlowing() &&
                      !(aura_.value(now) > 0);
        needsDisplay.notify();
        breathOnly_ = false;
    }
    inFrame_ = false;
    if (wasAnimating != isAnimating()) {
        frames_.cancel();
        startFrames();
    } else if (!isAnimating()) {
        const bool glowing = ambientRimColor().has_value() || isAssistantGlowing();
        if (!glowing) frames_.cancel();
    }
}

// The springs' values, lengths in points and the rest as shares (scales,
// presences), for the frame pacing below.
std::vector<double> IslandContainerView::springValues() const {
    std::vector<double> v;
    for (double x : size_.value()) v.push_back(x);
    for (double x : radii_.value()) v.push_back(x);
    for (double x : scale_.value()) v.push_back(x * kShareToPoints);
    v.push_back(artworkPlay_.value() * kShareToPoints);
    v.push_back(downloadArc_.value() * kShareToPoints);
    v.push_back(aura_.value(clock_.monotonic()) * kShareToPoints);
    for (const SideItem& item : side_) v.push_back(item.presence.value() * kShareToPoints);
    return v;
}

// A frame is drawn when something in it moves visibly: a timed animation
// runs (the blur morph, the readout's and the panel's motion), the glow is
// due its next breath, the springs have come to rest (their exact end), or a
// spring moved by more than kVisibleMotion since the frame drawn last. The
// slow tail of a spring, a few hundredths of a point a frame, waits until it
// adds up.
bool IslandContainerView::frameShows(bool wasAnimating, Duration now) const {
    if (!drawn_) return true;
    if (wasAnimating && !isAnimating()) return true;
    const double t = toSeconds(now);
    if (outgoing_ || !IslandBlurMorph::isInsertionDone(t - toSeconds(incomingSince_))) return true;
    if (hudMotion_.isAnimating(now) || panelMotion_.isAnimating()) return true;
    const bool glowing = ambientRimColor().has_value() || isAssistantGlowing();
    // A frame's worth of slack, so a glow at 30 a second is not paced down to 20.
    if (glowing && toSeconds(now - drawn_->at) >= kGlowFrameInterval - kFrameInterval / 2) return true;
    const std::vector<double> values = springValues();
    if (values.size() != drawn_->springs.size()) return true;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!(std::abs(values[i] - drawn_->springs[i]) < kVisibleMotion)) return true;
    }
    return false;
}

// MARK: - Views

ui::View IslandContainerView::contentFor(const IslandPresentationState& state) const {
    const IslandStyle style = viewModel_.settings.style();
    if (const ActiveLiveActivity* activity = state.activity()) {
        return ExpandedContentView{viewModel_, *activity, panelFrame()}.body();
    }
    if (const HUDAlert* alert = state.alert()) {
        return HUDContentView{.alert = *alert,
                              .style = style,
                              .notchWidth = viewModel_.hardwareNotchWidth.get(),
                              .notchHeight = viewModel_.hardwareNotchHeight.get(),
                              .settings = viewModel_.settings,
                              .now = clock_.now(),
                              .motion = hudMotionValues(),
                              .peekBars = peekBars_.shown()}
            .body();
    }
    if (state.isCompact()) {
        return CompactContentView{.viewModel = viewModel_,
                                  .style = style,
                                  .now = clock_.now(),
                                  .mediaBars = mediaBars_.shown(),
                                  .callBars = callBars_.shown(),
                                  .artworkPlayState = artworkPlay_.value(),
                                  .downloadArc = downloadArc_.value()}
            .body();
    }
    return IdleIslandContent{viewModel_, style}.body();
}

ui::View IslandContainerView::contentLayer() {
    using namespace ui;
    const IslandStyle style = viewModel_.settings.style();
    const bool expanded = viewModel_.isExpanded();
    const double inset = style == IslandStyle::notch ? (expanded ? 22 : 18) : 12;
    const QSizeF target = targetSize();
    return contentFor(viewModel_.presentation.get())
        .padding(Edge::horizontal, inset)
        .frame(target.width(), target.height())
        .id(incomingIdentity_);
}

ui::View IslandContainerView::mainIslandBody() {
    using namespace ui;
    auto& vm = viewModel_;
    const auto& settings = vm.settings;
    const bool expanded = vm.isExpanded();
    const bool assistant = isAssistantGlowing();
    const IslandBackgroundShape shape = currentShape();
    const Shape outline = outlineShape(shape);
    const QSizeF size = currentSize();
    const QSizeF target = targetSize();
    const double now = toSeconds(clock_.monotonic());

    std::vector<View> layers;
    if (const double aura = aura_.value(clock_.monotonic()); aura > 0) {
        layers.push_back(SiriIntelligenceAuraView{shape, assistantGlowAngle(clock_.now())}.body().opacity(aura));
    }
    const auto rim = ambientRimColor();
    layers.push_back(AmbientRimGlowView{shape, rim.value_or(Color::clear()), rim.has_value() && !assistant,
                                        AmbientRimGlowView::breathePhase(toSeconds(clock_.monotonic() - shownSince_))}
                         .body());
    // The outline's fill and strokes are drawing groups: kept as images while
    // the outline stays, so a frame that only breathes does not draw them again.
    const View fill = outline.fill(Color::black()).drawingGroup();
    layers.push_back(expanded ? fill.shadow(Color::black(0.54), 26, 0, 12) : fill.shadow(Color::black(0.34), 10, 0, 3));

    // Content: the incoming view through the morph, the outgoing one leaving.
    std::vector<View> content;
    if (settings.showAmbientGlow() && vm.presentation.get() == IslandPresentationState::expanded(ActiveLiveActivity::media) &&
        vm.hasLiveMedia()) {
        const Color accent = vm.media.track.get().accentColor;
        content.push_back(Fill(RadialGradient{Gradient{accent.withOpacity(0.2), Color::clear()}, UnitPoint::topLeading,
                                              8, 210})
                              .allowsHitTesting(false)
                              .id(QStringLiteral("media-tint")));
    }
    if (outgoing_) {
        const auto m = IslandBlurMorph::removal(now - toSeconds(outgoingSince_), outgoingFrom_);
        content.push_back(outgoing_->opacity(m.opacity).blur(m.blurRadius).scaleEffect(m.scale));
    }
    View incoming = contentLayer();
    lastContent_ = incoming;
    const double insertT = now - toSeconds(incomingSince_);
    if (!IslandBlurMorph::isInsertionDone(insertT)) {
        const auto m = IslandBlurMorph::insertion(insertT);
        incoming = incoming.opacity(m.opacity).blur(m.blurRadius).scaleEffect(m.scale);
    }
    content.push_back(incoming);
    layers.push_back(ZStack(std::move(content)).frame(target.width(), target.height()).frame(size.width(), size.height())
                         .clipShape(outline));

    if (assistant) {
        layers.push_back(SiriIntelligenceBorderView{shape, assistantGlowAngle(clock_.now())}.body());
    } else if (settings.style() == IslandStyle::island) {
        layers.push_back(outline.stroke(LinearGradient{Gradient{Color::white(0.16), Color::white(0.04)}, UnitPoint::top,
                                                       UnitPoint::bottom},
                                        0.6)
                             .drawingGroup());
    }
    const auto [sx, sy] = currentScale();
    return ZStack(std::move(layers)).frame(size.width(), size.height()).scaleEffect(sx, sy).id(kBodyId).action(kIslandAction);
}

ui::View IslandContainerView::body() {
    using namespace ui;
    const auto& settings = viewModel_.settings;
    const bool island = settings.style() == IslandStyle::island;
    return VStack(HAlign::center, 0, {row().padding(Edge::top, island ? settings.islandTopOffset() : 0), Spacer(0)})
        .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top});
}

// MARK: - Pills and bubbles

std::optional<ui::View> IslandContainerView::sideContent(SideSlot slot) const {
    const auto& vm = viewModel_;
    const IslandStyle style = vm.settings.style();
    const bool compact = vm.presentation.get().isCompact();
    switch (slot) {
    case leftPill:
    case rightPill: {
        const OutsidePrivacyDots dots = outsidePrivacyDots(vm);
        const auto& kinds = slot == leftPill ? dots.left : dots.right;
        if (kinds.empty()) return std::nullopt;
        return PrivacyPillView{kinds, style, vm.settings.sizeScale()}.body().id(
            slot == leftPill ? QStringLiteral("pill-left") : QStringLiteral("pill-right"));
    }
    case tertiaryBubble: {
        const auto activity = vm.tertiaryActivity();
        if (!compact || !vm.hasTrioActivities() || !activity) return std::nullopt;
        return DetachedBubbleView{vm, *activity, style}.body();
    }
    case secondaryBubble: {
        const auto activity = vm.secondaryActivity();
        if (!compact || !vm.hasDuoActivities() || !activity) return std::nullopt;
        return DetachedBubbleView{vm, *activity, style}.body();
    }
    case kSideSlots: break;
    }
    return std::nullopt;
}

bool IslandContainerView::retargetSide(bool animated) {
    bool changed = false;
    for (int i = 0; i < kSideSlots; ++i) {
        SideItem& item = side_[static_cast<std::size_t>(i)];
        const bool wanted = sideContent(static_cast<SideSlot>(i)).has_value();
        if (wanted == item.wanted) continue;
        changed = true;
        item.wanted = wanted;
        if (animated) {
            item.presence.setTarget(wanted ? 1 : 0, viewModel_.settings.bubbleSpring());
        } else {
            item.presence.snap(wanted ? 1 : 0);
            if (!wanted) item.last.reset();
        }
    }
    return changed;
}

ui::View IslandContainerView::row() {
    using namespace ui;
    const auto& settings = viewModel_.settings;
    const double spacing = (settings.style() == IslandStyle::island ? 8 : 6) * settings.sizeScale();
    if (retargetSide(true)) startFrames();
    View island = mainIslandBody();

    // Each item's slot grows and shrinks with its presence, so the body
    // slides aside on the same spring; items stand behind the body.
    std::array<View, kSideSlots> items;
    std::array<View, kSideSlots> holders;
    bool any = false;
    for (int i = 0; i < kSideSlots; ++i) {
        const auto slot = static_cast<SideSlot>(i);
        SideItem& item = side_[static_cast<std::size_t>(i)];
        if (item.wanted) item.last = sideContent(slot);
        if (!item.last) continue;
        any = true;
        const double p = item.presence.value();
        const bool left = slot == leftPill || slot == tertiaryBubble;
        // Bubbles come out from behind the island and go back behind it.
        double dx = 0;
        if (slot == tertiaryBubble) dx = item.wanted ? 46 : 42;
        if (slot == secondaryBubble) dx = item.wanted ? -46 : -42;
        const QSizeF natural = sizeThatFits(*item.last, ProposedSize::unspecified());
        const double width = std::max(p, 0.0) * (natural.width() + spacing);
        items[static_cast<std::size_t>(i)] =
            item.last->scaleEffect(0.45 + 0.55 * p)
                .opacity(std::clamp(p, 0.0, 1.0))
                .offset(dx * (1 - p), 0)
                .padding(left ? Edge::trailing : Edge::leading, spacing)
                .frame({.width = width, .height = natural.height(), .alignment = left ? Alignment::trailing : Alignment::leading});
        holders[static_cast<std::size_t>(i)] =
            Fill(Color::clear()).frame(width, natural.height()).allowsHitTesting(false);
    }
    if (!any) return island;
    const QSizeF size = currentSize();
    View back = HStack(VAlign::center, 0,
                       {items[leftPill], items[tertiaryBubble],
                        Fill(Color::clear()).frame(size.width(), size.height()).allowsHitTesting(false),
                        items[secondaryBubble], items[rightPill]});
    View front = HStack(VAlign::center, 0,
                        {holders[leftPill], holders[tertiaryBubble], island, holders[secondaryBubble], holders[rightPill]});
    return ZStack({back, front});
}

std::optional<ActiveLiveActivity> IslandContainerView::bubbleAt(const QPointF& position) const {
    const auto action = lastLayout_.hitTest(position);
    if (!action) return std::nullopt;
    return DetachedBubbleView::activityForAction(*action);
}

ui::LayoutResult IslandContainerView::layout(const QSizeF& size) {
    layOutTree(size);
    return lastLayout_;
}

// Lays the view out into lastLayout_ (the frames' way: the tree is not copied).
void IslandContainerView::layOutTree(const QSizeF& size) {
    lastLayout_ = ui::layout(body(), size);
    const ui::LaidOutNode* laidOut = lastLayout_.findId(kBodyId);
    laidOutBody_ = laidOut ? std::optional<QRectF>(laidOut->frame) : std::nullopt;
    laidOutSideItems_ = QRectF();
    for (const auto* node : lastLayout_.root.findAll([](const ui::LaidOutNode& n) { return isSideItem(n.id); })) {
        laidOutSideItems_ = laidOutSideItems_.united(node->frame);
    }
}

std::optional<QString> IslandContainerView::outgoingIdentity() const {
    if (!outgoing_) return std::nullopt;
    return outgoingIdentityValue_;
}

// A frame in which only the rim breathes takes the last layout with the
// rim's new breath, while that layout is under a second old: what a view
// shows of the wall clock is built again at least once a second.
bool IslandContainerView::breatheLastLayout(const QSizeF& size) {
    const Duration now = clock_.monotonic();
    if (!breathOnly_ || lastLayout_.size != size || !(toSeconds(now - builtAt_) < 1.0)) return false;
    const double breathe = AmbientRimGlowView::breathePhase(toSeconds(now - shownSince_));
    std::function<bool(ui::LaidOutNode&)> visit = [&](ui::LaidOutNode& n) {
        if (n.id == AmbientRimGlowView::kIdentity) return AmbientRimGlowView::breatheLaidOut(n, breathe);
        for (ui::LaidOutNode& c : n.children)
            if (visit(c)) return true;
        return false;
    };
    return visit(lastLayout_.root);
}

QRectF IslandContainerView::layOut(const QSizeF& size) {
    if (!breatheLastLayout(size)) {
        layOutTree(size);
        builtAt_ = clock_.monotonic();
        ++layoutsBuilt_;
        laidOutInk_ = ui::inkBounds(lastLayout_.root);
    }
    drawn_ = DrawnFrame{springValues(), clock_.monotonic()};
    laidOutForPaint_ = true;
    return laidOutInk_;
}

void IslandContainerView::paint(QPainter& painter, const QSizeF& size) {
    if (!std::exchange(laidOutForPaint_, false) || lastLayout_.size != size) layOutTree(size);
    ui::render(painter, lastLayout_);
}

namespace {

// The first shape in drawing order filled with an opaque plain colour: what a
// body, bubble or pill stands on. Its path is mapped into the root's
// coordinates; nothing while the node shows less than half opaque.
std::optional<QPainterPath> backdropOf(const ui::LaidOutNode& n, const QTransform& toRoot, double opacity) {
    if (n.hidden) return std::nullopt;
    const QTransform t = n.transform.isIdentity() ? toRoot : n.transform * toRoot;
    const double shown = opacity * n.opacity;
    if (shown < 0.5) return std::nullopt;
    if (n.kind == ui::NodeKind::shape && n.stroke() == nullptr && n.shape() != nullptr) {
        const auto* color = std::get_if<Color>(n.paint());
        if (color != nullptr && color->opacity >= 1) return t.map(n.shape()->path(n.frame));
    }
    // Blurred and masked content has no solid edge.
    if (n.kind == ui::NodeKind::blur || n.kind == ui::NodeKind::mask) return std::nullopt;
    for (const ui::LaidOutNode& c : n.children)
        if (auto path = backdropOf(c, t, shown)) return path;
    return std::nullopt;
}

void collectOutlines(const ui::LaidOutNode& n, const QTransform& toRoot, double opacity,
                     std::vector<QPainterPath>& out) {
    if (n.hidden) return;
    if (n.id == kBodyId || isSideItem(n.id)) {
        if (auto path = backdropOf(n, toRoot, opacity)) out.push_back(std::move(*path));
        return;
    }
    const QTransform t = n.transform.isIdentity() ? toRoot : n.transform * toRoot;
    for (const ui::LaidOutNode& c : n.children) collectOutlines(c, t, opacity * n.opacity, out);
}

}  // namespace

std::vector<QPainterPath> IslandContainerView::opaqueOutlines() const {
    std::vector<QPainterPath> outlines;
    collectOutlines(lastLayout_.root, QTransform(), 1, outlines);
    return outlines;
}

// MARK: - Hit testing

QPainterPath IslandContainerView::hitShape() const {
    const ui::LaidOutNode* body = lastLayout_.findId(kBodyId);
    if (!body) return {};
    const QRectF frame = body->frame;
    const auto [sx, sy] = currentScale();
    const QPointF c = frame.center();
    const QRectF scaled(c.x() - frame.width() * sx / 2, c.y() - frame.height() * sy / 2, frame.width() * sx,
                        frame.height() * sy);
    return currentShape().path(scaled);
}

QRectF IslandContainerView::interactiveRect() const {
    if (!laidOutBody_) return {};
    // The body at its target size, around where it is laid out.
    const QSizeF target = targetSize();
    const QPointF c = laidOutBody_->center();
    const QRectF area(c.x() - target.width() / 2, laidOutBody_->top(), target.width(), target.height());
    return area.united(laidOutSideItems_).adjusted(-11, 0, 11, 16);
}

QString IslandContainerView::toolTipAt(const QPointF& position) const {
    if (!isOnIsland(position)) return {};
    if (viewModel_.isExpanded()) {
        const auto action = lastLayout_.hitTest(position);
        if (!action) return {};
        if (*action == ZazedOzudiMediaExpandedView::kArtworkAction) {
            return ZazedOzudiMediaExpandedView::artworkHelp(viewModel_.media.track.get());
        }
        return ZazedOzudiDownloadExpandedView::toolTip(*action, viewModel_.download.activeDownload.get());
    }
    if (!isMediaStripShown()) return {};
    if (lastLayout_.hitTest(position) != CompactContentView::kArtworkAction) return {};
    return CompactContentView::artworkHelp(viewModel_.media.track.get());
}

bool IslandContainerView::isOnIsland(const QPointF& position) const {
    return hitShape().contains(position);
}

// MARK: - Pointer

void IslandContainerView::setHoveredFromPointer(bool inside) {
    if (inside == pointerInside_) return;
    pointerInside_ = inside;
    viewModel_.setHovered(inside);
}

void IslandContainerView::pointerMoved(const QPointF& position) {
    setHoveredFromPointer(isOnIsland(position));
    if (barDrag_) {
        moveBarDrag(position);
        return;
    }
    if (seekDrag_) {
        panelMotion_.seekDragChanged(seekFraction(position));
        needsDisplay.notify();
        startFrames();
        return;
    }
    if (pressActive_ && QLineF(position, pressPoint_).length() > kLongPressSlop) longPressTask_.cancel();
}

void IslandContainerView::pointerLeft() {
    setHoveredFromPointer(false);
    pressActive_ = false;
    pressedBubble_.reset();
    longPressTask_.cancel();
}

void IslandContainerView::pointerPressed(const QPointF& position) {
    pressedBubble_.reset();
    if (!isOnIsland(position)) {
        pressedBubble_ = bubbleAt(position);
        return;
    }
    if (pressHUDControl(position)) return;
    if (pressPanelControl(position)) return;
    pressActive_ = true;
    longPressFired_ = false;
    pressPoint_ = position;
    longPressTask_ = scheduler_.afterSeconds(kLongPressSeconds, [this] {
        if (!pressActive_) return;
        longPressFired_ = true;
        viewModel_.handleLongPress();
    });
}

void IslandContainerView::pointerReleased(const QPointF& position) {
    // A bubble is a button: pressed and released on it, it opens its activity.
    if (const auto bubble = std::exchange(pressedBubble_, std::nullopt)) {
        if (bubbleAt(position) == bubble) {
            viewModel_.triggerHaptic();
            viewModel_.expand(*bubble);
        }
        return;
    }
    if (barDrag_) {
        endBarDrag(position);
        return;
    }
    if (const auto button = std::exchange(pressedHUDButton_, std::nullopt)) {
        releaseHUDButton(*button, position);
        return;
    }
    if (std::exchange(seekDrag_, false)) {
        const double fraction = seekFraction(position);
        panelMotion_.seekDragEnded();
        needsDisplay.notify();
        startFrames();
        panelActions_.seek(fraction);
        return;
    }
    if (const auto button = std::exchange(pressedPanelButton_, std::nullopt)) {
        if (lastLayout_.hitTest(position) == button && viewModel_.isExpanded()) panelActions_.perform(*button);
        return;
    }
    if (!pressActive_) return;
    pressActive_ = false;
    longPressTask_.cancel();
    if (longPressFired_) return;
    if (QLineF(position, pressPoint_).length() <= kLongPressSlop && isOnIsland(position)) {
        if (lastLayout_.hitTest(position) == CompactContentView::kArtworkAction) {
            CompactContentView::openSource(viewModel_);
        } else {
            viewModel_.handleTap();
        }
    }
}

// The level bars follow a drag from the press (a click counts too) and hand
// the fraction to the monitor when it ends; the readout's own level then
// comes back. The buttons act when pressed and released on them.
bool IslandContainerView::pressHUDControl(const QPointF& position) {
    if (!viewModel_.presentation.get().isHud()) return false;
    const auto action = lastLayout_.hitTest(position);
    if (!action) return false;
    if (*action == hud::kVolumeBarAction || *action == hud::kBrightnessBarAction) {
        barDrag_ = *action;
        barFrame_ = QRectF();
        moveBarDrag(position);
        return true;
    }
    if (*action == hud::kJoinAction || *action == hud::kUpdateAction) {
        pressedHUDButton_ = *action;
        return true;
    }
    return false;
}

// The seek bar follows a drag from the press and seeks where it is let go;
// the buttons act when pressed and released on them.
bool IslandContainerView::pressPanelControl(const QPointF& position) {
    if (!viewModel_.isExpanded()) return false;
    const auto action = lastLayout_.hitTest(position);
    if (!action) return false;
    if (*action == ZazedOzudiMediaExpandedView::seekAction() &&
        viewModel_.presentation.get() == IslandPresentationState::expanded(ActiveLiveActivity::media)) {
        seekDrag_ = true;
        seekFrame_ = QRectF();
        panelMotion_.seekDragChanged(seekFraction(position));
        needsDisplay.notify();
        startFrames();
        return true;
    }
    if (action->contains(u'.')) {
        pressedPanelButton_ = *action;
        return true;
    }
    return false;
}

double IslandContainerView::seekFraction(const QPointF& position) {
    if (const ui::LaidOutNode* bar = lastLayout_.findAction(ZazedOzudiMediaExpandedView::seekAction())) {
        seekFrame_ = bar->frame;
    }
    return InteractiveProgressBar::fractionAt(position.x() - seekFrame_.left(), seekFrame_.width());
}

void IslandContainerView::moveBarDrag(const QPointF& position) {
    if (const ui::LaidOutNode* bar = lastLayout_.findAction(*barDrag_)) barFrame_ = bar->frame;
    hudMotion_.dragChanged(InteractiveProgressBar::fractionAt(position.x() - barFrame_.left(), barFrame_.width()));
    needsDisplay.notify();
    startFrames();
}

void IslandContainerView::endBarDrag(const QPointF& position) {
    if (const ui::LaidOutNode* bar = lastLayout_.findAction(*barDrag_)) barFrame_ = bar->frame;
    const QString action = *std::exchange(barDrag_, std::nullopt);
    const double fraction = InteractiveProgressBar::fractionAt(position.x() - barFrame_.left(), barFrame_.width());
    hudMotion_.dragEnded();
    needsDisplay.notify();
    startFrames();
    if (action == hud::kVolumeBarAction) {
        viewModel_.audio.setVolume(static_cast<float>(fraction));
    } else {
        viewModel_.brightness.setBrightness(static_cast<float>(fraction));
    }
}

void IslandContainerView::releaseHUDButton(const QString& action, const QPointF& position) {
    if (lastLayout_.hitTest(position) != action) return;
    const HUDAlert* alert = viewModel_.presentation.get().alert();
    if (!alert) return;
    if (action == hud::kJoinAction) {
        if (const auto* calendar = alert->as<HUDAlert::CalendarAlert>()) viewModel_.calendar.openMeeting(calendar->event);
    } else if (action == hud::kUpdateAction && alert->kind() == HUDAlert::Kind::updateAvailable) {
        update_.openDirectDownload();
    }
}

// MARK: - Scrolling

// A scroll over one of the open panel's scroll views moves it, and never
// counts as a swipe; elsewhere it is left to the swipes.
bool IslandContainerView::scrolled(const QPointF& position, const QPointF& delta) {
    if (!viewModel_.isExpanded() || !isOnIsland(position)) return false;
    const ui::LaidOutNode* scroll = lastLayout_.root.scrollViewAt(position);
    if (!scroll || scroll->id.isEmpty()) return false;
    const double offset = ui::scrolledOffset(*scroll, scrollOffset(scroll->id), delta);
    if (offset != scrollOffset(scroll->id)) {
        scrollOffsets_[scroll->id] = offset;
        needsDisplay.notify();
    }
    return true;
}

std::vector<MenuItem> IslandContainerView::contextMenu(const QPointF& position) {
    if (!isOnIsland(position)) return {};
    AppSettings& settings = viewModel_.settings;
    const bool island = settings.style() == IslandStyle::island;
    std::vector<MenuItem> items;
    items.push_back({island ? QStringLiteral("Switch to MacBook Notch") : QStringLiteral("Switch to Floating Island"),
                     [&settings] {
                         withAnimation(Animation::withSpring(settings.morphSpring()), [&settings] {
                             settings.setStyle(settings.style() == IslandStyle::island ? IslandStyle::notch
                                                                                       : IslandStyle::island);
                         });
                     }});
    items.push_back({settings.autoExpandOnHover() ? QStringLiteral("Disable Hover-to-Open")
                                                  : QStringLiteral("Enable Hover-to-Open"),
                     [&settings] { settings.setAutoExpandOnHover(!settings.autoExpandOnHover()); }});
    items.push_back({QString(), {}, true});
    items.push_back({QStringLiteral("Settings..."), [this] {
                         if (onOpenSettings) onOpenSettings();
                     }});
    items.push_back({QStringLiteral("Quit Nuvora Island Pro"), [] { QCoreApplication::quit(); }});
    return items;
}

// MARK: - Drag out

HostedView::DragPayload IslandContainerView::dragPayload(const QPointF& pressPosition) {
    if (!pressedPanelButton_ || lastLayout_.hitTest(pressPosition) != pressedPanelButton_) return {};
    if (viewModel_.presentation.get() != IslandPresentationState::expanded(ActiveLiveActivity::dropShelf)) return {};
    const std::optional<QUrl> file = NuvoDropExpandedView::dragFile(viewModel_, *pressedPanelButton_);
    if (!file) return {};
    // The press became the drag: its release previews nothing.
    pressedPanelButton_.reset();
    auto data = std::make_unique<QMimeData>();
    data->setUrls({*file});
    const int side = static_cast<int>(NuvoDropExpandedView::kIconSide);
    return {std::move(data), ShelfFileItem(*file).icon().pixmap(side, side).toImage()};
}

// MARK: - Drops

bool IslandContainerView::acceptsDrop(const QMimeData& data, const QPointF& position) {
    if (!viewModel_.settings.enableFileDrop() || !data.hasUrls() || !isOnIsland(position)) return false;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) return true;
    }
    return false;
}

void IslandContainerView::drop(const QMimeData& data, const QPointF& position) {
    if (!acceptsDrop(data, position)) return;
    // Each file is added on its own turn, and each one opens the shelf again.
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile()) continue;
        scheduler_.post(life_.guard([this, url] {
            viewModel_.shelf.add({url});
            viewModel_.expand(ActiveLiveActivity::dropShelf);
        }));
    }
}

}  // namespace nuvora
