#include "window/IslandWindowController.h"

#include <QWidget>

#include "base/Scheduler.h"
#include "base/Shared.h"
#include "model/AppSettings.h"
#include "core/IslandViewModel.h"
#include "platform/GlobalClickMonitor.h"
#include "platform/PanelWindowSystem.h"
#include "ui/HostedView.h"
#include "window/IslandPanel.h"
#include "window/PassthroughHostingView.h"

namespace nuvora {

IslandWindowController::IslandWindowController(const Dependencies& deps)
    : viewModel_(deps.viewModel),
      settings_(deps.settings),
      screens_(deps.screens),
      panelWindows_(deps.panelWindows),
      globalClicks_(deps.globalClicks),
      scheduler_(deps.scheduler),
      clock_(deps.clock),
      rootView_(deps.rootView) {}

IslandWindowController::~IslandWindowController() = default;

IslandWindowController& IslandWindowController::shared() { return Shared<IslandWindowController>::get(); }

void IslandWindowController::show() {
    if (!panel_) createPanel();
    positionPanelOnActiveScreen();
    panel_->orderFrontRegardless();
    installGlobalMonitors();
}

void IslandWindowController::createPanel() {
    panel_ = std::make_unique<IslandPanel>(panelWindows_, QRect(0, 0, static_cast<int>(panelWidth),
                                                                static_cast<int>(panelHeight)));
    auto* host = new PassthroughHostingView(rootView_, clock_);
    host->interactiveRectProvider = [this] { return interactiveRect(); };
    host->clipToPaintedArea = [this] { return !panelWindows_.blendsTranslucentWindows(); };
    host->onSwipeHorizontal = [this](bool negative) {
        scheduler_.post(life_.guard([this, negative] { viewModel_.handleHorizontalSwipe(negative); }));
    };
    host->onSwipeUp = [this] {
        scheduler_.post(life_.guard([this] {
            if (!viewModel_.isExpanded()) return;
            viewModel_.triggerHaptic();
            viewModel_.collapse();
        }));
    };
    panel_->setContentView(host);
    hostingView_ = host;
    writtenInputRegion_ = panel_->inputRegion();  // the panel starts letting everything through

    // Applied at creation too: with the setting off at launch the panel must
    // not start out covering full-screen windows.
    applyFullscreenBehaviour();
    settingsSubscription_ = settings_.changed.connect([this] {
        scheduler_.post(life_.guard([this] {
            if (panel_) applyFullscreenBehaviour();
        }));
    });
}

void IslandWindowController::applyFullscreenBehaviour() { panel_->setShowsAboveFullscreen(settings_.showInFullscreen()); }

void IslandWindowController::installGlobalMonitors() {
    if (!globalClickMonitor_.isConnected()) {
        globalClickMonitor_ = globalClicks_.pressed.connect([this](const QPointF&) {
            scheduler_.post(life_.guard([this] {
                if (viewModel_.isExpanded()) viewModel_.collapse();
            }));
        });
    }
    if (!mouseHitTestTimer_.isPending()) {
        mouseHitTestTimer_ = scheduler_.everySeconds(pointerInterval, life_.guard([this] {
            scheduler_.post(life_.guard([this] { pointerStep(); }));
        }));
    }
    if (!screenObserver_.isConnected()) {
        screenObserver_ = screens_.screensChanged.connect([this] {
            scheduler_.post(life_.guard([this] { positionPanelOnActiveScreen(); }));
        });
    }
}

std::optional<ScreenInfo> IslandWindowController::targetScreen(DisplayTargetMode mode, const QString& preferredName,
                                                               const std::vector<ScreenInfo>& screens,
                                                               const std::optional<ScreenInfo>& main,
                                                               const QPointF& pointer) {
    auto first = [&]() -> std::optional<ScreenInfo> {
        if (screens.empty()) return std::nullopt;
        return screens.front();
    };
    switch (mode) {
        case DisplayTargetMode::mainDisplay:
            return first();
        case DisplayTargetMode::followActive:
            for (const ScreenInfo& s : screens) {
                if (PassthroughHostingView::rectContains(s.frame, pointer)) return s;
            }
            if (main) return main;
            return first();
        case DisplayTargetMode::specificDisplay:
            if (!preferredName.isEmpty()) {
                for (const ScreenInfo& s : screens) {
                    if (s.name == preferredName) return s;
                }
            }
            return first();
    }
    return first();
}

QRectF IslandWindowController::panelFrame(const QRectF& screenFrame) {
    return QRectF(screenFrame.center().x() - panelWidth / 2, screenFrame.top(), panelWidth, panelHeight);
}

void IslandWindowController::positionPanelOnActiveScreen(const std::optional<ScreenInfo>& preferredScreen) {
    std::optional<ScreenInfo> target = preferredScreen;
    if (!target) {
        target = targetScreen(settings_.displayTargetMode(), settings_.preferredDisplayName(), screens_.screens(),
                              screens_.mainScreen(), screens_.pointerLocation());
    }
    if (!panel_ || !target) return;
    currentScreenFrame_ = target->frame;
    viewModel_.detectPhysicalNotch(*target);
    panel_->setFrame(panelFrame(target->frame));
    panel_->orderFrontRegardless();
}

QRectF IslandWindowController::centeredInteractiveRect(const CenteredRectInputs& in, const QSizeF& bounds) {
    const double top = in.style == IslandStyle::island ? in.islandTopOffset : 0;
    double extraWidth = 22;
    if (in.hasTrioActivities && !in.isExpanded) {
        extraWidth = 128 * in.sizeScale;
    } else if (in.hasDuoActivities && !in.isExpanded) {
        extraWidth = 72 * in.sizeScale;
    }
    const double w = in.interactiveSize.width() + extraWidth;
    const double h = in.interactiveSize.height() + 16;
    // The island hangs from the top, so in top-left coordinates its top edge is
    // at the offset itself.
    return QRectF((bounds.width() - w) * 0.5, top, w, h);
}

QRectF IslandWindowController::interactiveRect() const {
    if (hostingView_ == nullptr) return {};
    const QRectF laidOut = rootView_.interactiveRect();
    if (!laidOut.isEmpty()) return laidOut;
    CenteredRectInputs in;
    in.interactiveSize = viewModel_.currentInteractiveSize;
    in.style = settings_.style();
    in.islandTopOffset = settings_.islandTopOffset();
    in.sizeScale = settings_.sizeScale();
    in.hasDuoActivities = viewModel_.hasDuoActivities();
    in.hasTrioActivities = viewModel_.hasTrioActivities();
    in.isExpanded = viewModel_.isExpanded();
    return centeredInteractiveRect(in, QSizeF(hostingView_->size()));
}

void IslandWindowController::pointerStep() {
    if (!panel_ || hostingView_ == nullptr || !hostingView_->interactiveRectProvider) return;
    const QRectF rect = hostingView_->interactiveRectProvider();
    const QPointF pointer = screens_.pointerLocation();

    if (settings_.displayTargetMode() == DisplayTargetMode::followActive) {
        const auto all = screens_.screens();
        if (all.size() >= 2) {
            for (const ScreenInfo& s : all) {
                if (!PassthroughHostingView::rectContains(s.frame, pointer)) continue;
                if (s.frame != currentScreenFrame_) positionPanelOnActiveScreen(s);
                break;
            }
        }
    }

    const bool inside = PassthroughHostingView::rectContains(rect, pointer - panel_->frame().topLeft());
    // Written only on a change; while inside the region follows the island as
    // it grows or shrinks.
    const QRectF region = inside ? rect : QRectF();
    if (!writtenInputRegion_ || *writtenInputRegion_ != region) {
        writtenInputRegion_ = region;
        panel_->setInputRegion(region);
    }
    if (!inside && viewModel_.isHovered.get()) viewModel_.setHovered(false);
}

}  // namespace nuvora
